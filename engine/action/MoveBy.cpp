/*
 * Moves a target by a fixed offset. Starting turns the offset into a start, an end and a span, and
 * each update has ActionStepper place the target for the given progress.
 */
#include "engine/action/MoveBy.h"

#include "engine/action/ActionStepper.h"

#include "engine/scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float durationSec, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(durationSec, delta);
    action->m_stepKind = StepKind::Move;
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
    // Taken from the rounded end rather than copied from m_delta, so the two may differ in the
    // last bits.
    m_span = m_end - m_start;
}

void MoveBy::update(float t) {
    ActionStepper::applyMove(this, t);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(m_durationSec, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(m_durationSec, -m_delta);
}

}  // namespace eng
