#pragma once

#include "engine/action/EaseRateAction.h"

namespace eng {

// Easing: t to the power rate: slow start.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    EaseRateAction* reverse() const override;

protected:
    EaseIn() = default;
};

}  // namespace eng
