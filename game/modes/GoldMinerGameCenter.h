#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The gold-miner mini-game. Not part of the game yet: the layer says so.
class GoldMinerGameCenter : public eng::Layer {
public:
    static GoldMinerGameCenter* create();
    // A scene holding the mini-game, as the mode menu opens it.
    static eng::Scene* createScene();
    bool init() override;
};
