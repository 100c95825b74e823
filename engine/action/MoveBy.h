#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

// Moves the target by delta from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float durationSec, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy() = default;
    bool initWithDuration(float durationSec, const Vec2& delta);
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_end;
    Vec2 m_span;  // m_end - m_start, fixed at the start

private:
    friend class ActionStepper;
    friend class FlatTweens;
};

}  // namespace eng
