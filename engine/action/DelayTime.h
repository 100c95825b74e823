#pragma once

#include "engine/action/ActionInterval.h"

namespace eng {

// Waits; the usual spacer in sequences.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float durationSec);
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
};

}  // namespace eng
