#pragma once

#include "engine/action/ActionInterval.h"

namespace eng {

// Turns the target by an angle (degrees, clockwise positive) from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float durationSec, float deltaDeg);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy() = default;
    float m_deltaDeg = 0.0f;
    float m_startDeg = 0.0f;

private:
    friend class FlatTweens;  // reads the end values to step this action flat
};

}  // namespace eng
