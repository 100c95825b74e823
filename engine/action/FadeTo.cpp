#include "engine/action/FadeTo.h"

#include "engine/scene/Node.h"

namespace eng {

FadeTo* FadeTo::create(float durationSec, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(durationSec, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float durationSec, uint8_t opacity) {
    ActionInterval::initWithDuration(durationSec);
    m_endOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target == nullptr) return;
    if (t >= 1.0f) {
        m_target->setOpacity(m_endOpacity);
        return;
    }
    // Opacities are not negative, so adding one half rounds to the nearest.
    float value = m_startOpacity + (static_cast<float>(m_endOpacity) - m_startOpacity) * t;
    m_target->setOpacity(static_cast<uint8_t>(value + 0.5f));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(m_durationSec, m_endOpacity);
}

FadeTo* FadeTo::reverse() const {
    return FadeTo::create(m_durationSec, m_startOpacity);
}

}  // namespace eng
