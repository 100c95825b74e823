/*
 * Takes a target's x and y scale, each on its own, from the values found at the start to fixed end
 * values.
 */
#include "engine/action/ScaleTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float durationSec, float scale) {
    return create(durationSec, scale, scale);
}

ScaleTo* ScaleTo::create(float durationSec, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(durationSec, scaleX, scaleY);
    action->m_stepKind = StepKind::Interval;
    action->autorelease();
    return action;
}

bool ScaleTo::initWithDuration(float durationSec, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(durationSec);
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return true;
}

// A restart reads the scale again, so a second run begins where the target then is.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (m_target == nullptr) return;
    // Sets the end values themselves, leaving no rounding from the interpolation.
    if (t >= 1.0f) {
        m_target->setScale(m_endScaleX, m_endScaleY);
        return;
    }
    // Going from 1 to 3, t = 0.25 gives 1.5.
    m_target->setScale(m_startScaleX + (m_endScaleX - m_startScaleX) * t,
                       m_startScaleY + (m_endScaleY - m_startScaleY) * t);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(m_durationSec, m_endScaleX, m_endScaleY);
}

// Callers must handle the null; Sequence::reverse, for one, then gives up as a whole.
ScaleTo* ScaleTo::reverse() const {
    log("ScaleTo: has no reverse");
    return nullptr;
}

}  // namespace eng
