#pragma once

#include "engine/action/ActionEase.h"

namespace eng {

// An easing shaped by a rate (the exponent of the power curves).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }
    void setRate(float rate) { m_rate = rate; }

protected:
    EaseRateAction() = default;
    bool initWithAction(ActionInterval* action, float rate);
    float m_rate = 2.0f;
};

}  // namespace eng
