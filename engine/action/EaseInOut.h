#pragma once

#include "engine/action/EaseRateAction.h"

namespace eng {

// Easing: slow start and slow end, power rate on each half.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    EaseRateAction* reverse() const override;

protected:
    EaseInOut() = default;
};

}  // namespace eng
