/*
 * Runs actions one after another on the same target. The four m_current fields together describe
 * the part in progress and must change together, which finishCurrent sees to. Stepping by seconds
 * is left to ActionStepper, while update walks the parts from an overall progress.
 */
#include "engine/action/Sequence.h"

#include "engine/action/ActionStepper.h"

#include "engine/base/Log.h"

#include <cstdarg>

namespace eng {

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> actions = collectActions(first, args);
    va_end(args);
    return create(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    if (!sequence->initWithActions(actions)) {
        delete sequence;
        return nullptr;
    }
    sequence->m_stepKind = StepKind::Sequence;
    sequence->autorelease();
    return sequence;
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr) {
            log("Sequence: null action skipped");
            continue;
        }
        m_actions.emplace_back(action);
        // Summed once, so a later change to a part's duration does not reach this total.
        duration += action->getDuration();
    }
    if (m_actions.empty()) {
        log("Sequence: no actions");
        return false;
    }
    ActionInterval::initWithDuration(duration);
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // The first part exists because initWithActions refuses an empty list.
    m_currentAction = m_actions[0].get();
    m_currentStartSec = 0.0;
    m_currentStarted = false;
    startCurrent();
}

void Sequence::startCurrent() {
    m_actions[m_current]->startWithTarget(m_target);
    m_currentStarted = true;
}

void Sequence::finishCurrent() {
    m_actions[m_current]->stop();
    // With parts of 1 and 2 seconds, finishing the first moves the start from 0 to 1.
    m_currentStartSec += m_actions[m_current]->getDuration();
    ++m_current;
    m_currentAction = m_current < m_actions.size() ? m_actions[m_current].get() : nullptr;
    // The next part is not started here, so stop leaves it alone if the sequence ends at this
    // point.
    m_currentStarted = false;
}

void Sequence::stop() {
    if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

float Sequence::step(float dtSec) {
    return ActionStepper::stepSequence(this, dtSec);
}

void Sequence::update(float t) {
    if (m_target == nullptr) return;
    double goal = t >= 1.0f ? static_cast<double>(m_durationSec) : t * double(m_durationSec);
    while (m_current < m_actions.size()) {
        if (!m_currentStarted) startCurrent();
        // Not held: this sequence holds its parts for as long as it lives.
        FiniteTimeAction* action = m_currentAction;
        double duration = action->getDuration();
        // At the end each remaining part finishes, whatever rounding did to the sums. A part of
        // zero duration finishes as soon as the goal reaches its start.
        bool finishes = t >= 1.0f || goal + kTimeEpsilonSec >= m_currentStartSec + duration;
        if (!finishes) {
            // With parts of 1 and 2 seconds, t = 0.5 gives a goal of 1.5: the first part finishes
            // and the second gets 0.25.
            double local = duration > 0.0 ? (goal - m_currentStartSec) / duration : 1.0;
            action->update(local < 0.0 ? 0.0f : static_cast<float>(local));
            return;
        }
        action->update(1.0f);
        // The part's update may have stopped this sequence; going on would finish a part already
        // stopped.
        if (m_target == nullptr) return;
        finishCurrent();
    }
    m_done = true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions) copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Walks back to front, reversing each part; a single part without a reverse makes the whole
    // result null.
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (back == nullptr) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace eng
