#pragma once

#include "engine/scene/Layer.h"

// The skill bar of a battle. So far it holds what a board asks of it: the refresh prop's
// board-refresh flag and the quick button's pulse.
class SkillLayer : public eng::Layer {
public:
    static SkillLayer* create();

    // Set by the refresh prop; the board's next re-deal reads and clears it.
    bool isBoardRefreshUsed() const { return m_boardRefreshUsed; }
    void setBoardRefreshUsed(bool used) { m_boardRefreshUsed = used; }
    // Stops the pulse of the quick button (the child named "quick"), when there is one.
    void stopQuickBtnAction();

protected:
    SkillLayer() = default;

private:
    bool m_boardRefreshUsed = false;
};
