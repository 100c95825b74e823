/*
 * An instant action that takes its target out of its parent, asking for cleanup as well.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace eng {

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

void RemoveSelf::execute() {
    if (m_target != nullptr) m_target->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create();
}

}  // namespace eng
