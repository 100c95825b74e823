/*
 * Flips the target between shown and hidden on each execution; since a second flip undoes the
 * first, the reverse is simply another toggle.
 */
#include "engine/action/ToggleVisibility.h"

#include "engine/scene/Node.h"

namespace eng {

ToggleVisibility* ToggleVisibility::create() {
    auto* action = new ToggleVisibility();
    action->autorelease();
    return action;
}

void ToggleVisibility::execute() {
    if (m_target != nullptr) m_target->setVisible(!m_target->isVisible());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}

ActionInstant* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}

}  // namespace eng
