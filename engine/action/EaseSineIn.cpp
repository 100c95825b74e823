/*
 * Starts an inner action slowly along a sine curve; create() gives null for a null inner action.
 */
#include "engine/action/EaseSineIn.h"

#include "engine/action/EaseSineOut.h"
#include "engine/action/Easing.h"

namespace eng {

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    auto* ease = new EaseSineIn();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineIn::ease(float t) const {
    return easing::sineIn(t);
}

EaseSineIn* EaseSineIn::clone() const {
    return EaseSineIn::create(m_inner->clone());
}

ActionEase* EaseSineIn::reverse() const {
    ActionInterval* back = m_inner->reverse();
    // A slow start seen backwards is a slow end, so the reverse is an EaseSineOut around the
    // reversed inner action.
    return back == nullptr ? nullptr : EaseSineOut::create(back);
}

}  // namespace eng
