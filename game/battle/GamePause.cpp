/*
 * Runs the pause menu in one of two settings: as a layer inside the battle scene, or in a holder
 * scene shown in the battle's place. m_ownScene records which, and decides how resumeBattle
 * returns and where the shop is attached. Continue and close differ only in their sound; both
 * restore the music and go through resumeBattle. m_done is shared by resuming and leaving, so
 * whichever comes first shuts the other out.
 */
#include "game/battle/GamePause.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameOverLayout.h"
#include "game/battle/GameScene.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/ShopLayer.h"

GamePause* GamePause::create(GameScene* scene) {
    auto* layer = new GamePause();
    if (!layer->initWithScene(scene, false)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Once the holder exists it is returned even if the menu cannot be set up; it then shows just the
// snapshot, if one was given.
eng::Scene* GamePause::createScene(eng::Sprite* snapshot, GameScene* scene) {
    eng::Scene* holder = eng::Scene::create();
    if (holder == nullptr) return nullptr;
    if (snapshot != nullptr) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        snapshot->setPosition(0.5f * visible.width, 0.5f * visible.height);
        holder->addChild(snapshot, 0, "snapshot");
    }
    auto* layer = new GamePause();
    if (!layer->initWithScene(scene, true)) {
        delete layer;
        return holder;
    }
    layer->autorelease();
    holder->addChild(layer, 1);
    return holder;
}

GamePause::~GamePause() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
}

bool GamePause::initWithScene(GameScene* scene, bool ownScene) {
    if (!eng::Layer::init()) return false;
    setName("GamePause");
    m_scene = scene;
    m_ownScene = ownScene;
    // Set only for a menu in a scene of its own, where the battle is not the running scene.
    if (ownScene) m_heldScene = scene;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, "GamePause.png");
    // Claims every touch that reaches it and swallows it, so that none gets through to the battle
    // below. The menu's buttons are its descendants and are asked first, so they still work.
    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    eng::Node* root = ScreenAdaptation::createCsbNode("GamePause.csb", false);
    if (root == nullptr) return true;
    addChild(root, 0, "rootNode");
    GameOverLayout::onClick(root, "continue", [this](eng::Ref* s) { continueCallback(s); });
    GameOverLayout::onClick(root, "close", [this](eng::Ref* s) { closeCallback(s); });
    GameOverLayout::onClick(root, "again", [this](eng::Ref* s) { againCallback(s); });
    GameOverLayout::onClick(root, "help", [this](eng::Ref* s) { helpCallback(s); });
    GameOverLayout::onClick(root, "exit", [this](eng::Ref* s) { exitCallback(s); });
    return true;
}

// With nothing stored, the switch counts as on.
void GamePause::resumeMusic() {
    // The player's music switch, which pausing the music for the menu leaves as it was.
    if (UserXmlEncryption::getUserDataBoolForKey("bgmON", true)) {
        SoundManger::getInstance()->resumeBackGroundMusic();
    }
}

void GamePause::resumeBattle() {
    if (m_done) return;
    m_done = true;
    // Replacing the scene or leaving the parent can drop the last other reference to this menu.
    // Without self, reading m_scene afterwards could touch a destroyed object.
    eng::RefPtr<GamePause> self(this);
    if (m_ownScene) {
        if (m_scene != nullptr) {
            eng::Director::getInstance()->replaceScene(m_scene);
            m_scene->setGameSceneResume();
        }
        return;
    }
    removeFromParent();
    if (m_scene != nullptr) m_scene->setGameSceneResume();
}

void GamePause::continueCallback(eng::Ref*) {
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    resumeMusic();
    // Must stay last: the menu may be gone when this returns.
    resumeBattle();
}

void GamePause::closeCallback(eng::Ref*) {
    SoundManger::getInstance()->playEffect("switch_turnoff.mp3");
    resumeMusic();
    resumeBattle();
}

// Unlike the other ways out this one needs the battle, so it does nothing without a scene. The
// leaving flag, which exitCallback sets, is cleared before the restart because the battle is
// staying.
void GamePause::againCallback(eng::Ref*) {
    if (m_done || m_scene == nullptr) return;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    resumeMusic();
    m_scene->setLeaving(false);
    m_scene->gameAgain();
}

// Opens the shop, whatever the button is called. In a scene of its own the menu's parent is the
// holder, otherwise the battle scene takes the shop; z-order 20 puts it above the menu, which the
// holder has at 1.
void GamePause::helpCallback(eng::Ref*) {
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    eng::Node* holder = m_ownScene ? getParent() : static_cast<eng::Node*>(m_scene);
    if (holder == nullptr) return;
    if (ShopLayer* shop = ShopLayer::create()) holder->addChild(shop, 20);
}

void GamePause::exitCallback(eng::Ref*) {
    if (m_done) return;
    // Set before anything else, so that a further click cannot resume a battle that is being left.
    m_done = true;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    resumeMusic();
    // The arena and copy id 0 lead back to the mode choice, the rest to the map. A boss battle
    // goes to the map even with copy id 0, and so does a menu without a scene.
    const bool toModes = m_scene != nullptr && (m_scene->isArena() || m_scene->getCopyId() == 0) &&
                         !m_scene->isBoss();
    // Marked before the switch, so whatever the switch sets off already finds the battle leaving.
    if (m_scene != nullptr) m_scene->setLeaving(true);
    if (MainScene* menu =
            MainScene::create(toModes ? layerMode_SelectMode : layerMode_SelectMap, 0)) {
        eng::Director::getInstance()->replaceScene(menu);
    }
}
