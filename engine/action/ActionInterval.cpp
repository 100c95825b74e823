/*
 * Keeps the clock of timed actions, leaving the arithmetic to ActionStepper::advance.
 */
#include "engine/action/ActionInterval.h"

#include "engine/action/ActionStepper.h"

#include "engine/base/Log.h"

namespace eng {

bool ActionInterval::initWithDuration(float durationSec) {
    setDuration(durationSec);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // RepeatForever restarts the same object; with the old time kept, its next pass would end on
    // the first step.
    m_elapsedSec = 0.0;
}

float ActionInterval::step(float dtSec) {
    return ActionStepper::advance(this, dtSec, [this](float t) { update(t); });
}

ActionInterval* ActionInterval::reverse() const {
    log("ActionInterval: this action has no reverse");
    return nullptr;
}

}  // namespace eng
