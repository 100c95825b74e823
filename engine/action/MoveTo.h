#pragma once

#include "engine/action/MoveBy.h"

namespace eng {

// Moves the target to a position; it ends exactly there.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float durationSec, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;

protected:
    MoveTo() = default;
    Vec2 m_endPosition;

private:
    friend class FlatTweens;  // reads the end values to step this action flat
};

}  // namespace eng
