#pragma once

#include "engine/action/ActionInstant.h"

#include <functional>

namespace eng {

// Calls a function once with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    CallFuncN() = default;
    void execute() override;

private:
    std::function<void(Node*)> m_function;
};

}  // namespace eng
