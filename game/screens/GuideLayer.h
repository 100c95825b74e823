#pragma once

#include "engine/scene/Layer.h"

// The tutorial layer. The tutorial's steps are not part of the game yet: the layer logs the
// step it was started at and blocks no touch.
class GuideLayer : public eng::Layer {
public:
    static GuideLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Starts the tutorial at step (the stored "Guider").
    void startGuide(int step);
    int getStep() const { return m_step; }
    // True while a tutorial layer is in a running scene.
    static bool isShown() { return s_shown > 0; }

private:
    int m_step = 0;
    static int s_shown;
};
