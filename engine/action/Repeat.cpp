/*
 * Runs one inner action a set number of times, counting finished passes in m_count. It is driven
 * either by step, which takes elapsed seconds and carries unused time into the next pass, or by
 * update, which maps an overall progress onto a pass and a progress within it. Between passes the
 * inner action is stopped and started again.
 */
#include "engine/action/Repeat.h"

#include "engine/base/Log.h"

#include <cmath>  // std::floor for the pass a progress falls in

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) {
        log("Repeat: null action");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->m_inner = action;
    repeat->m_times = times;
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_count = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // After the last pass the inner action has already been stopped, so it is not stopped twice.
    if (m_count < m_times) m_inner->stop();
    ActionInterval::stop();
}

// Returns the unused part of dtSec. With 0.2 seconds left in a pass, a step of 0.5 hands 0.3 to
// the next pass, or back to the caller after the last one.
float Repeat::step(float dtSec) {
    if (m_done) return dtSec;
    m_elapsedSec += dtSec;
    if (m_times == 0) {
        m_done = true;
        return dtSec;
    }
    // Not held: the manager keeps this action, and so the inner one, alive while it steps.
    FiniteTimeAction* inner = m_inner.get();
    float remaining = dtSec;
    while (true) {
        float left = inner->step(remaining);
        if (m_target == nullptr) return 0.0f;  // stopped from inside a call-back
        if (!inner->isDone()) return 0.0f;
        inner->stop();
        ++m_count;
        if (m_count >= m_times) {
            m_done = true;
            return left;
        }
        inner->startWithTarget(m_target);
        remaining = left;
    }
}

void Repeat::update(float t) {
    if (m_target == nullptr || m_times == 0) return;
    // Not held: this repeat holds its inner action for as long as it lives.
    FiniteTimeAction* inner = m_inner.get();
    double passes = t >= 1.0f ? m_times : static_cast<double>(t) * m_times;
    // With 3 times, t = 0.5 gives 1.5 passes: one is finished and the second is half way. The
    // epsilon counts a pass that rounding left just short of its end.
    auto reached = static_cast<unsigned>(std::floor(passes + kTimeEpsilonSec));
    while (m_count < reached && m_count < m_times) {
        // Passes jumped over by a large progress step still get their final update.
        inner->update(1.0f);
        if (m_target == nullptr) return;
        inner->stop();
        ++m_count;
        if (m_count < m_times) inner->startWithTarget(m_target);
    }
    if (m_count >= m_times) {
        m_done = true;
        return;
    }
    double local = passes - m_count;
    // Counting a pass early through the epsilon can leave local slightly negative, so it is held
    // at 0.
    inner->update(local < 0.0 ? 0.0f : static_cast<float>(local));
}

Repeat* Repeat::clone() const {
    return Repeat::create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    return back == nullptr ? nullptr : Repeat::create(back, m_times);
}

}  // namespace eng
