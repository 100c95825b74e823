#pragma once

#include "engine/action/EaseRateAction.h"

namespace eng {

// Easing: t to the power 1 / rate: slow end.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    EaseRateAction* reverse() const override;

protected:
    EaseOut() = default;
};

}  // namespace eng
