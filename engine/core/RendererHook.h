#pragma once

namespace eng {

class Scene;

// What the Director calls in step 4 of a frame to draw the running scene. The platform module
// implements it; the scene graph itself never draws.
class RendererHook {
public:
    virtual ~RendererHook() = default;
    // Draws scene (never null) for the frame that just stepped.
    virtual void drawScene(Scene* scene) = 0;
};

}  // namespace eng
