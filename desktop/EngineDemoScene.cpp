/*
 * Builds the demo screen from a layout file and animates it. create() runs init(), which loads the
 * atlas, looks up the widgets by name and hooks up the button, the spinner and the per-frame
 * update. update() then drives the bar and the clock from one running sum of frame times. Widgets
 * the layout lacks stay null, and the code that uses them skips them.
 */
#include "desktop/EngineDemoScene.h"

#include "engine/action/Animate.h"
#include "engine/action/RepeatForever.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/ScreenAdaptation.h"

#include <cmath>  // std::fmod for the bar's repeating fill
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSpinnerFrames = 8;

template <typename T>
T* findWidget(eng::Node* root, const char* name) {
    // The cast gives null both for a missing node and for a node of another type, so callers have
    // to test the result.
    auto* node = dynamic_cast<T*>(ScreenAdaptation::seekNodeByName(root, name));
    if (node == nullptr) eng::log("EngineDemoScene: the layout has no \"%s\"", name);
    return node;
}

}  // namespace

EngineDemoScene* EngineDemoScene::create() {
    auto* scene = new EngineDemoScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool EngineDemoScene::init() {
    if (!Scene::init()) return false;
    // startSpinner looks its frames up in this cache, so the atlas must be loaded first.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    // On a wide screen this loads the "_1136" variant, centred like every screen of the game.
    eng::Node* root = ScreenAdaptation::createCsbNode(kLayout, true);
    if (root == nullptr) {
        showMissingLayout();
        // Still a success: returning false would make create() delete the scene together with the
        // message. The update is not scheduled on this path.
        return true;
    }
    addChild(root);

    m_countLabel = findWidget<eng::ui::Text>(root, "countLabel");
    m_fillBar = findWidget<eng::ui::LoadingBar>(root, "fillBar");
    m_timer = findWidget<eng::ui::TextBMFont>(root, "timer");
    if (auto* button = findWidget<eng::ui::Button>(root, "countButton")) {
        button->addClickEventListener([this](eng::Ref*) {
            ++m_clicks;
            if (m_countLabel != nullptr) {
                m_countLabel->setString("Clicks: " + std::to_string(m_clicks));
            }
        });
    }
    if (auto* spinner = findWidget<eng::Sprite>(root, "spinner")) startSpinner(spinner);
    scheduleUpdate();
    return true;
}

void EngineDemoScene::startSpinner(eng::Sprite* spinner) {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= kSpinnerFrames; ++i) {
        char name[32];
        // Gives demo_gem01.png to demo_gem08.png; frames absent from the cache are left out of the
        // animation.
        std::snprintf(name, sizeof name, "demo_gem%02d.png", i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame != nullptr) frames.push_back(frame);
    }
    if (frames.empty()) return;
    // With all eight frames at 0.08 s, one turn takes 0.64 s.
    eng::Animation* animation = eng::Animation::create(frames, kFrameDelaySec);
    spinner->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

void EngineDemoScene::update(float dtSec) {
    m_elapsedSec += dtSec;
    if (m_fillBar != nullptr) {
        // The remainder restarts the bar after kFillSec: at 7.5 s fmod gives 1.5, and 1.5 / 3 *
        // 100 is 50 percent.
        m_fillBar->setPercent(std::fmod(m_elapsedSec, kFillSec) / kFillSec * 100.0f);
    }
    if (m_timer != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", m_elapsedSec);
        m_timer->setString(text);
    }
}

void EngineDemoScene::showMissingLayout() {
    eng::log("EngineDemoScene: %s could not be loaded", kLayout);
    eng::ui::Text* message =
        eng::ui::Text::create(std::string("The demo layout ") + kLayout + " is missing", "", 28);
    if (message == nullptr) return;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    message->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(message);
}
