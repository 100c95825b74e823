#include "engine/action/CallFuncN.h"

#include "engine/scene/Node.h"

namespace eng {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->m_function = std::move(function);
    action->autorelease();
    return action;
}

void CallFuncN::execute() {
    if (!m_function || m_target == nullptr) return;
    // A copy runs and the node is held: the call may release this action or remove the node.
    auto function = m_function;
    RefPtr<Node> node = m_target;
    function(node.get());
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(m_function);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

}  // namespace eng
