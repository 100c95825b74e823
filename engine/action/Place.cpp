/*
 * An instant action that sets its target's position to a stored one; it defines no reverse of its
 * own.
 */
#include "engine/action/Place.h"

#include "engine/scene/Node.h"

namespace eng {

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->m_position = position;
    action->autorelease();
    return action;
}

void Place::execute() {
    if (m_target != nullptr) m_target->setPosition(m_position);
}

Place* Place::clone() const {
    return Place::create(m_position);
}

}  // namespace eng
