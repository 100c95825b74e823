#pragma once

#include "engine/action/ActionInstant.h"

namespace eng {

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Hide() = default;
    void execute() override;
};

}  // namespace eng
