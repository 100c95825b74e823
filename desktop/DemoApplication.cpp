#include "desktop/DemoApplication.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/HardwareKeyListener.h"
#include "game/app/LoadHelper.h"
#include "game/content/ScrambledFileResolver.h"

#include <cstdlib>  // srand48
#include <memory>

DemoApplication::DemoApplication(std::function<eng::Scene*()> makeScene, std::optional<long> seed)
    : m_makeScene(std::move(makeScene)), m_seed(seed) {}

bool DemoApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // The host made its view (the window titled "Gemwall", or the offscreen target) before
    // launching, so no view with a title of the game's own is made here.
    eng::Size design = AppDelegate::designSizeForFrame(director->getFrameSize());
    director->setDesignResolutionSize(design.width, design.height,
                                      eng::ResolutionPolicy::EXACT_FIT);
    srand48(m_seed ? *m_seed : static_cast<long>(eng::Clock::nowSec()));
    eng::FileUtils::getInstance()->setResolver(std::make_unique<ScrambledFileResolver>());
    LoadHelper::loadSearchPathes();
    eng::Scene* scene = m_makeScene();
    if (scene == nullptr) return false;
    // Escape leaves a demo as it leaves the game.
    HardwareKeyListener::install(scene);
    director->runWithScene(scene);
    return true;
}
