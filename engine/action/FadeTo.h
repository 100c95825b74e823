#pragma once

#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace eng {

// Changes the target's opacity to a value (0 to 255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float durationSec, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeTo() = default;
    bool initWithDuration(float durationSec, uint8_t opacity);
    uint8_t m_endOpacity = 255;
    uint8_t m_startOpacity = 255;

private:
    friend class ActionStepper;
    friend class FlatTweens;
    // The start opacity and the way to the end as floats, fixed at the start.
    float m_fromOpacity = 255.0f;
    float m_spanOpacity = 0.0f;
};

}  // namespace eng
