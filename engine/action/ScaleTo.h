#pragma once

#include "engine/action/ActionInterval.h"

namespace eng {

// Scales the target to (scaleX, scaleY).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float durationSec, float scale);
    static ScaleTo* create(float durationSec, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;

protected:
    ScaleTo() = default;
    bool initWithDuration(float durationSec, float scaleX, float scaleY);
    float m_endScaleX = 1.0f;
    float m_endScaleY = 1.0f;
    float m_startScaleX = 1.0f;
    float m_startScaleY = 1.0f;

private:
    friend class FlatTweens;  // reads the end values to step this action flat
};

}  // namespace eng
