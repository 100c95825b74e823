#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <vector>

namespace eng {

// Runs actions one after another. Time left over when one ends goes to the next in the same
// step, through any number of instant actions, so a sequence takes exactly the sum of its parts.
class Sequence : public ActionInterval {
public:
    // A null-terminated list: Sequence::create(a, b, c, nullptr). Null for an empty list.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dtSec) override;
    // Seeks to progress t (used under easings); moving back never restarts a finished part.
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    friend class ActionStepper;
    friend class FlatTweens;
    void startCurrent();
    void finishCurrent();

    // Read every step, so kept first and beside the part itself: no lookup in m_actions.
    FiniteTimeAction* m_currentAction = nullptr;  // m_actions[m_current], null after the last
    bool m_currentStarted = false;
    std::size_t m_current = 0;
    double m_currentStartSec = 0.0;  // where the current action begins in the sequence
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
};

}  // namespace eng
