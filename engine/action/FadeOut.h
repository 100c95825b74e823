#pragma once

#include "engine/action/FadeTo.h"

namespace eng {

// Fades the target to opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float durationSec);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

}  // namespace eng
