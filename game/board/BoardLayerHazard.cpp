// The stage's hazards laid on a fresh deal: wood, ice and the mysterious gem.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "game/board/BoardArt.h"

#include <algorithm>
#include <cstdlib>  // lrand48, the game's one random source

namespace {

constexpr float kIceSlideSec = 0.3f;

}  // namespace

int BoardLayer::drawStageSlot(bool allowIce) const {
    // A visible slot holding an ordinary gem (and, for ice, no ice yet); the draw repeats
    // until one is found, so the caller makes sure one exists.
    for (;;) {
        const int slot = static_cast<int>(lrand48() % BoardModel::kSlots) / 2;
        const GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr || gem->type > ELE_GOLD) continue;
        if (!allowIce && indexHadIceSprite(slot)) continue;
        return slot;
    }
}

void BoardLayer::addIcePicture(int slot) {
    const int row = slot / BoardModel::kColumns;
    const int col = slot % BoardModel::kColumns;
    eng::Sprite* ice = BoardArt::createSprite("gem_ice.png");
    if (ice->getContentSize().width <= 0.0f) ice->setContentSize(eng::Size(kCellSize, kCellSize));
    ice->setPosition(getGemPosition(row + 7, col));
    addChild(ice, 100);
    ice->runAction(
        eng::EaseSineOut::create(eng::MoveTo::create(kIceSlideSec, getGemPosition(row, col))));
    // The ice takes every touch that begins on it.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [ice](eng::Touch* touch, eng::Event*) {
        const eng::Vec2 point = ice->getParent()->convertToNodeSpace(touch->getLocation());
        return ice->getBoundingBox().containsPoint(point);
    };
    ice->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, ice);
    m_iceSprites[slot] = ice;
    m_model.addIce(slot);
}

void BoardLayer::placeStageHazards() {
    int ordinary = 0, ordinaryWithoutIce = 0;
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        const GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr || gem->type > ELE_GOLD) continue;
        ++ordinary;
        if (!indexHadIceSprite(slot)) ++ordinaryWithoutIce;
    }
    if (m_stageData.type == 1) {
        int count = m_model.woodCount > 0 ? m_model.woodCount : m_stageData.amount;
        // More wood than ordinary gems could never be placed: the draw would not end.
        count = std::clamp(count, 0, ordinary);
        m_model.woodCount = count;
        for (int i = 0; i < count; ++i) {
            const int slot = drawStageSlot(true);
            const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
            takeOffBoard(safeGetCell(slot));
            createBlock(row, col, row, false, ELE_WOOD);
        }
    }
    if (m_stageData.type == 2 || !m_iceSprites.empty()) {
        if (!m_iceSprites.empty()) {
            for (auto& [slot, ice] : m_iceSprites) {
                const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
                ice->stopAllActions();
                ice->setPosition(getGemPosition(row + 7, col));
                ice->runAction(eng::EaseSineOut::create(
                    eng::MoveTo::create(kIceSlideSec, getGemPosition(row, col))));
            }
        } else {
            const int count = std::clamp(m_stageData.amount, 0, ordinaryWithoutIce);
            for (int i = 0; i < count; ++i) addIcePicture(drawStageSlot(false));
        }
    }
    if (m_stageData.type == 3) {
        const int slot = static_cast<int>(lrand48() % 36) + BoardModel::kColumns;
        const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
        takeOffBoard(safeGetCell(slot));
        if (createBlock(row, col, row, false, ELE_MYSTERIOUS) != nullptr) ++m_mysteriousCount;
    }
}
