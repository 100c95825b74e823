/*
 * A jump to a fixed position that reuses JumpBy's update by working out the delta once the start
 * is known.
 */
#include "engine/action/JumpTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

JumpTo* JumpTo::create(float durationSec, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    // The zero delta holds only until startWithTarget replaces it.
    action->initWithDuration(durationSec, Vec2::ZERO, height, jumps);
    action->m_endPosition = position;
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the base call first, as that captures m_start.
    m_delta = m_endPosition - m_start;
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(m_durationSec, m_endPosition, m_height, m_jumps);
}

JumpTo* JumpTo::reverse() const {
    log("JumpTo: has no reverse");
    return nullptr;
}

}  // namespace eng
