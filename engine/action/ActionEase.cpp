/*
 * Wraps one interval action and passes it start, stop and reshaped progress; the inner clock is
 * not stepped here.
 */
#include "engine/action/ActionEase.h"

#include "engine/base/Log.h"

namespace eng {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (action == nullptr) {
        log("ActionEase: null action");
        return false;
    }
    ActionInterval::initWithDuration(action->getDuration());
    m_inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end skips ease(), so rounding in a curve cannot miss the inner end values.
    m_inner->update(t >= 1.0f ? 1.0f : ease(t));
}

}  // namespace eng
