/*
 * An instant action that makes its target invisible, with Show as its opposite.
 */
#include "engine/action/Hide.h"
#include "engine/action/Show.h"
#include "engine/scene/Node.h"

namespace eng {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::execute() {
    if (m_target != nullptr) m_target->setVisible(false);
}

Hide* Hide::clone() const {
    return Hide::create();
}

// Shows the target even if it was already hidden before this action ran.
ActionInstant* Hide::reverse() const {
    return Show::create();
}

}  // namespace eng
