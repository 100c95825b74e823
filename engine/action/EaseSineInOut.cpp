#include "engine/action/EaseSineInOut.h"

#include <cmath>  // sin and cos of the curve

namespace eng {

namespace {
constexpr float kHalfPi = 1.57079632679489662f;
}  // namespace

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* ease = new EaseSineInOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineInOut::ease(float t) const {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return -0.5f * (std::cos(t * 2.0f * kHalfPi) - 1.0f);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(m_inner->clone());
}

ActionEase* EaseSineInOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : EaseSineInOut::create(back);
}

}  // namespace eng
