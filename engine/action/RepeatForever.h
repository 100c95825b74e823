#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Runs an action again and again until stopped; time left over from one pass goes to the next.
// An inner action of zero duration runs once per step. It is never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dtSec) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    RepeatForever() = default;

private:
    friend class ActionStepper;
    RefPtr<ActionInterval> m_inner;
};

}  // namespace eng
