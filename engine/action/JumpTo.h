#pragma once

#include "engine/action/JumpBy.h"

namespace eng {

// Jumps the target to a position; it lands exactly there.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float durationSec, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override;

protected:
    JumpTo() = default;
    Vec2 m_endPosition;
};

}  // namespace eng
