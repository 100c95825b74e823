#pragma once

#include "engine/platform/Drawable.h"
#include "engine/scene/Layer.h"

namespace eng {

// A layer filled with one colour; the colour's alpha is its opacity.
class LayerColor : public Layer, public Drawable {
public:
    // Covers the whole design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    Drawable* getDrawable() override { return this; }
    // Fills the content rectangle.
    void draw(Renderer& renderer, const Color4B& color) override;

protected:
    LayerColor() = default;
};

}  // namespace eng
