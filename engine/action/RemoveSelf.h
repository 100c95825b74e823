#pragma once

#include "engine/action/ActionInstant.h"

namespace eng {

// Removes the target from its parent, with cleanup (its actions and schedules stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;

protected:
    RemoveSelf() = default;
    void execute() override;
};

}  // namespace eng
