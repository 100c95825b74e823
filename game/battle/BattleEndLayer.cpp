/*
 * Covers a finished battle with a dark layer that shows the result and waits for a tap. The layer
 * takes the touches itself, and the end of a touch replaces the whole scene with a new MainScene
 * on its title layer.
 */
#include "game/battle/BattleEndLayer.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "game/app/MainScene.h"

#include <string>

BattleEndLayer* BattleEndLayer::create(bool won, int stars, int score) {
    auto* layer = new BattleEndLayer();
    if (!layer->initWithResult(won, stars, score)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The result line differs by outcome: a win with 3 stars and 1200 points reads "***   score 1200",
// a defeat reads "score 1200". The stars are not shown after a defeat.
bool BattleEndLayer::initWithResult(bool won, int stars, int score) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, 170}, visible.width, visible.height)) return false;
    m_won = won;
    auto* title = eng::Label::createWithSystemFont(won ? "VICTORY" : "DEFEAT", "Arial", 80);
    title->setTextColor(won ? eng::Color4B{255, 226, 122, 255} : eng::Color4B{255, 120, 110, 255});
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(0.5f * visible.width, 0.62f * visible.height);
    addChild(title);
    std::string line = "score " + std::to_string(score);
    if (won) line = std::string(static_cast<size_t>(stars), '*') + "   " + line;
    auto* detail = eng::Label::createWithSystemFont(line, "Arial", 40);
    detail->setAnchorPoint({0.5f, 0.5f});
    detail->setPosition(0.5f * visible.width, 0.47f * visible.height);
    addChild(detail);
    auto* hint = eng::Label::createWithSystemFont("tap to return to the title", "Arial", 26);
    hint->setAnchorPoint({0.5f, 0.5f});
    hint->setPosition(0.5f * visible.width, 0.3f * visible.height);
    addChild(hint);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch. Without it the listener would not receive the matching end,
    // which is what leaves the screen.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { returnToTitle(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void BattleEndLayer::returnToTitle() {
    // The layer can still receive taps until the scene change has happened, so the flag keeps a
    // second tap from making another title scene.
    if (m_leaving) return;
    m_leaving = true;
    if (MainScene* title = MainScene::create(layerMode_Start, 0)) {
        eng::Director::getInstance()->replaceScene(title);
    }
}
