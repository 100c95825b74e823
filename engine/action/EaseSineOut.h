#pragma once

#include "engine/action/ActionEase.h"

namespace eng {

// Easing: a quarter sine wave, slow end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseSineOut() = default;
};

}  // namespace eng
