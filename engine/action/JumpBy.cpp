/*
 * Moves a target along a straight line while adding parabolic hops to y. Each update works from
 * the position captured at the start, so rounding does not pile up.
 */
#include "engine/action/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>  // std::fmod for the progress within one hop

namespace eng {

JumpBy* JumpBy::create(float durationSec, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(durationSec, delta, height, jumps);
    action->autorelease();
    return action;
}

bool JumpBy::initWithDuration(float durationSec, const Vec2& delta, float height, int jumps) {
    ActionInterval::initWithDuration(durationSec);
    m_delta = delta;
    m_height = height;
    // Zero and negative counts become one hop.
    m_jumps = jumps < 1 ? 1 : jumps;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(float t) {
    if (m_target == nullptr) return;
    // Lands on start plus delta directly, without any lift.
    if (t >= 1.0f) {
        m_target->setPosition(m_start + m_delta);
        return;
    }
    // Progress within the current hop: with 2 jumps, t = 0.75 gives 1.5, so hop is 0.5.
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    // Zero at both ends of a hop and the full height at its middle, as 4 * 0.5 * 0.5 is 1.
    float lift = m_height * 4.0f * hop * (1.0f - hop);
    m_target->setPosition(m_start.x + m_delta.x * t, m_start.y + m_delta.y * t + lift);
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(m_durationSec, m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::reverse() const {
    return JumpBy::create(m_durationSec, -m_delta, m_height, m_jumps);
}

}  // namespace eng
