#pragma once

#include "engine/platform/Application.h"

#include <functional>
#include <optional>

namespace eng {
class Scene;
}

// Runs one stand-alone screen (the engine show-case, the board alone) with the game's view,
// resource rules and search paths, instead of the launch sequence.
class DemoApplication : public eng::Application {
public:
    // seed: the random generator's seed; without one, the clock's seconds.
    explicit DemoApplication(std::function<eng::Scene*()> makeScene,
                             std::optional<long> seed = std::nullopt);
    bool applicationDidFinishLaunching() override;

private:
    std::function<eng::Scene*()> m_makeScene;
    std::optional<long> m_seed;
};
