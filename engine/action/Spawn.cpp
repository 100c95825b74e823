/*
 * Steps a group of actions side by side on one target and ends when the slowest part ends. Time
 * reaches the parts in one of two ways: step() hands each unfinished part the same seconds, while
 * update() turns the group's progress into each part's own. Both stop a part as soon as it ends
 * and mark it in m_finished, which keeps it from being run or stopped again until
 * startWithTarget() clears the marks.
 */
#include "engine/action/Spawn.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>

namespace eng {

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> actions = collectActions(first, args);
    va_end(args);
    return create(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    if (!spawn->initWithActions(actions)) {
        delete spawn;
        return nullptr;
    }
    spawn->autorelease();
    return spawn;
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr) {
            log("Spawn: null action skipped");
            continue;
        }
        m_actions.emplace_back(action);
        duration = std::max(duration, action->getDuration());
    }
    // A list holding nothing but nulls fails like an empty one, and create() then deletes the
    // spawn.
    if (m_actions.empty()) {
        log("Spawn: no actions");
        return false;
    }
    ActionInterval::initWithDuration(duration);
    m_finished.assign(m_actions.size(), false);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i]) m_actions[i]->stop();
    }
    ActionInterval::stop();
}

// Gives back the time left unused by the part that ended last. With a step of 0.5 s and parts
// needing 0.2 and 0.4 s more, they return 0.3 and 0.1, so the spawn returns 0.1.
float Spawn::step(float dtSec) {
    if (m_done) return dtSec;
    m_elapsedSec += dtSec;
    float leftover = dtSec;
    bool allDone = true;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        // Not held: the manager keeps this spawn, and so its parts, alive while it steps.
        FiniteTimeAction* action = m_actions[i].get();
        float left = action->step(dtSec);
        if (m_target == nullptr) return 0.0f;  // stopped from inside a call-back
        if (action->isDone()) {
            action->stop();
            m_finished[i] = true;
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0.0f;
    m_done = true;
    return leftover;
}

void Spawn::update(float t) {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_target == nullptr) return;
        if (m_finished[i]) continue;
        // Not held: this spawn holds its parts for as long as it lives.
        FiniteTimeAction* action = m_actions[i].get();
        float duration = action->getDuration();
        // Progress is rescaled because a part may be shorter than the group: at t = 0.25 of a 2 s
        // spawn, a 1 s part is at 0.5. A part without duration goes straight to 1, which also
        // avoids a division by zero.
        float local = t >= 1.0f || duration <= 0.0f ? 1.0f : t * m_durationSec / duration;
        if (local >= 1.0f) {
            action->update(1.0f);
            if (m_target == nullptr) return;
            action->stop();
            m_finished[i] = true;
        } else {
            action->update(local);
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : m_actions) {
        FiniteTimeAction* back = action->reverse();
        // One part without a reverse leaves the whole group without one.
        if (back == nullptr) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace eng
