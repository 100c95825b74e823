#include "game/app/AppDelegate.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "game/app/LoadHelper.h"
#include "game/app/LoadingScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/content/ScrambledFileResolver.h"
#include "game/host/MobClickCpp.h"

#include <cstdlib>  // srand48 seeds the game's one random generator
#include <memory>

eng::Size AppDelegate::designSizeForFrame(const eng::Size& framePx) {
    return ScreenAdaptation::isWideFrame(framePx) ? eng::Size(1136, 640) : eng::Size(960, 640);
}

AppDelegate::~AppDelegate() {
    if (m_audioOpener.joinable()) m_audioOpener.join();
    // A run stopped during the loading ends with the game data read whole, before the
    // program takes down what the reading uses.
    LoadHelper::finishDataLoad(true);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The first to ask makes the audio engine; the menu's music, a few frames on, finds it
    // made (or waits for the rest of the opening).
    if (!m_audioOpener.joinable())
        m_audioOpener = std::thread([] { eng::AudioEngine::getInstance(); });
    eng::Director* director = eng::Director::getInstance();
    // The host made its view (the window titled "Gemwall", or the offscreen target) before
    // launching, so no view with a title of the game's own is made here.
    eng::Size design = designSizeForFrame(director->getFrameSize());
    director->setDesignResolutionSize(design.width, design.height,
                                      eng::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0f / 60.0f);

    umeng::MobClickCpp::doNotCallItFromYourCode(umeng::MobClickCpp::getAppKey(), "UC");
    srand48(static_cast<long>(eng::Clock::nowSec()));

    eng::FileUtils::getInstance()->setResolver(std::make_unique<ScrambledFileResolver>());
    LoadHelper::loadSearchPathes();
    director->runWithScene(LoadingScene::create(false, 0, false, false));
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    // Only the playback pauses: the player's music setting stays as it is.
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    umeng::MobClickCpp::applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    if (SoundManger::getInstance()->isBackGroundMusicOn()) {
        eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    }
    umeng::MobClickCpp::applicationWillEnterForeground();
}
