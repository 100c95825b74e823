#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Color.h"

namespace eng {

// Changes the target's colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float durationSec, const Color3B& color);
    static TintTo* create(float durationSec, uint8_t red, uint8_t green, uint8_t blue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    TintTo() = default;
    Color3B m_endColor;
    Color3B m_startColor;

private:
    friend class FlatTweens;  // reads the end values to step this action flat
};

}  // namespace eng
