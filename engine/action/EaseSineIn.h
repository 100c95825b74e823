#pragma once

#include "engine/action/ActionEase.h"

namespace eng {

// Easing: a quarter sine wave, slow start.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseSineIn() = default;
};

}  // namespace eng
