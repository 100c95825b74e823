#pragma once

#include "engine/base/Color.h"

namespace eng {

class Renderer;

// A node kind that draws itself. The renderer calls draw() in the node's place in the drawing
// order with its node-to-target transform already current, so the node gives its geometry in
// node space. color is the node's displayed colour and opacity (alpha).
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void draw(Renderer& renderer, const Color4B& color) = 0;
};

}  // namespace eng
