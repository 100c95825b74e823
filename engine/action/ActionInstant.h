#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace eng {

// An action that happens at once: its first step (or update) performs it and returns the whole
// dtSec, so a sequence goes on in the same frame.
class ActionInstant : public FiniteTimeAction {
public:
    float step(float dtSec) override;
    void update(float t) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
    // What the action does, once per start.
    virtual void execute() = 0;
};

}  // namespace eng
