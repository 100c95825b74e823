#include "engine/action/EaseSineOut.h"
#include <cmath>  // sin and cos of the curve
#include "engine/action/EaseSineIn.h"

namespace eng {

namespace {
constexpr float kHalfPi = 1.57079632679489662f;
}  // namespace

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
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::sin(t * kHalfPi);
}

EaseSineOut* EaseSineOut::clone() const {
    return EaseSineOut::create(m_inner->clone());
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : EaseSineIn::create(back);
}

}  // namespace eng
