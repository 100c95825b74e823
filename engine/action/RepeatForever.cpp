/*
 * Runs an interval action over and over. Starting and stopping act on both this action and the
 * inner one, while ActionStepper does the stepping and restarting.
 */
#include "engine/action/RepeatForever.h"

#include "engine/action/ActionStepper.h"

#include "engine/base/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (action == nullptr) {
        log("RepeatForever: null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    // The duration covers a single pass, as the repetition has no end of its own.
    repeat->initWithDuration(action->getDuration());
    repeat->m_inner = action;
    repeat->m_stepKind = StepKind::RepeatForever;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

float RepeatForever::step(float dtSec) {
    return ActionStepper::stepRepeatForever(this, dtSec);
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = m_inner->reverse();
    // Null tells the caller that the inner action cannot be reversed.
    return back == nullptr ? nullptr : RepeatForever::create(back);
}

}  // namespace eng
