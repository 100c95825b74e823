#pragma once

#include "engine/action/FadeTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Node.h"  // setPosition and setOpacity of the moved and faded target

namespace eng {

// The per-frame stepping of the common actions, written once and inlined where the action
// manager and the composite actions step them, so that a move or a fade inside a sequence inside
// a repeat steps with no virtual call and no lookup. Each function does exactly what the virtual
// step() of its action does (those are written in terms of these); an action of a kind not known
// here goes through its virtual step().
class ActionStepper {
public:
    // action->step(dtSec), with the known kinds inlined.
    [[gnu::always_inline]] static float step(Action* action, float dtSec) {
        switch (action->m_stepKind) {
            case Action::StepKind::RepeatForever:
                return stepRepeatForever(static_cast<RepeatForever*>(action), dtSec);
            case Action::StepKind::Sequence:
                return stepSequence(static_cast<Sequence*>(action), dtSec);
            default:
                return stepLeaf(action, dtSec);
        }
    }

    [[gnu::always_inline]] static float stepRepeatForever(RepeatForever* repeat, float dtSec) {
        // Not held: the manager keeps this action, and so the inner one, alive while it steps.
        ActionInterval* inner = repeat->m_inner.get();
        float remaining = dtSec;
        while (true) {
            float left = inner->m_stepKind == Action::StepKind::Sequence
                             ? stepSequence(static_cast<Sequence*>(inner), remaining)
                             : stepLeaf(inner, remaining);
            if (repeat->m_target == nullptr) return 0.0f;  // stopped from inside a call-back
            if (!inner->isDone()) return 0.0f;
            inner->stop();
            inner->startWithTarget(repeat->m_target);
            // A pass that takes no time would loop for ever within one step.
            if (inner->getDuration() <= 0.0f || left <= 0.0f) return 0.0f;
            remaining = left;
        }
    }

    [[gnu::always_inline]] static float stepSequence(Sequence* sequence, float dtSec) {
        if (sequence->m_done) return dtSec;
        sequence->m_elapsedSec += dtSec;
        float remaining = dtSec;
        while (sequence->m_currentAction != nullptr) {
            if (!sequence->m_currentStarted) sequence->startCurrent();
            // Not held: the manager keeps this sequence, and so its parts, alive while it steps.
            FiniteTimeAction* action = sequence->m_currentAction;
            // A nested sequence or repeat goes through its virtual step, which comes back here.
            float left = stepLeaf(action, remaining);
            if (sequence->m_target == nullptr) return 0.0f;  // stopped from inside a call-back
            if (!action->isDone()) return 0.0f;
            sequence->finishCurrent();
            remaining = left;
        }
        sequence->m_done = true;
        return remaining;
    }

    // An action that holds no other: moves and fades are applied here, other intervals through
    // their virtual update(), anything else through its virtual step().
    [[gnu::always_inline]] static float stepLeaf(Action* action, float dtSec) {
        switch (action->m_stepKind) {
            case Action::StepKind::Move: {
                auto* move = static_cast<MoveBy*>(action);
                return advance(move, dtSec, [move](float t) { applyMove(move, t); });
            }
            case Action::StepKind::Fade: {
                auto* fade = static_cast<FadeTo*>(action);
                return advance(fade, dtSec, [fade](float t) { applyFade(fade, t); });
            }
            case Action::StepKind::Interval: {
                auto* interval = static_cast<ActionInterval*>(action);
                return advance(interval, dtSec, [interval](float t) { interval->update(t); });
            }
            default:
                return action->step(dtSec);
        }
    }

    // The clock of every interval: adds dtSec, applies the progress through apply(t), and on
    // reaching the duration applies exactly 1 and returns the surplus.
    template <typename Apply>
    [[gnu::always_inline]] static float advance(ActionInterval* action, float dtSec, Apply apply) {
        if (action->m_done) return dtSec;
        action->m_elapsedSec += dtSec;
        double duration = action->m_durationSec;
        if (action->m_elapsedSec + ActionInterval::kTimeEpsilonSec >= duration) {
            action->m_done = true;
            apply(1.0f);
            // A surplus within the tolerance is rounding of the frame times, not time to hand
            // on: the next action would otherwise move a hair off this one's end values.
            double leftover = action->m_elapsedSec - duration;
            return leftover > ActionInterval::kTimeEpsilonSec ? static_cast<float>(leftover) : 0.0f;
        }
        apply(static_cast<float>(action->m_elapsedSec / duration));
        return 0.0f;
    }

    [[gnu::always_inline]] static void applyMove(MoveBy* move, float t) {
        if (move->m_target == nullptr) return;
        move->m_target->setPosition(t >= 1.0f ? move->m_end : move->m_start + move->m_span * t);
    }

    [[gnu::always_inline]] static void applyFade(FadeTo* fade, float t) {
        if (fade->m_target == nullptr) return;
        if (t >= 1.0f) {
            fade->m_target->setOpacity(fade->m_endOpacity);
            return;
        }
        // Opacities are not negative, so adding one half rounds to the nearest.
        float value = fade->m_fromOpacity + fade->m_spanOpacity * t;
        fade->m_target->setOpacity(static_cast<uint8_t>(value + 0.5f));
    }
};

}  // namespace eng
