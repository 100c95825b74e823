/*
 * Declares an instant action that inverts whatever visibility its target has when it executes,
 * rather than setting a fixed state.
 */
#pragma once

#include "engine/action/ActionInstant.h"

namespace eng {

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ActionInstant* reverse() const override;

protected:
    ToggleVisibility() = default;
    void execute() override;
};

}  // namespace eng
