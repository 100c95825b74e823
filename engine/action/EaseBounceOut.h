#pragma once

#include "engine/action/ActionEase.h"

namespace eng {

// Easing: arrives with a few decaying bounces.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBounceOut() = default;
};

}  // namespace eng
