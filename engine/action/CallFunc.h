#pragma once

#include "engine/action/ActionInstant.h"

#include <functional>

namespace eng {

// Calls a function once. The function may stop this action, remove the target or replace the
// scene.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    CallFunc() = default;
    void execute() override;

private:
    std::function<void()> m_function;
};

}  // namespace eng
