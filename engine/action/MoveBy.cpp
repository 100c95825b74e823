#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float durationSec, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(durationSec, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float durationSec, const Vec2& delta) {
    ActionInterval::initWithDuration(durationSec);
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_end = m_start + m_delta;
}

void MoveBy::update(float t) {
    if (m_target == nullptr) return;
    m_target->setPosition(t >= 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(m_durationSec, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(m_durationSec, -m_delta);
}

}  // namespace eng
