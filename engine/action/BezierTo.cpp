/*
 * Moves a node along a cubic curve by blending four points; it has no reverse of its own, so the
 * logging default applies.
 */
#include "engine/action/BezierTo.h"

#include "engine/scene/Node.h"

namespace eng {

BezierTo* BezierTo::create(float durationSec, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->initWithDuration(durationSec);
    action->m_config = config;
    action->autorelease();
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a restarted action curves from wherever the node is by then.
    m_start = target->getPosition();
}

void BezierTo::update(float t) {
    if (m_target == nullptr) return;
    if (t >= 1.0f) {
        m_target->setPosition(m_config.endPosition);
        return;
    }
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    float u = 1.0f - t;
    float b0 = u * u * u;
    float b1 = 3.0f * t * u * u;
    float b2 = 3.0f * t * t * u;
    float b3 = t * t * t;
    m_target->setPosition(m_start * b0 + m_config.controlPoint1 * b1 + m_config.controlPoint2 * b2 +
                          m_config.endPosition * b3);
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(m_durationSec, m_config);
}

}  // namespace eng
