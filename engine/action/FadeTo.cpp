/*
 * Fades a target from the opacity it has at the start to a fixed end value. Starting captures the
 * start and the span, and each update has ActionStepper apply the fade for the given progress.
 */
#include "engine/action/FadeTo.h"

#include "engine/action/ActionStepper.h"

#include "engine/scene/Node.h"

namespace eng {

FadeTo* FadeTo::create(float durationSec, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(durationSec, opacity);
    action->m_stepKind = StepKind::Fade;
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float durationSec, uint8_t opacity) {
    ActionInterval::initWithDuration(durationSec);
    m_endOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startOpacity = target->getOpacity();
    m_fromOpacity = m_startOpacity;
    // The span is signed: from 200 to 50 it is -150.
    m_spanOpacity = static_cast<float>(m_endOpacity) - m_fromOpacity;
}

void FadeTo::update(float t) {
    ActionStepper::applyFade(this, t);
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(m_durationSec, m_endOpacity);
}

// Returns to the opacity captured at the start; before a first start that is the default 255.
FadeTo* FadeTo::reverse() const {
    return FadeTo::create(m_durationSec, m_startOpacity);
}

}  // namespace eng
