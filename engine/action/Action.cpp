/*
 * Gives actions their shared start, stop and reverse defaults; stop() clears only m_target, so the
 * original target stays readable afterwards.
 */
#include "engine/action/Action.h"

#include "engine/base/Log.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
    m_done = false;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::update(float t) {
    (void)t;
}

Action* Action::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

}  // namespace eng
