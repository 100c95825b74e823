#include "engine/action/EaseInOut.h"

#include <cmath>  // std::pow for the power curve

namespace eng {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseInOut::ease(float t) const {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float twice = t * 2.0f;
    if (twice < 1.0f) return 0.5f * std::pow(twice, m_rate);
    return 1.0f - 0.5f * std::pow(2.0f - twice, m_rate);
}

EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseInOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : EaseInOut::create(back, m_rate);
}

}  // namespace eng
