#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

class Renderer;

// A node kind that draws itself; Node::getDrawable() hands it to the renderer, which never asks
// a node for its class. The renderer calls draw() in the node's place in the drawing order with
// its node-to-target transform already current, so the node gives its geometry in node space.
// color is the node's displayed colour and opacity (alpha).
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void draw(Renderer& renderer, const Color4B& color) = 0;
    // A node that clips its children (and itself) to a region gives it in node space and
    // returns true; the renderer clips the whole subtree to it.
    virtual bool getChildClip(Rect& region) const {
        (void)region;
        return false;
    }
};

}  // namespace eng
