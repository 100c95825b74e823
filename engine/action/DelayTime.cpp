/*
 * Lets time pass through the inherited clock alone, so the reverse is simply another wait of equal
 * length.
 */
#include "engine/action/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float durationSec) {
    auto* action = new DelayTime();
    action->initWithDuration(durationSec);
    // With this kind ActionStepper runs the clock without the virtual step().
    action->m_stepKind = StepKind::Interval;
    action->autorelease();
    return action;
}

void DelayTime::update(float t) {
    (void)t;
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(m_durationSec);
}

DelayTime* DelayTime::reverse() const {
    return DelayTime::create(m_durationSec);
}

}  // namespace eng
