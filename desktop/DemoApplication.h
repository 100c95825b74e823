#pragma once

#include "engine/platform/Application.h"

#include <functional>

namespace eng {
class Scene;
}

// Runs one stand-alone screen (the engine show-case, the board alone) with the game's view,
// resource rules and search paths, instead of the launch sequence.
class DemoApplication : public eng::Application {
public:
    explicit DemoApplication(std::function<eng::Scene*()> makeScene);
    bool applicationDidFinishLaunching() override;

private:
    std::function<eng::Scene*()> m_makeScene;
};
