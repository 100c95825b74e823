/*
 * Builds the defeat screen from the layout it shares with victory, hiding the parts that belong to
 * a win, and handles its two buttons. Everything is set up during creation, before the battle
 * scene has added the layer, so the scene is looked up through the director at that point and
 * through the parent later. Reviving pays first, then pauses the battle and hands over to a
 * GameRelive node on the scene; playing again replaces the whole scene with a menu.
 */
#include "game/battle/LoseLayer.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/app/TipsMessage.h"
#include "game/battle/GameOverLayout.h"
#include "game/battle/GameRelive.h"
#include "game/battle/GameScene.h"
#include "game/player/UserDataManager.h"

#include <cstdio>

// Returns null when init fails. Otherwise the layer is autoreleased, so the caller must add it to
// a parent to keep it.
LoseLayer* LoseLayer::create() {
    auto* layer = new LoseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LoseLayer::~LoseLayer() {
    GameOverLayout::releaseSheet();
}

bool LoseLayer::init() {
    // Comes before the base init because the destructor releases the sheet in any case: a failed
    // init deletes the layer, and the two calls must still balance.
    GameOverLayout::retainSheet();
    if (!CommonActionLayer::init()) return false;
    setName("LoseLayer");
    start();
    return true;
}

// While start runs the layer has no parent yet, so the running scene is the one that answers. Null
// if neither is a GameScene.
GameScene* LoseLayer::findScene() const {
    if (auto* scene = dynamic_cast<GameScene*>(getParent())) return scene;
    return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
}

void LoseLayer::start() {
    m_rootNode = ScreenAdaptation::createCsbNode("GameOver.csb", false);
    // Without the layout the screen stays empty and has no buttons, yet init still succeeds and
    // the layer is shown.
    if (m_rootNode == nullptr) return;
    addChild(m_rootNode, 0, "rootNode");
    for (int i = 1; i <= 3; ++i) {
        GameOverLayout::show(m_rootNode, "lightStar_" + std::to_string(i), false);
    }
    for (const char* name : {"TittleSuccess", "Success_Spirit_01", "Success_Spirit_02", "next"}) {
        GameOverLayout::show(m_rootNode, name, false);
    }
    const GameScene* scene = findScene();
    const float score = scene != nullptr ? scene->getScore() : 0.0f;
    GameOverLayout::setScore(m_rootNode, score);
    // The advice: buy props (right-aligned) and level up fairies (left-aligned), either side of
    // the middle.
    const float centreX = 0.5f * eng::Director::getInstance()->getVisibleSize().width;
    // The anchors face each other across the middle, leaving a gap of 15. With a visible width of
    // 640 this picture ends at 312.5 and the other begins at 327.5, whatever their widths.
    if (auto* props = eng::Sprite::createWithSpriteFrameName("buyprops.png")) {
        props->setAnchorPoint({1.0f, 0.5f});
        props->setPosition(centreX - 7.5f, GameOverLayout::kRewardRowY);
        addChild(props, 1, "buyprops");
    }
    if (auto* wizard = eng::Sprite::createWithSpriteFrameName("wizardupgrade.png")) {
        wizard->setAnchorPoint({0.0f, 0.5f});
        wizard->setPosition(centreX + 7.5f, GameOverLayout::kRewardRowY);
        addChild(wizard, 1, "wizardupgrade");
    }
    showRelive();
    GameOverLayout::onClick(m_rootNode, "sharedOrRelive",
                            [this](eng::Ref* sender) { gameRelive(sender); });
    GameOverLayout::onClick(m_rootNode, "again",
                            [this](eng::Ref* sender) { againCallback(sender); });
}

void LoseLayer::showRelive() {
    const int free = UserDataManager::getUserFreeRelive();
    // Set before the button is looked up, so getReviveKind is right even if the layout has no such
    // button.
    m_freeRevive = free > 0;
    eng::Node* button = ScreenAdaptation::seekNodeByName(m_rootNode, "sharedOrRelive");
    if (button == nullptr) return;
    if (auto* icon = dynamic_cast<eng::Sprite*>(button->getChildByName("icon"))) {
        icon->setSpriteFrame(m_freeRevive ? "btn_revivefree.png" : "btn_revivediamond.png");
    }
    if (auto* number = dynamic_cast<eng::ui::TextBMFont*>(button->getChildByName("num"))) {
        number->setString(std::to_string(m_freeRevive ? free : kRelivePrice));
    }
}

// Checks, then payment, then the revival. A free revival is used up before diamonds are asked for,
// and the screen closes only after one of them was accepted.
void LoseLayer::gameRelive(eng::Ref*) {
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    GameScene* scene = findScene();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // One revival per battle: the scene knows whether this battle was revived already, even
    // when this is the defeat screen of a second defeat.
    if (m_isRelived || scene == nullptr || scene->isRelived()) {
        if (running != nullptr) running->addChild(TipsMessage::create(kToastRevivedOnce, 0), 30);
        return;
    }
    if (UserDataManager::getUserFreeRelive() > 0) {
        UserDataManager::setUserFreeRelive(-1);
    } else if (!UserDataManager::setUserDiamond(-kRelivePrice, true)) {
        // Nothing has been marked as revived at this point, so the player can close the prompt and
        // press the button again.
        HintWindow* prompt = HintWindow::create(0, HintWindow::CountDownType_NoDiamond,
                                                HintWindow::kPictureNoDiamond, 20);
        if (prompt != nullptr && running != nullptr) running->addChild(prompt, 20);
        return;
    }
    m_isRelived = true;
    // The battle stays stopped while the revival plays, however it was paid for.
    scene->setGameScenePause();
    // Added to the scene and not to this layer, since the next line removes this layer and its
    // children would go with it.
    if (GameRelive* relive = GameRelive::create()) scene->addChild(relive, 15);
    removeColorLayerAndSelf();
}

void LoseLayer::againCallback(eng::Ref*) {
    if (m_leaving) return;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    GameScene* scene = findScene();
    // Arena and endless battles go back to the mode menu. Stages and boss battles, and the case
    // without a battle scene, go to the map.
    const bool toModes =
        scene != nullptr && (scene->isArena() || scene->getCopyId() == 0) && !scene->isBoss();
    // Blocks a second press, which would otherwise build and switch to another menu while this one
    // is on its way.
    m_leaving = true;
    if (MainScene* menu =
            MainScene::create(toModes ? layerMode_SelectMode : layerMode_SelectMap, 0)) {
        eng::Director::getInstance()->replaceScene(menu);
    }
}
