#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

// The two control points and the end point of a cubic Bezier curve.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves the target along a cubic Bezier curve from where it is to the end position, which it
// reaches exactly.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float durationSec, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

protected:
    BezierTo() = default;
    BezierConfig m_config;
    Vec2 m_start;
};

}  // namespace eng
