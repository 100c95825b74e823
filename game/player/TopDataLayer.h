#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Label;
}

// The menu's top bar: the player's level, gold, diamonds and energy, refreshed when a screen
// posts "topDataRefreshGoldAndDiamond". Its buttons are not part of the game yet.
class TopDataLayer : public eng::Layer {
public:
    static TopDataLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Shows or hides the bar's two side buttons.
    void setTwoBtnIsShow(bool show) { m_twoBtnShown = show; }
    bool isTwoBtnShown() const { return m_twoBtnShown; }
    // Reads the store again.
    void refresh();
    const std::string& getText() const;

private:
    eng::Label* m_label = nullptr;
    bool m_twoBtnShown = false;
};
