#include "engine/action/FiniteTimeAction.h"

#include "engine/base/Log.h"

namespace eng {

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction: this action has no reverse");
    return nullptr;
}

}  // namespace eng
