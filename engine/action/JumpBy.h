#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

// Moves the target by delta in jumps: parabolic hops of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float durationSec, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy() = default;
    bool initWithDuration(float durationSec, const Vec2& delta, float height, int jumps);
    Vec2 m_delta;
    float m_height = 0.0f;
    int m_jumps = 1;
    Vec2 m_start;
};

}  // namespace eng
