/*
 * Turns the target's visibility on when the action executes, and offers a hiding action as its
 * reverse.
 */
#include "engine/action/Show.h"
#include "engine/action/Hide.h"
#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::execute() {
    if (m_target != nullptr) m_target->setVisible(true);
}

Show* Show::clone() const {
    return Show::create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

}  // namespace eng
