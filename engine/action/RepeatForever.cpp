#include "engine/action/RepeatForever.h"

#include "engine/base/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (action == nullptr) {
        log("RepeatForever: null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->initWithDuration(action->getDuration());
    repeat->m_inner = action;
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
    // Not held: the manager keeps this action, and so the inner one, alive while it steps.
    ActionInterval* inner = m_inner.get();
    float remaining = dtSec;
    while (true) {
        float left = inner->step(remaining);
        if (m_target == nullptr) return 0.0f;  // stopped from inside a call-back
        if (!inner->isDone()) return 0.0f;
        inner->stop();
        inner->startWithTarget(m_target);
        // A pass that takes no time would loop for ever within one step.
        if (inner->getDuration() <= 0.0f || left <= 0.0f) return 0.0f;
        remaining = left;
    }
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : RepeatForever::create(back);
}

}  // namespace eng
