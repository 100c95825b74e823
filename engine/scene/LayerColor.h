#pragma once

#include "engine/scene/Layer.h"

namespace eng {

// A layer filled with one colour; the colour's alpha is its opacity.
class LayerColor : public Layer {
public:
    // Covers the whole design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

protected:
    LayerColor() = default;
};

}  // namespace eng
