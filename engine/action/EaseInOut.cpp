/*
 * Eases both ends of an inner action; a null inner action makes create() return null.
 */
#include "engine/action/EaseInOut.h"

#include "engine/action/Easing.h"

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
    return easing::inOut(t, m_rate);
}

EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseInOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    // The rate is kept here, not inverted as in EaseIn, because the curve is slow at both ends.
    return back == nullptr ? nullptr : EaseInOut::create(back, m_rate);
}

}  // namespace eng
