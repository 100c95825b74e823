#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Runs an inner action on a reshaped clock: update(t) applies inner->update(ease(t)). Every
// easing maps 0 to 0 and 1 to exactly 1, so the inner action ends on its end values.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // The eased progress for t in [0, 1].
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);
    RefPtr<ActionInterval> m_inner;
};

}  // namespace eng
