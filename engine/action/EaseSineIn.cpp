#include "engine/action/EaseSineIn.h"
#include <cmath>  // sin and cos of the curve
#include "engine/action/EaseSineOut.h"

namespace eng {

namespace {
constexpr float kHalfPi = 1.57079632679489662f;
}  // namespace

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
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return 1.0f - std::cos(t * kHalfPi);
}

EaseSineIn* EaseSineIn::clone() const {
    return EaseSineIn::create(m_inner->clone());
}

ActionEase* EaseSineIn::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : EaseSineOut::create(back);
}

}  // namespace eng
