/*
 * Eases the end of an inner action by a power curve, with the curve itself computed in
 * easing::out.
 */
#include "engine/action/EaseOut.h"

#include "engine/action/Easing.h"

namespace eng {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseOut::ease(float t) const {
    return easing::out(t, m_rate);
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    // The reciprocal rate means reversing twice brings back the first one: 4, then 0.25, then 4.
    return back == nullptr ? nullptr : EaseOut::create(back, 1.0f / m_rate);
}

}  // namespace eng
