#pragma once

#include "engine/scene/Layer.h"

class GameScene;

// The revival animation over a stopped battle: "revive.mp3", the king ("king.png") with an
// aura, stars and a shockwave, and a fairy banner that winks at kWinkAtSec. At kCloseSec (the
// one-shot timer "close") it calls GameScene::gameRelive on the scene holding it and removes
// itself. Swallows touches while it plays. Loads the "gameRelive" frames while it lives.
class GameRelive : public eng::Layer {
public:
    static GameRelive* create();
    bool init() override;
    // Builds the pictures and starts the timers (init does this).
    void start();

    static constexpr float kWinkAtSec = 1.6f;
    static constexpr float kCloseSec = 3.35f;
    static constexpr const char* kSheet = "gameRelive.plist";

private:
    GameRelive() = default;
    ~GameRelive() override;
    void close();
    void wink();
};
