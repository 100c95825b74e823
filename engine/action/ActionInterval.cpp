#include "engine/action/ActionInterval.h"

#include "engine/base/Log.h"

namespace eng {

bool ActionInterval::initWithDuration(float durationSec) {
    setDuration(durationSec);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsedSec = 0.0;
}

float ActionInterval::step(float dtSec) {
    if (m_done) return dtSec;
    m_elapsedSec += dtSec;
    double duration = m_durationSec;
    if (m_elapsedSec + kTimeEpsilonSec >= duration) {
        m_done = true;
        update(1.0f);
        // A surplus within the tolerance is rounding of the frame times, not time to hand on:
        // the next action would otherwise move a hair off this one's end values.
        double leftover = m_elapsedSec - duration;
        return leftover > kTimeEpsilonSec ? static_cast<float>(leftover) : 0.0f;
    }
    update(static_cast<float>(m_elapsedSec / duration));
    return 0.0f;
}

ActionInterval* ActionInterval::reverse() const {
    log("ActionInterval: this action has no reverse");
    return nullptr;
}

}  // namespace eng
