/*
 * Eases an interval action along a quarter sine that slows towards the end; played backwards that
 * is a slow start, so the reverse is built with EaseSineIn.
 */
#include "engine/action/EaseSineOut.h"

#include "engine/action/EaseSineIn.h"
#include "engine/action/Easing.h"

namespace eng {

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* ease = new EaseSineOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineOut::ease(float t) const {
    return easing::sineOut(t);
}

EaseSineOut* EaseSineOut::clone() const {
    return EaseSineOut::create(m_inner->clone());
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    // An inner action without a reverse leaves this one without a reverse too.
    return back == nullptr ? nullptr : EaseSineIn::create(back);
}

}  // namespace eng
