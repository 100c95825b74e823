#include "engine/action/ActionInstant.h"

#include "engine/base/Log.h"

namespace eng {

float ActionInstant::step(float dtSec) {
    update(1.0f);
    return dtSec;
}

void ActionInstant::update(float t) {
    (void)t;
    if (m_done) return;
    // Done before executing: the call may restart or stop this very action.
    m_done = true;
    execute();
}

ActionInstant* ActionInstant::reverse() const {
    log("ActionInstant: this action has no reverse");
    return nullptr;
}

}  // namespace eng
