#pragma once

#include "engine/scene/Layer.h"

// The intro of a battle: "ready.mp3", a glow cycling "readygo01.png".."readygo03.png" every
// 0.15 s, "ready.png" in the middle for 0.3 s then fading out in 0.3 s, "go.png" at
// (550 x layout scale, 400) from 0.7 s, held 0.3 s, fading out in 0.3 s. The layer removes
// itself after kDurationSec. Needs the "ReadyGo" frames registered.
class ReadyGo : public eng::Layer {
public:
    static ReadyGo* create();
    bool init() override;

    static constexpr float kDurationSec = 1.2f;
    static constexpr float kGoAtSec = 0.7f;
};
