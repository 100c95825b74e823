/*
 * Builds the menu scene around the layer asked for, adds further layers on request, and keeps the
 * menu's textures cached between visits. init puts in the first layer and setSwitchLayer the later
 * ones; both look up the top data bar by its name, so that one bar is shared between the mode and
 * map layers. onEnter subscribes to the sound and level-up notifications and takes the texture
 * holds, and onExit ends the subscriptions but leaves the holds, which last until
 * releaseHeldPictures.
 */
#include "game/app/MainScene.h"

#include "engine/assets/AnimationCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "game/app/HardwareKeyListener.h"
#include "game/app/SoundManger.h"
#include "game/app/StartLayer.h"
#include "game/modes/GoldMinerGameCenter.h"
#include "game/modes/SelectFairy.h"
#include "game/modes/SelectMap.h"
#include "game/modes/SelectMode.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"
#include "game/screens/LevelUp.h"

#include <algorithm>  // std::find over the textures already held

namespace {

// Made once and never destroyed, so the holds outlast every scene and stay reachable.
std::vector<eng::RefPtr<eng::Texture2D>>& heldPictures() {
    static auto* held = new std::vector<eng::RefPtr<eng::Texture2D>>();
    return *held;
}

}  // namespace

MainScene* MainScene::create(layerMode mode, int value) {
    auto* scene = new MainScene();
    if (!scene->init(mode, value)) {
        // Nothing else owns the scene when init fails, so it is deleted directly rather than
        // autoreleased.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool MainScene::init(layerMode mode, int value) {
    if (!eng::Scene::init()) return false;
    m_layerMode = mode;
    m_value = value;
    SoundManger::getInstance()->playBackGroundMusic(GameBgScene_Main);
    switch (mode) {
        case layerMode_Start:
            addChild(StartLayer::create());
            break;
        case layerMode_SelectMode:
            setSwitchLayer(layerMode_SelectMode, value);
            break;
        case layerMode_SelectMap:
            // The value picks what opens over the map: 12 puts the SelectFairy layer for 12 on
            // top, -3 the level-up popup, and 0 leaves the map alone. The map sits at z-order -1,
            // the top data bar at 0 and popups at 1, so the order of adding does not decide what
            // covers what.
            addChild(SelectMap::create(1, value), -1);
            if (getChildByName(kTopDataName) == nullptr) addTopData(false);
            if (value > 0) addChild(SelectFairy::create(value, false, false, false), 1);
            if (value == -3) {
                // Scheduled with no delay rather than added here, so the popup is made once init
                // has finished building the scene.
                scheduleOnce([this](float) { addChild(LevelUp::create(), 1); }, 0.0f,
                             "showLevelUp");
            }
            break;
        case layerMode_GoldMiner:
        case layerMode_MapValue:
            break;
    }
    HardwareKeyListener::install(this);
    return true;
}

void MainScene::onEnter() {
    eng::Scene::onEnter();
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    center->addObserver(
        this,
        [](eng::Ref* payload) {
            // A payload that is not an eng::String gives null in the cast and plays nothing.
            if (auto* name = dynamic_cast<eng::String*>(payload)) {
                SoundManger::getInstance()->playEffect(name->getString());
            }
        },
        UserDataManager::kSoundNotification);
    center->addObserver(
        this,
        [this](eng::Ref*) {
            if (LevelUp* popup = LevelUp::create()) addChild(popup, 1);
        },
        UserDataManager::kLevelUpNotification);
    // The menu's own pictures stay cached for the rest of the run: returning to the menu
    // never loads them again. Each gets one hold that is never given back.
    std::vector<std::string> kept = {"updateAnimation.png", "SelectFairy.png",
                                     "NoviceGuide.png",     "selectModeAnimation.png",
                                     "commonFairy.png",     "CommonResources.png",
                                     "ArenaVsAnimation.png"};
    // Gives copy_scene_bg1.jpg to copy_scene_bg10.jpg, without zero padding. The whole list names
    // the same pictures that LoadingScene loads at launch, so a menu picture added there needs its
    // name here to stay cached.
    for (int i = 1; i <= 10; ++i) kept.push_back("copy_scene_bg" + std::to_string(i) + ".jpg");
    kept.push_back("main_tree_bg.png");
    kept.push_back("main_scene_bg.png");
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    std::vector<eng::RefPtr<eng::Texture2D>>& held = heldPictures();
    for (const std::string& name : kept) {
        eng::Texture2D* texture = textures->getTextureForKey(name);
        // A picture not cached yet is skipped and can be picked up on a later entry. One already
        // held is skipped too, so entering the menu again does not add a second hold.
        if (texture == nullptr || std::find(held.begin(), held.end(), texture) != held.end()) {
            continue;
        }
        held.push_back(texture);
    }
    // The purge must come after the holds are taken, or kept pictures that nothing else uses at
    // this moment could be dropped. Clearing the animations first lets the purge also reach
    // textures that only they kept in use.
    eng::AnimationCache::getInstance()->removeAllAnimations();
    textures->removeUnusedTextures();
}

void MainScene::releaseHeldPictures() {
    // Gives up the holds without removing anything from the cache itself; a later purge may then
    // drop the pictures, and the next onEnter holds again those still cached.
    heldPictures().clear();
}

void MainScene::onExit() {
    // The level-up observer captures this scene, so it must not stay registered once the scene has
    // left.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Scene::onExit();
}

void MainScene::addTopData(bool showSideButtons) {
    TopDataLayer* top = TopDataLayer::create();
    // Without a bar no child gets the name, so the lookups in setSwitchLayer find null and skip
    // the buttons.
    if (top == nullptr) return;
    addChild(top, 0, kTopDataName);
    top->setTwoBtnIsShow(showSideButtons);
}

// Only adds layers: one that is already showing stays a child until it is removed elsewhere.
void MainScene::setSwitchLayer(layerMode mode, int value) {
    switch (mode) {
        case layerMode_Start:
            addChild(StartLayer::create());
            break;
        case layerMode_SelectMode: {
            addChild(SelectMode::create(), -1, kSelectModeName);
            if (getChildByName(kTopDataName) == nullptr) addTopData(true);
            // A bar left from the map has its two buttons hidden, so they are switched on again
            // even when no new bar was made.
            if (auto* top = dynamic_cast<TopDataLayer*>(getChildByName(kTopDataName))) {
                top->setTwoBtnIsShow(true);
            }
            break;
        }
        case layerMode_SelectMap:
            // Opens the map with 0 whatever value was passed; layerMode_MapValue is the case that
            // hands the value on, and it leaves the bar's buttons as they are.
            addChild(SelectMap::create(1, 0), -1);
            if (auto* top = dynamic_cast<TopDataLayer*>(getChildByName(kTopDataName))) {
                top->setTwoBtnIsShow(false);
            }
            break;
        case layerMode_GoldMiner:
            addChild(GoldMinerGameCenter::create());
            break;
        case layerMode_MapValue:
            addChild(SelectMap::create(1, value), -1);
            break;
    }
}
