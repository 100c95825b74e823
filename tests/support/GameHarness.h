#pragma once

#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"

namespace eng::testsupport {

// A fresh engine and a fresh game world for one test. The game's singletons and class-wide
// tables (GameWorld) are reset before the engine's on the way in and on the way out, so nothing
// a test used reaches the next one, and nothing of the game outlives the engine it used.
// Fixtures hold one instead of an EngineHarness and reset nothing by themselves.
class GameHarness : public EngineHarness {
public:
    explicit GameHarness(Size designSize = Size(960.0f, 640.0f))
        : EngineHarness(afterGameReset(designSize)) {}
    ~GameHarness() { GameWorld::reset(); }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

private:
    // Runs the game's reset before the engine harness's constructor resets the engine.
    static Size afterGameReset(Size designSize) {
        GameWorld::reset();
        return designSize;
    }
};

}  // namespace eng::testsupport
