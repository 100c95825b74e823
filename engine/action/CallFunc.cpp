#include "engine/action/CallFunc.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    action->autorelease();
    return action;
}

void CallFunc::execute() {
    if (!m_function) return;
    // A copy runs: the call may release this action and its function with it.
    auto function = m_function;
    function();
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(m_function);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

}  // namespace eng
