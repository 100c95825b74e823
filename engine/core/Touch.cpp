/*
 * Tracks a touch's positions; all three begin equal, so getDelta() starts at zero.
 */
#include "engine/core/Touch.h"

namespace eng {

Touch::Touch(int id, const Vec2& startLocation)
    : m_id(id), m_start(startLocation), m_previous(startLocation), m_location(startLocation) {}

void Touch::moveTo(const Vec2& location) {
    m_previous = m_location;
    m_location = location;
}

}  // namespace eng
