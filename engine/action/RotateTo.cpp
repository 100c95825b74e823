/*
 * Turns a target to a fixed angle along the shorter arc, with the signed difference worked out
 * once at the start.
 */
#include "engine/action/RotateTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <cmath>  // std::fmod to bring angles into one turn

namespace eng {

RotateTo* RotateTo::create(float durationSec, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(durationSec);
    action->m_endDeg = degrees;
    action->m_stepKind = StepKind::Interval;
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startDeg = target->getRotation();
    // The short way round: the difference brought into (-180, 180].
    float diff = std::fmod(m_endDeg - m_startDeg, 360.0f);
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 it
    // gives -340, which becomes 20.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    m_diffDeg = diff;
}

void RotateTo::update(float t) {
    if (m_target == nullptr) return;
    // Start plus difference may be a whole turn off, 370 instead of 10, so the end sets the
    // requested angle itself.
    m_target->setRotation(t >= 1.0f ? m_endDeg : m_startDeg + m_diffDeg * t);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(m_durationSec, m_endDeg);
}

RotateTo* RotateTo::reverse() const {
    log("RotateTo: has no reverse");
    return nullptr;
}

}  // namespace eng
