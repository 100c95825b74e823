/*
 * Builds the closing screen for one of three modes. create runs init, which registers the sprite
 * sheet, stores the kind and the arena result and then calls start; start loads the layout, shows
 * the panel that matches the kind, fills it and wires the button. Filling a panel is more than
 * display: the endless branch stores and commits a new best score, and the gold miner branch
 * reports bonuses and raises a stored counter. The gold miner's figures arrive through two
 * file-level variables, so they have to be set before create.
 */
#include "game/battle/OnOver.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameOverLayout.h"
#include "game/battle/GameScene.h"
#include "game/host/MobClickCpp.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <string>

namespace {
// These two outlive the screens and keep their last values until setGoldMinerResult is called
// again.
int s_goldMinerGold = 0;
int s_goldMinerDiamonds = 0;
}  // namespace

void OnOver::setGoldMinerResult(int gold, int diamonds) {
    s_goldMinerGold = gold;
    s_goldMinerDiamonds = diamonds;
}

OnOver* OnOver::create(overView kind, bool arenaWon) {
    auto* layer = new OnOver();
    if (!layer->init(kind, arenaWon)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

OnOver::~OnOver() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
}

bool OnOver::init(overView kind, bool arenaWon) {
    // Registered before start, because the layout and the frame swaps in showArena look pictures
    // up by name. It also precedes the early return, so the destructor's removal has a matching
    // load even when init fails.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, "OnOver.png");
    if (!CommonActionLayer::init()) return false;
    setName("OnOver");
    m_kind = kind;
    m_arenaWon = arenaWon;
    start();
    return true;
}

void OnOver::setText(const char* name, const std::string& text) {
    auto* label =
        dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(m_rootNode, name));
    // A missing node and a node of another type both end here, as the cast gives null for either.
    if (label == nullptr) {
        eng::log("OnOver.csb: no text '%s'", name);
        return;
    }
    label->setString(text);
}

void OnOver::start() {
    m_rootNode = ScreenAdaptation::createCsbNode("OnOver.csb", false);
    // Without the layout init still succeeds, but no panel is filled, nothing is stored or
    // reported and no button is wired.
    if (m_rootNode == nullptr) return;
    addChild(m_rootNode, 0, "rootNode");
    static const char* const kPanels[] = {"goldMiner", "darkCave", "arena"};
    // The order of kPanels has to follow the values of overView: kind 2 shows the third name,
    // "arena", and hides the other two.
    for (int i = 0; i < 3; ++i) GameOverLayout::show(m_rootNode, kPanels[i], i == m_kind);
    switch (m_kind) {
        case overView_GoldMiner:
            showGoldMiner();
            break;
        case overView_DarkCave:
            showDarkCave();
            break;
        case overView_Arena:
            showArena();
            break;
    }
    GameOverLayout::onClick(m_rootNode, "sure", [this](eng::Ref* sender) { sureCallback(sender); });
}

void OnOver::showDarkCave() {
    auto* scene = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    // If the running scene is not a GameScene the score counts as 0.
    const int score = scene != nullptr ? static_cast<int>(scene->getScore()) : 0;
    const int best = UserDataManager::getUserInfiniteScore();
    // A tie is not a new best, so equal scores store and commit nothing.
    const bool newBest = best < score;
    for (const char* name : {"newScore", "rankUp", "rankUpBg"}) {
        GameOverLayout::show(m_rootNode, name, newBest);
    }
    if (newBest) {
        setText("rankUp", std::to_string(score - best));
        UserDataManager::setUserInfiniteScore(score);
        RequestServer::commitInfiniteScore(score, false);
    }
    // best was read before the store was updated, so this shows the record as it stood. With a
    // best of 1200 and a score of 1500 the labels read 1200, 1500 and a gain of 300.
    setText("maxScore", std::to_string(best));
    setText("score", std::to_string(score));
}

void OnOver::showGoldMiner() {
    UserXmlEncryption::setUserDataBoolForKey("finishGoldeMine", true);
    setText("gold", std::to_string(s_goldMinerGold));
    setText("diamond", std::to_string(s_goldMinerDiamonds));
    if (s_goldMinerGold > 0) umeng::MobClickCpp::bonus("502", s_goldMinerGold, 1, 1);
    if (s_goldMinerDiamonds > 0) umeng::MobClickCpp::bonus("501", s_goldMinerDiamonds, 100, 1);
    // The default of 0 makes the first finished run store 1.
    UserXmlEncryption::setUserDataIntegerForKey(
        "KingOfGoldMine", UserXmlEncryption::getUserDataIntegerForKey("KingOfGoldMine", 0) + 1);
}

void OnOver::showArena() {
    // A win keeps the pictures of the layout; only a defeat swaps them.
    if (!m_arenaWon) {
        const std::pair<const char*, const char*> pictures[] = {
            {"fairy_1", "Failure_Spirit_01.png"}, {"fairy_2", "Failure_Spirit_02.png"}};
        for (const auto& [name, frame] : pictures) {
            if (auto* sprite = dynamic_cast<eng::Sprite*>(
                    ScreenAdaptation::seekNodeByName(m_rootNode, name))) {
                sprite->setSpriteFrame(frame);
            }
        }
        eng::Node* arena = ScreenAdaptation::seekNodeByName(m_rootNode, "arena");
        // The panel and its title share the name; the title is the sprite inside the panel.
        eng::Node* title = arena != nullptr ? arena->getChildByName("arena") : nullptr;
        if (auto* sprite = dynamic_cast<eng::Sprite*>(title)) {
            sprite->setSpriteFrame("TittleFightEnd_Lose.png");
            if (auto* src = dynamic_cast<eng::Sprite*>(sprite->getChildByName("src"))) {
                src->setSpriteFrame("TittleFightEnd_LoseText.png");
            }
            // The shift is relative to the current positions, so it must run just once per layout.
            // "src" is one of these children and moves too.
            for (eng::Node* child : sprite->getChildren()) {
                child->setPosition(child->getPosition() + eng::Vec2(-125.0f, -50.0f));
            }
        }
    }
    const int challengeRank = UserXmlEncryption::getUserDataIntegerForKey("challengeRank", 0);
    // With no challenge rank stored, both labels keep the layout's own text.
    if (challengeRank != 0) {
        setText("bestRank", std::to_string(UserDataManager::getUserBestArenaRank()));
        setText("nowRank",
                std::to_string(m_arenaWon ? challengeRank : UserDataManager::getUserArenaRank()));
    }
}

void OnOver::sureCallback(eng::Ref*) {
    // Further clicks are ignored, so the scene is replaced at most once per screen.
    if (m_leaving) return;
    m_leaving = true;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    if (MainScene* menu = MainScene::create(layerMode_SelectMode, 0)) {
        eng::Director::getInstance()->replaceScene(menu);
    }
}
