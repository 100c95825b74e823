#pragma once

#include "engine/action/FadeTo.h"

namespace eng {

// Fades the target to opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float durationSec);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

}  // namespace eng
