/*
 * Shows a stage button and decides what a tap on it does. initWithFile fixes mode and look and
 * hooks up the touch callbacks; setCopyData then supplies the stage, and until it does the button
 * counts as locked. A touch runs through began, moved and ended, which share m_beganX and m_moved.
 * A tap that passes the checks at the end opens the line-up.
 */
#include "game/modes/MapItem.h"

#include "engine/action/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/EventDispatcher.h"
#include "game/app/SoundManger.h"
#include "game/content/CopyData.h"
#include "game/modes/ModesCommon.h"
#include "game/modes/SelectFairy.h"
#include "game/player/UserDataManager.h"

#include <cmath>  // std::fabs for the sideways move of a touch

MapItem* MapItem::createWithFile(const std::string& picture, bool isMineral, bool grey) {
    auto* item = new MapItem();
    if (!item->initWithFile(picture, isMineral, grey)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MapItem::initWithFile(const std::string& picture, bool isMineral, bool grey) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
    // A picture that is not in the cache gives a sprite without a frame instead of a failure.
    if (frame != nullptr ? !initWithSpriteFrame(frame) : !init()) return false;
    m_isMineral = isMineral;
    m_grey = grey;
    m_wide = ModesCommon::isWide();
    if (grey) setColor(eng::Color3B{150, 150, 150});
    m_listener = eng::EventListenerTouchOneByOne::create();
    // Not swallowed: the page view behind the button sees the same drag and turns the page.
    m_listener->setSwallowTouches(false);
    m_listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        return onTouchBegan(touch);
    };
    m_listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) { onTouchMoved(touch); };
    m_listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { onTouchEnded(); };
    m_listener->onTouchCancelled = [this](eng::Touch*, eng::Event*) { setScale(getRestScale()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    return true;
}

void MapItem::setCopyData(CopyData* data) {
    m_copyData = data;
    // A null stage also resets the id, so no earlier id stays behind.
    m_copyId = data != nullptr ? data->getId() : 0;
}

bool MapItem::isStageLocked() const {
    if (m_copyData == nullptr) return true;
    return m_isMineral ? m_copyData->isMinerLocked() : m_copyData->isLocked();
}

int MapItem::getStageStars() const {
    return m_isMineral ? UserDataManager::getUserMinerCopyStar(m_copyId)
                       : UserDataManager::getUserCopyStar(m_copyId);
}

bool MapItem::isBossStage() const {
    return m_copyData != nullptr && m_copyData->getTexture().find("BOSS") != std::string::npos;
}

void MapItem::addChallengingarrow() {
    if (m_arrow != nullptr) return;
    auto* arrow = eng::Sprite::createWithSpriteFrameName("btnChallengingarrow.png");
    if (arrow == nullptr) return;
    arrow->setName("arrow");
    arrow->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    arrow->setPosition(getContentSize().width / 2, getContentSize().height + 4.0f);
    // The two moves cancel out (+10, then -10 points), so the arrow is back at its start every 0.6
    // seconds and does not drift.
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(0.3f, eng::Vec2(0, 10)),
                              eng::MoveBy::create(0.3f, eng::Vec2(0, -10)), nullptr)));
    addChild(arrow, 5);
    m_arrow = arrow;
}

bool MapItem::onTouchBegan(eng::Touch* touch) {
    eng::Vec2 local = convertToNodeSpace(touch->getLocation());
    eng::Size size = getContentSize();
    // A touch outside is declined before the sound, the shrinking and the reset of m_moved.
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    m_beganX = touch->getLocation().x;
    m_moved = false;
    // Nine tenths of the rest scale: 0.85 * 0.9 = 0.765 on a wide screen.
    setScale(m_wide ? 0.765f : 0.9f);
    return true;
}

void MapItem::onTouchMoved(eng::Touch* touch) {
    // The flag holds until the next touch begins: a drag of 15 points sideways and back still
    // cancels the tap.
    if (std::fabs(touch->getLocation().x - m_beganX) > kMoveLimit) m_moved = true;
}

void MapItem::onTouchEnded() {
    // Restored before the checks, so a refused tap does not leave the button shrunk.
    setScale(getRestScale());
    if (m_moved || isStageLocked()) return;
    bool boss = isBossStage();
    if (!boss && getStageStars() >= 1) {
        ModesCommon::showToast(kToastAlreadyWon, 0);
        return;
    }
    // The boss flag turns on the ranking button of the line-up; the last argument, false, marks a
    // map stage and not the boss challenge.
    SelectFairy* lineUp = SelectFairy::create(m_copyId, m_isMineral, boss, false);
    ModesCommon::addToRunningScene(lineUp, 10, "selFairy");
}
