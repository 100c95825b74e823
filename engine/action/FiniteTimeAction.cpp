/*
 * Supplies a logged null as the default reverse, and turns a null-terminated argument list into a
 * vector.
 */
#include "engine/action/FiniteTimeAction.h"

#include "engine/base/Log.h"

namespace eng {

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction: this action has no reverse");
    return nullptr;
}

std::vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, va_list rest) {
    std::vector<FiniteTimeAction*> actions;
    // A null first gives an empty vector and leaves rest unread.
    for (FiniteTimeAction* action = first; action != nullptr;
         action = va_arg(rest, FiniteTimeAction*)) {
        actions.push_back(action);
    }
    return actions;
}

}  // namespace eng
