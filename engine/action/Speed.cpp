/*
 * Wraps an interval action and scales the time passed to it, ending when the wrapped action ends.
 */
#include "engine/action/Speed.h"

#include "engine/base/Log.h"

namespace eng {

Speed* Speed::create(ActionInterval* action, float speed) {
    if (action == nullptr) {
        log("Speed: null action");
        return nullptr;
    }
    auto* result = new Speed();
    result->m_inner = action;
    result->m_speed = speed;
    result->autorelease();
    return result;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

float Speed::step(float dtSec) {
    ActionInterval* inner = m_inner.get();
    float left = inner->step(dtSec * m_speed);
    m_done = inner->isDone();
    if (!m_done || m_speed <= 0.0f) return 0.0f;
    // The inner action's leftover is in scaled time, so it is converted back: at speed 2, a 0.5 s
    // step gives the inner action 1.0, and 0.4 left there is 0.2 s here.
    return left / m_speed;
}

Speed* Speed::clone() const {
    return Speed::create(m_inner->clone(), m_speed);
}

Speed* Speed::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back == nullptr ? nullptr : Speed::create(back, m_speed);
}

}  // namespace eng
