/*
 * Plays an inner action with a bouncing finish; reverse() only logs and returns null.
 */
#include "engine/action/EaseBounceOut.h"

#include "engine/action/Easing.h"

#include "engine/base/Log.h"

namespace eng {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    auto* ease = new EaseBounceOut();
    if (!ease->initWithAction(action)) {
        // Autorelease happens only after a successful init, so a rejected object is deleted
        // directly.
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseBounceOut::ease(float t) const {
    return easing::bounceOut(t);
}

EaseBounceOut* EaseBounceOut::clone() const {
    // The inner action is cloned too, since it holds its own target and progress.
    return EaseBounceOut::create(m_inner->clone());
}

ActionEase* EaseBounceOut::reverse() const {
    log("EaseBounceOut: has no reverse");
    return nullptr;
}

}  // namespace eng
