#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <vector>

namespace eng {

// Runs actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    // A null-terminated list: Spawn::create(a, b, nullptr). Null for an empty list.
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dtSec) override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    friend class FlatTweens;
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

}  // namespace eng
