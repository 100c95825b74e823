#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Runs an action faster (speed > 1) or slower (speed < 1). The speed may change while running.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dtSec) override;
    Speed* clone() const override;
    Speed* reverse() const override;
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    Speed() = default;

private:
    RefPtr<ActionInterval> m_inner;
    float m_speed = 1.0f;
};

}  // namespace eng
