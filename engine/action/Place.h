#pragma once

#include "engine/action/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace eng {

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;

protected:
    Place() = default;
    void execute() override;

private:
    Vec2 m_position;
};

}  // namespace eng
