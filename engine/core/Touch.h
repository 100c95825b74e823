#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// One finger (or the mouse) from touch-down to touch-up, in design coordinates (y up).
class Touch : public Ref {
public:
    Touch(int id, const Vec2& startLocation);

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    // Movement since the previous location.
    Vec2 getDelta() const { return m_location - m_previous; }

    // Records a new location; the current one becomes the previous.
    void moveTo(const Vec2& location);

private:
    int m_id;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

}  // namespace eng
