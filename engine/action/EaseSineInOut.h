#pragma once

#include "engine/action/ActionEase.h"

namespace eng {

// Easing: half a cosine wave, slow start and end.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseSineInOut() = default;
};

}  // namespace eng
