#pragma once

#include "engine/action/ActionInterval.h"

namespace eng {

// Turns the target to an angle (degrees, clockwise) the short way round; it ends exactly on
// the angle asked for.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float durationSec, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

protected:
    RotateTo() = default;
    float m_endDeg = 0.0f;
    float m_startDeg = 0.0f;
    float m_diffDeg = 0.0f;

private:
    friend class FlatTweens;  // reads the end values to step this action flat
};

}  // namespace eng
