#include "engine/action/EaseBounceOut.h"

#include "engine/base/Log.h"

namespace eng {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    auto* ease = new EaseBounceOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseBounceOut::ease(float t) const {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Four parabolic arcs, each lower than the last, meeting 1 at their ends.
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBounceOut* EaseBounceOut::clone() const {
    return EaseBounceOut::create(m_inner->clone());
}

ActionEase* EaseBounceOut::reverse() const {
    log("EaseBounceOut: has no reverse");
    return nullptr;
}

}  // namespace eng
