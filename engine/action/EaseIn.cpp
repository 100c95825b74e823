/*
 * Eases an inner action by a power curve; clones and reverses wrap a new inner action.
 */
#include "engine/action/EaseIn.h"

#include "engine/action/Easing.h"

namespace eng {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseIn::ease(float t) const {
    return easing::in(t, m_rate);
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseIn::reverse() const {
    ActionInterval* back = m_inner->reverse();
    // The reverse takes the reciprocal rate, 2 becoming 0.5, and is null when the inner action has
    // none.
    return back == nullptr ? nullptr : EaseIn::create(back, 1.0f / m_rate);
}

}  // namespace eng
