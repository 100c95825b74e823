#pragma once

#include "engine/scene/Layer.h"

// The mode selection of the menu scene. Its modes are not part of the game yet: it shows
// where they will be chosen.
class SelectMode : public eng::Layer {
public:
    static SelectMode* create();
    bool init() override;
};
