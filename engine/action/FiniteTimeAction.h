#pragma once

#include "engine/action/Action.h"

namespace eng {

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_durationSec; }
    void setDuration(float durationSec) { m_durationSec = durationSec < 0.0f ? 0.0f : durationSec; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;
    float m_durationSec = 0.0f;

private:
    friend class ActionStepper;
};

}  // namespace eng
