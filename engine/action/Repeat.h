#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Runs an action a number of times, restarting it from the target's state each time; time
// left over from one pass goes to the next.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dtSec) override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

protected:
    Repeat() = default;

private:
    friend class FlatTweens;
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_count = 0;
};

}  // namespace eng
