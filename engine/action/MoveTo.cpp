/*
 * Moves a target to a fixed position through MoveBy's update, with the start, end and span set by
 * its own start.
 */
#include "engine/action/MoveTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float durationSec, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(durationSec, Vec2::ZERO);
    action->m_endPosition = position;
    action->m_stepKind = StepKind::Move;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    // Bypasses MoveBy::startWithTarget, which would derive the end from m_delta, still zero on a
    // first start.
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_end = m_endPosition;
    m_delta = m_end - m_start;
    m_span = m_delta;
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(m_durationSec, m_endPosition);
}

MoveTo* MoveTo::reverse() const {
    log("MoveTo: has no reverse");
    return nullptr;
}

}  // namespace eng
