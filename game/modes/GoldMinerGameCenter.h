#pragma once

#include "engine/scene/Layer.h"

// The gold-miner mini-game. Not part of the game yet: the layer says so.
class GoldMinerGameCenter : public eng::Layer {
public:
    static GoldMinerGameCenter* create();
    bool init() override;
};
