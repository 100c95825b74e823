/*
 * Multiplies a target's scale by fixed factors and leaves the interpolation to ScaleTo. The end
 * scale depends on the target, so it is worked out at each start.
 */
#include "engine/action/ScaleBy.h"

#include "engine/scene/Node.h"

namespace eng {

ScaleBy* ScaleBy::create(float durationSec, float factor) {
    return create(durationSec, factor, factor);
}

ScaleBy* ScaleBy::create(float durationSec, float factorX, float factorY) {
    auto* action = new ScaleBy();
    // The factors sit in the end scales only until startWithTarget overwrites them.
    action->initWithDuration(durationSec, factorX, factorY);
    action->m_factorX = factorX;
    action->m_factorY = factorY;
    action->m_stepKind = StepKind::Interval;
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first, as it captures the start scales multiplied below.
    ScaleTo::startWithTarget(target);
    m_endScaleX = m_startScaleX * m_factorX;
    m_endScaleY = m_startScaleY * m_factorY;
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(m_durationSec, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const {
    return ScaleBy::create(m_durationSec, 1.0f / m_factorX, 1.0f / m_factorY);
}

}  // namespace eng
