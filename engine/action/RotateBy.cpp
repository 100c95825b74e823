/*
 * Turns a target by a fixed angle, computing each rotation from the one captured at the start so
 * that rounding does not pile up.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace eng {

RotateBy* RotateBy::create(float durationSec, float deltaDeg) {
    auto* action = new RotateBy();
    action->initWithDuration(durationSec);
    action->m_deltaDeg = deltaDeg;
    action->m_stepKind = StepKind::Interval;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startDeg = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target == nullptr) return;
    // Progress past 1 is held at 1: from 30 with a delta of 90, the turn stops at 120.
    m_target->setRotation(m_startDeg + m_deltaDeg * (t >= 1.0f ? 1.0f : t));
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(m_durationSec, m_deltaDeg);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(m_durationSec, -m_deltaDeg);
}

}  // namespace eng
