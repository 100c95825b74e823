/*
 * Wraps an interval action so its progress follows a half cosine wave; the curve mirrors itself,
 * so the reverse keeps the same easing around the reversed inner action.
 */
#include "engine/action/EaseSineInOut.h"

#include "engine/action/Easing.h"

namespace eng {

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* ease = new EaseSineInOut();
    if (!ease->initWithAction(action)) {
        // Not in the autorelease pool yet, so it is deleted directly.
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineInOut::ease(float t) const {
    return easing::sineInOut(t);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(m_inner->clone());
}

ActionEase* EaseSineInOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : EaseSineInOut::create(back);
}

}  // namespace eng
