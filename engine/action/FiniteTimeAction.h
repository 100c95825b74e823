#pragma once

#include "engine/action/Action.h"

#include <cstdarg>  // va_list for the null-terminated action lists
#include <vector>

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

// The actions of a null-terminated argument list: first, then each of rest up to the null.
// Sequence::create and Spawn::create take their parts this way.
std::vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, va_list rest);

}  // namespace eng
