#pragma once

#include "engine/action/ScaleTo.h"

namespace eng {

// Multiplies the target's scale by (factorX, factorY) from its scale at the start.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float durationSec, float factor);
    static ScaleBy* create(float durationSec, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

protected:
    ScaleBy() = default;
    float m_factorX = 1.0f;
    float m_factorY = 1.0f;

private:
    friend class FlatTweens;  // reads the end values to step this action flat
};

}  // namespace eng
