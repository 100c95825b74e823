// The hazards: the stage's set-up on a deal (wood, ice, the mysterious gem, viruses again), ice,
// wood and the grey-out by monsters, and the stone rows of a mineral stage.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardArt.h"
#include "game/content/DataPool.h"

#include <algorithm>
#include <cstdlib>  // lrand48, the game's one random source

namespace {

// Puts ice, wood, viruses, the mysterious gem and the grey-out on the grid, and pushes stone rows
// in from below. Ice belongs to a slot, not to a gem: its picture lies in m_iceSprites under the
// slot number and the model records the same slot, so both have to change together. Wood and
// stones are gems of their own type. The wood spell and the flying ice shard take effect after a
// delay and check their target again at that moment. A pushed stone row ends in the ordinary fall,
// whose end runs the next chain step.
constexpr float kIceSlideSec = 0.3f;
constexpr float kIceFrameSec = 0.1f;
constexpr float kIceFreezeDelaySec = 0.8f;
constexpr float kIceFlightSec = 0.3f;
constexpr float kWoodSpellSec = 1.5f;
constexpr float kGraySec = 5.0f;

}  // namespace

int BoardLayer::drawStageSlot(bool allowIce) const {
    // A visible slot holding an ordinary gem (and, for ice, no ice yet); the draw repeats
    // until one is found, so the caller makes sure one exists.
    for (;;) {
        // Integer halving sends two neighbouring draws to one slot: 14 and 15 both give slot 7.
        // The result therefore stays below half of kSlots.
        const int slot = static_cast<int>(lrand48() % BoardModel::kSlots) / 2;
        const GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr || gem->type > ELE_GOLD) continue;
        if (!allowIce && indexHadIceSprite(slot)) continue;
        return slot;
    }
}

// Lays ice on a slot for the stage set-up. The picture starts seven rows higher and slides down,
// but the slot counts as frozen at once, so the next drawStageSlot(false) already passes it by.
void BoardLayer::addIcePicture(int slot) {
    const int row = slot / BoardModel::kColumns;
    const int col = slot % BoardModel::kColumns;
    eng::Sprite* ice = BoardArt::createSprite("gem_ice.png");
    // A picture without a size would have an empty bounding box, and the listener added below
    // would then take no touches. One cell is the fallback.
    if (ice->getContentSize().width <= 0.0f) ice->setContentSize(eng::Size(kCellSize, kCellSize));
    ice->setPosition(getGemPosition(row + 7, col));
    addChild(ice, 100);
    ice->runAction(
        eng::EaseSineOut::create(eng::MoveTo::create(kIceSlideSec, getGemPosition(row, col))));
    addIceListener(ice);
    m_iceSprites[slot] = ice;
    m_model.addIce(slot);
    reportHazard(BoardHazardEvent::Kind::kIce, row, col, 0, true);
}

void BoardLayer::placeVirusesAgain(int count) {
    if (count <= 0) return;
    // Gems that kept their virus through the deal (stones of a mineral stage) start clean:
    // the count decides how many carry it now.
    const GemStateList survivors = m_model.virusGems;
    // The loop walks a copy of the list, so a cure that takes its gem out of virusGems cannot
    // disturb the iteration.
    for (GemState* state : survivors) cureGem(gemAt(state));
    for (GemState* state : m_model.drawVirusGems(count)) infectGem(gemAt(state));
    if (!m_model.virusGems.empty()) m_model.virusActive = true;
}

// Sets up the hazard of the stage on a freshly dealt grid. The type picks one of wood (1), ice (2)
// or the mysterious gem (3), while ice that is already lying slides in again under any known type,
// 0 included.
void BoardLayer::placeStageHazards() {
    if (m_stageData.type < 0 || m_stageData.type > 3) {
        eng::log("BoardLayer: stage %d has hazard type %d (0 to 3 are known); none is placed",
                 m_stageData.id, m_stageData.type);
        return;
    }
    if (m_stageData.amount < 0) {
        eng::log("BoardLayer: stage %d has a hazard amount of %d; counted as 0", m_stageData.id,
                 m_stageData.amount);
        m_stageData.amount = 0;
    }
    // Both counts are taken before anything is placed and serve as upper limits for the draws
    // below, since drawStageSlot repeats until it finds a fitting slot.
    int ordinary = 0, ordinaryWithoutIce = 0;
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        const GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr || gem->type > ELE_GOLD) continue;
        ++ordinary;
        if (!indexHadIceSprite(slot)) ++ordinaryWithoutIce;
    }
    if (m_stageData.type == 1) {
        // A wood count held by the model goes before the stage's amount. With no count held, an
        // amount of 12 and 9 ordinary gems, the clamp gives 9, and that is what the model keeps.
        int count = m_model.woodCount > 0 ? m_model.woodCount : m_stageData.amount;
        // More wood than ordinary gems could never be placed: the draw would not end.
        count = std::clamp(count, 0, ordinary);
        m_model.woodCount = count;
        for (int i = 0; i < count; ++i) {
            // Ice does not rule a slot out here, so wood may come to lie under it. Replacing the
            // gem makes the slot unfit for the next draw, which is why the number of ordinary gems
            // is enough as a limit.
            const int slot = drawStageSlot(true);
            const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
            takeOffBoard(safeGetCell(slot));
            if (createBlock(row, col, row, false, ELE_WOOD) != nullptr) {
                reportHazard(BoardHazardEvent::Kind::kWood, row, col, ELE_WOOD, true);
            }
        }
    }
    if (m_stageData.type == 2 || !m_iceSprites.empty()) {
        if (!m_iceSprites.empty()) {
            // Ice from before the deal keeps its slots. Only the slide is played again: the model
            // already knows these slots, so nothing is added or reported a second time. Running
            // actions are stopped first, or an older slide would pull at the same position.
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
        // Adding one row's width skips row 0, the bottom row, so the draw covers the 36 slots that
        // follow it.
        const int slot = static_cast<int>(lrand48() % 36) + BoardModel::kColumns;
        const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
        takeOffBoard(safeGetCell(slot));
        if (createBlock(row, col, row, false, ELE_MYSTERIOUS) != nullptr) ++m_mysteriousCount;
    }
}

// ---- ice by monsters -----------------------------------------------------------------------

void BoardLayer::addIceListener(eng::Node* ice) {
    // The ice takes every touch that begins on it.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Swallowing keeps a touch on the ice from reaching the gem beneath it, so a frozen gem cannot
    // be picked up by hand.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [ice](eng::Touch* touch, eng::Event*) {
        // The bounding box is measured in the parent's coordinates, so the touch is converted by
        // the parent and not by the ice itself.
        const eng::Vec2 point = ice->getParent()->convertToNodeSpace(touch->getLocation());
        return ice->getBoundingBox().containsPoint(point);
    };
    ice->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, ice);
}

// Has the hint worked out again after the grid changed under it. When none is shown it does
// nothing, so a hazard cannot make a hint appear early.
void BoardLayer::refreshShownHint() {
    if (!m_hintShown) return;
    hideHint();
    showHint();
}

// Freezes the slots that iceRowSlots gives for the row of a randomly chosen gem. Slots, model and
// reports change at once; the pictures follow, with the freezing after 0.8 s and the wall of ice
// after 1.0 s. Without a candidate nothing happens, which also keeps the modulo below from
// dividing by zero.
void BoardLayer::addIceSprite() {
    const GemStateList candidates = m_model.iceCandidates();
    if (candidates.empty()) return;
    const GemState* chosen = candidates[lrand48() % candidates.size()];
    lrand48();  // a second draw belongs to the skill's choice and is not used
    eng::Vec2 lastPosition;
    for (int slot : m_model.iceRowSlots(chosen->row)) {
        const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
        eng::Sprite* ice = eng::Sprite::create();
        // The sprite starts without a picture, so its size is set by hand. The touch box then
        // covers the whole cell before the first frame is shown.
        ice->setContentSize(eng::Size(kCellSize, kCellSize));
        ice->setPosition(getGemPosition(row, col));
        addChild(ice, 100, slot);
        const auto frames =
            BoardArt::frameNames("ice_transformation0%d.png", "ice_transformation%d.png", 0, 10);
        eng::FiniteTimeAction* freeze = eng::DelayTime::create(0.0f);
        if (eng::Animation* animation = BoardArt::createAnimation(frames, kIceFrameSec)) {
            freeze = eng::Animate::create(animation);
        }
        ice->runAction(
            eng::Sequence::create(eng::DelayTime::create(kIceFreezeDelaySec), freeze, nullptr));
        addIceListener(ice);
        m_iceSprites[slot] = ice;
        m_model.addIce(slot);
        reportHazard(BoardHazardEvent::Kind::kIce, row, col, 0, true);
        lastPosition = getGemPosition(row, col);
    }
    // The wall of ice closing over the row.
    eng::Sprite* effect = BoardArt::createSprite("ice_wall1_11.png");
    effect->setPosition(getBgSize().width / 2, lastPosition.y);
    effect->setVisible(false);
    addChild(effect, 101);
    // Stands in when the animation cannot be built. Frames 11 to 18 are 8 pictures of 0.1 s, so
    // either way the effect lasts 0.8 s before it removes itself.
    eng::FiniteTimeAction* play = eng::DelayTime::create(kIceFrameSec * 8);
    if (eng::Animation* animation = BoardArt::createAnimation(
            BoardArt::frameNames("ice_wall1_%d.png", "ice_wall1_%d.png", 11, 18), kIceFrameSec)) {
        play = eng::Animate::create(animation);
    }
    effect->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::Show::create(), play,
                                            eng::RemoveSelf::create(), nullptr));
    // Comes after the loop so that the new hint is worked out with the whole row frozen.
    refreshShownHint();
}

// Sends one shard of ice from a world position to a random candidate. The slot freezes only when
// the flight of 0.3 s is over, and only if the same gem is still there in a state that can be
// frozen.
void BoardLayer::addIceSpriteRandOne(const eng::Vec2& startWorld) {
    const GemStateList candidates = m_model.iceCandidates();
    if (candidates.empty()) return;
    const GemState* chosen = candidates[lrand48() % candidates.size()];
    const int slot = getGemIndex(chosen->row, chosen->col);
    refreshShownHint();
    // The shard flies on the running scene: it starts at the monster, outside the board's clip.
    eng::Node* sky = eng::Director::getInstance()->getRunningScene();
    if (sky == nullptr) sky = this;
    eng::Sprite* shard = BoardArt::createSprite("negative_wizard1.png");
    shard->setScale(2.0f);
    shard->setPosition(sky->convertToNodeSpace(startWorld));
    sky->addChild(shard, 500);
    // Goes from board to world to sky coordinates, because the shard is a child of the scene while
    // the cell position is measured on the board.
    const eng::Vec2 goal =
        sky->convertToNodeSpace(convertToWorldSpace(getGemPosition(chosen->row, chosen->col)));
    // The reference keeps the gem alive during the flight, so the comparison at landing cannot
    // meet a new gem at a reused address.
    eng::RefPtr<GemCellEx> target = safeGetCell(slot);
    // The flight is an action of the board, so the board is not settled while ice is on its
    // way; the shard itself only shows it.
    shard->runAction(
        eng::Sequence::create(eng::EaseSineIn::create(eng::MoveTo::create(kIceFlightSec, goal)),
                              eng::RemoveSelf::create(), nullptr));
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kIceFlightSec), eng::CallFunc::create([this, slot, target]() {
            GemCellEx* gem = safeGetCell(slot);
            // Another gem in the slot, a gem marked for removal or one that is no longer ordinary
            // lets the shard go without effect.
            if (gem == nullptr || gem != target.get() || gem->marked || gem->type > ELE_GOLD)
                return;
            if (indexHadIceSprite(slot)) return;  // frozen meanwhile: no second picture
            eng::Sprite* ice = BoardArt::createSprite("gem_ice.png");
            if (ice->getContentSize().width <= 0.0f)
                ice->setContentSize(eng::Size(kCellSize, kCellSize));
            ice->setPosition(getGemPosition(gem->row, gem->col));
            addChild(ice, 100, slot);
            addIceListener(ice);
            m_iceSprites[slot] = ice;
            m_model.addIce(slot);
            reportHazard(BoardHazardEvent::Kind::kIce, gem->row, gem->col, 0, true);
        }),
        nullptr));
}

// Infects one given cell of the visible rows. The virus becomes active only when infectGem
// confirms that the gem took it.
void BoardLayer::putVirus(int row, int col) {
    if (row < 0 || row >= BoardModel::kVisibleRows) return;
    GemCellEx* gem = safeGetCell(row, col);
    if (gem != nullptr && infectGem(gem)) m_model.virusActive = true;
}

// Sets or clears the ice of one given slot without any animation. Asking for ice that is already
// there changes nothing. Placing ice here sends no hazard report, while clearing goes through
// removeIceAt, which does.
void BoardLayer::putIce(int row, int col, bool on) {
    if (row < 0 || row >= BoardModel::kVisibleRows || col < 0 || col >= BoardModel::kColumns) {
        return;
    }
    const int slot = getGemIndex(row, col);
    if (!on) {
        removeIceAt(slot);
        return;
    }
    if (indexHadIceSprite(slot)) return;
    eng::Sprite* ice = BoardArt::createSprite("gem_ice.png");
    if (ice->getContentSize().width <= 0.0f) ice->setContentSize(eng::Size(kCellSize, kCellSize));
    ice->setPosition(getGemPosition(row, col));
    addChild(ice, 100, slot);
    addIceListener(ice);
    m_iceSprites[slot] = ice;
    m_model.addIce(slot);
}

// Takes picture, map entry and model entry away together. A slot without ice is left as it is and
// gives no report, so the removal code can call this for every gem that leaves.
void BoardLayer::removeIceAt(int slot) {
    auto ice = m_iceSprites.find(slot);
    if (ice == m_iceSprites.end()) return;
    ice->second->removeFromParent();
    m_iceSprites.erase(ice);
    m_model.removeIce(slot);
    reportHazard(BoardHazardEvent::Kind::kIce, slot / BoardModel::kColumns,
                 slot % BoardModel::kColumns, 0, false);
}

// ---- wood by monsters ----------------------------------------------------------------------

void BoardLayer::addWoodGemcell(int& slot) {
    // Works in two calls that share slot. A negative slot only draws a target and stores its
    // index, with the board unchanged; the second call, with that index, turns the row to wood. If
    // there is no candidate, slot stays negative.
    if (slot < 0) {
        const GemStateList candidates = m_model.woodCandidates();
        if (!candidates.empty()) {
            const GemState* gem = candidates[lrand48() % candidates.size()];
            slot = getGemIndex(gem->row, gem->col);
        }
        return;
    }
    const GemCellEx* chosen = safeGetCell(slot);
    if (chosen == nullptr || slot >= BoardModel::kVisibleSlots) return;
    for (int col = 0; col < BoardModel::kColumns; ++col) {
        // Each cell of the row is judged on its own, so special gems, marked gems and cells that
        // are not ordinary stay as they are.
        GemCellEx* gem = safeGetCell(chosen->row, col);
        if (gem == nullptr || gem->marked || gem->modifier != MODIFIER_NONE ||
            gem->type > ELE_GOLD) {
            continue;
        }
        turnToWood(gem);
    }
    if (m_hintShown) {
        m_hintTicks = 0;
        hideHint();
    }
}

eng::Vec2 BoardLayer::addRandWoodGem(int& slot) {
    // The same two calls as addWoodGemcell, but for a single gem. The first also returns the
    // target's world position. ZERO comes back both when there is no candidate and after the
    // second call, so slot tells whether a target was found, not the position.
    if (slot < 0) {
        const GemStateList candidates = m_model.woodCandidates();
        if (candidates.empty()) return eng::Vec2::ZERO;
        const GemState* gem = candidates[lrand48() % candidates.size()];
        slot = getGemIndex(gem->row, gem->col);
        return convertToWorldSpace(getGemPosition(gem->row, gem->col));
    }
    GemCellEx* gem = safeGetCell(slot);
    // Time has passed since the draw, so the gem now in the slot must meet the conditions again
    // before it is turned.
    if (gem != nullptr && slot < BoardModel::kVisibleSlots && !gem->marked &&
        gem->modifier == MODIFIER_NONE && gem->type <= ELE_GOLD) {
        turnToWood(gem);
    }
    return eng::Vec2::ZERO;
}

void BoardLayer::turnToWood(GemCellEx* gem) {
    // The callback runs when the spell ends, perhaps after the gem has left the grid. The
    // reference keeps it alive until then, and the cell comparison drops the report for a gem that
    // is gone.
    eng::RefPtr<GemCellEx> keep = gem;
    gem->turnToWoodAction([this, keep]() {
        if (safeGetCell(keep->row, keep->col) != keep.get()) return;
        reportHazard(BoardHazardEvent::Kind::kWood, keep->row, keep->col, ELE_WOOD, true);
        refreshShownHint();
    });
    // The spell is timed by the board too, so the board settles only after it.
    runAction(eng::DelayTime::create(kWoodSpellSec));
}

// ---- grey-out ------------------------------------------------------------------------------

void BoardLayer::addGaryImageToGem() {
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        GemCellEx* gem = safeGetCell(slot);
        if (gem != nullptr && !gem->marked) gem->addGrayImage();
    }
    // Reported only on the change from off to on, so this test has to come before the flag is set.
    // A second blinding during the first prolongs it without a new report.
    if (!m_model.grayActive) reportHazard(BoardHazardEvent::Kind::kGray, 0, 0, 0, true);
    m_model.grayActive = true;
    // A second blinding starts the 5 s again.
    unschedule("removeGrayImageFromGem");
    scheduleOnce([this](float) { removeGrayImageFromGem(); }, kGraySec, "removeGrayImageFromGem");
}

void BoardLayer::removeGrayImageFromGem() {
    // Every gem of the layer, so no grey copy outlives the grey-out on a gem that was falling
    // or marked at that moment.
    for (eng::Node* child : getChildren()) {
        if (auto* gem = dynamic_cast<GemCellEx*>(child)) gem->removeGrayImage();
    }
    // A call while no grey-out is active clears leftover pictures but sends no report.
    if (m_model.grayActive) reportHazard(BoardHazardEvent::Kind::kGray, 0, 0, 0, false);
    m_model.grayActive = false;
}

// During a grey-out, a swap that bounces back costs the wall the skillAtk of monster record 22. No
// monster is passed along, hence the null.
void BoardLayer::strikeWallForBouncedSwap() {
    if (!m_model.grayActive || m_scene == nullptr) return;
    const int damage = DataPool::getInstance()->m_configMonster.getConfigMonsterData(22).skillAtk;
    m_scene->onMonsterAttackWall(nullptr, damage, true);
}

// ---- minerals ------------------------------------------------------------------------------

GemCellEx* BoardLayer::createMineralBlock(int row, int col, int startRow, bool push) {
    if (!cellInBoard(row, col)) return nullptr;
    GemCellEx* stone = GemCellEx::create(generateGemCellMineralType(), kCellSize);
    if (stone == nullptr) return nullptr;
    // The picture starts at startRow while the cell is row. With startRow -1 and row 0 the stone
    // waits one row below the board, and the following fall moves it up into place.
    stone->setPosition(getGemPosition(startRow, col));
    addChild(stone);
    if (push) {
        setCell(row, col, stone, true);
    } else {
        setCell(row, col, stone);
    }
    m_allGems.emplace_back(stone);
    return stone;
}

void BoardLayer::setCell(int row, int col, GemCellEx* gem, bool push) {
    // Only a push into row 0 shifts a column; every other case is a plain placement.
    if (!push || row != 0) {
        setCell(row, col, gem);
        return;
    }
    // The gem pushed out of the top row leaves without a report; a stone ends nothing there.
    takeOffBoard(safeGetCell(BoardModel::kVisibleRows - 1, col));
    // Holes below the top row are filled before the shift, so the column moves up without gaps.
    // The top cell was emptied just above and receives the gem from the row beneath.
    for (int r = 0; r < BoardModel::kVisibleRows - 1; ++r) {
        if (safeGetCell(r, col) != nullptr) continue;
        if (GemCellEx* filler = createBlock(r, col, r, false, ELE_NONE)) {
            filler->setPosition(getGemPosition(r, col));
        }
    }
    m_model.pushColumn(col, gem);
}

// The model decides when a stone row is due and is told about a running chain and waiting quick
// combos. Touches are locked here and released in cbGemMoveActionCallback, when the fall after the
// push has ended.
void BoardLayer::updateMineral(float dtSec) {
    const BoardModel::MineralStep step =
        m_model.updateMineral(dtSec, isChainRunning(), m_quickCombosLeft > 0);
    if (step == BoardModel::MineralStep::kLock) m_touchLocked = true;
    if (step == BoardModel::MineralStep::kPush) {
        m_touchLocked = true;
        boardAddMineral();
    }
}

void BoardLayer::boardAddMineral() {
    m_hintTicks = 0;
    hideHint();
    reportHazard(BoardHazardEvent::Kind::kPush, 0, 0, 0, true);
    // All columns are pushed before the one call to shuffleAllDown. That gives a single fall with
    // a single end callback, and so one chain step for the whole row.
    for (int col = 0; col < BoardModel::kColumns; ++col) createMineralBlock(0, col, -1, true);
    shuffleAllDown();
}
