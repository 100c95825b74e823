#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace eng {

// An action spread over its duration: each step adds dtSec to the elapsed time and applies
// update(elapsed / duration); the step that reaches the duration applies update(1) exactly and
// returns the surplus. Elapsed time is kept in double precision, and a step within a microsecond
// of the duration counts as reaching it, so n steps of duration / n always finish.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dtSec) override;
    double getElapsed() const { return m_elapsedSec; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    // How close to the duration counts as there.
    static constexpr double kTimeEpsilonSec = 1e-6;

protected:
    ActionInterval() = default;
    bool initWithDuration(float durationSec);

    double m_elapsedSec = 0.0;

private:
    friend class ActionStepper;
};

}  // namespace eng
