#pragma once

#include <cmath>  // std::pow, std::sin and std::cos of the curves

namespace eng::easing {

// The easing curves, shared by the ease actions and the flat stepping of the action manager so
// both give the same bits. Each maps t <= 0 to 0 and t >= 1 to exactly 1.

inline float in(float t, float rate) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::pow(t, rate);
}

inline float out(float t, float rate) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::pow(t, 1.0f / rate);
}

inline float inOut(float t, float rate) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float twice = t * 2.0f;
    if (twice < 1.0f) return 0.5f * std::pow(twice, rate);
    return 1.0f - 0.5f * std::pow(2.0f - twice, rate);
}

inline constexpr float kHalfPi = 1.57079632679489662f;

inline float sineIn(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return 1.0f - std::cos(t * kHalfPi);
}

inline float sineOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::sin(t * kHalfPi);
}

inline float sineInOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return -0.5f * (std::cos(t * 2.0f * kHalfPi) - 1.0f);
}

inline float bounceOut(float t) {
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

}  // namespace eng::easing
