#pragma once

#include "engine/action/ActionInstant.h"

namespace eng {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Show() = default;
    void execute() override;
};

}  // namespace eng
