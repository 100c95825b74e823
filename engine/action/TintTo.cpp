/*
 * Blends the target's colour from the one it has when the action starts to a fixed end colour. The
 * start colour is read in startWithTarget(), so that must run before update().
 */
#include "engine/action/TintTo.h"

#include "engine/scene/Node.h"

#include <cmath>  // std::lround for colour steps

namespace eng {

TintTo* TintTo::create(float durationSec, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(durationSec);
    action->m_endColor = color;
    action->m_stepKind = StepKind::Interval;
    action->autorelease();
    return action;
}

TintTo* TintTo::create(float durationSec, uint8_t red, uint8_t green, uint8_t blue) {
    return create(durationSec, Color3B{red, green, blue});
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startColor = target->getColor();
}

void TintTo::update(float t) {
    if (m_target == nullptr) return;
    // The end colour is set directly, so the last step lands on it without rounding.
    if (t >= 1.0f) {
        m_target->setColor(m_endColor);
        return;
    }
    // Works in float so that a channel can also fall: from 200 to 100 at t = 0.25 gives 175.
    auto mix = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
    };
    m_target->setColor({mix(m_startColor.r, m_endColor.r), mix(m_startColor.g, m_endColor.g),
                        mix(m_startColor.b, m_endColor.b)});
}

TintTo* TintTo::clone() const {
    return TintTo::create(m_durationSec, m_endColor);
}

}  // namespace eng
