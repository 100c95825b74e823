// The removal chain: chain steps, settling, gravity, refill, combos and automatic moves.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/board/BoardArt.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>

namespace {

constexpr float kFallSec = 0.18f;

}  // namespace

void BoardLayer::removeAll() {
    m_hintTicks = 0;
    if (m_hintShown) hideHint();
    if (m_model.markCombo()) {
        m_busy = true;
        for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
            const GemCellEx* gem = safeGetCell(slot);
            if (gem != nullptr && gem->invincible) ++m_stats.specialsMade;
        }
        m_model.markExplosions();
        addCombo(m_cascade);
        removeCombo();
        m_model.userMove = false;
        m_cascade = false;
        return;
    }
    settle();
}

void BoardLayer::settle() {
    // The chain's count ends here, so the player's next move starts a new chain at once.
    endComboCount();
    if (m_scene != nullptr && m_scene->isGameOver()) {
        m_busy = false;
        clearSwap();
        if (m_scene->isGameWon()) {
            m_scene->gameWin(true);
        } else {
            m_scene->gameLose();
        }
        return;
    }
    releaseRemovedGems();
    const std::string fault = m_model.validate(true);
    if (!fault.empty()) eng::log("BoardLayer: inconsistent grid after a chain: %s", fault.c_str());
    if (m_scene != nullptr && m_scene->isTutorialActive() && m_tutorialStep < 14) {
        scheduleOnce([this](float) { updateNoviceGuide(0.0f); }, 2.0f, "updateNoviceGuide");
    }
    m_busy = false;
    if (m_pendingDestroySpecial || m_pendingDestroyRand > 0) {
        // A destruction asked for during the chain runs now and starts the next chain.
        const bool special = std::exchange(m_pendingDestroySpecial, false);
        const int count = std::exchange(m_pendingDestroyRand, 0);
        if (special) destoryGemSpecial();
        if (count > 0) destoryGemRand(count);
        if (!m_destroying.empty()) return;
    }
    if (m_quickCombosLeft < 1) {
        int index = -1;
        if (!hasPossibleCombos(index)) refresh(false);
    } else {
        playQuickCombo(m_quickCombosLeft);
    }
    doSceondSkill();
    m_cascade = false;
}

void BoardLayer::releaseRemovedGems() {
    for (auto& gem : m_allGems) {
        if (safeGetCell(gem->row, gem->col) != gem.get()) continue;
        gem->updateTex();
        gem->backToNormal();
    }
    // Every gem that has left the grid is detached now, whenever it was created.
    const std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        auto* gem = dynamic_cast<GemCellEx*>(child);
        if (gem == nullptr || safeGetCell(gem->row, gem->col) == gem) continue;
        if (m_selectedGem.get() == gem) m_selectedGem = nullptr;
        gem->removeFromParent();
    }
    m_allGems.clear();
}

void BoardLayer::animateFall(const GemStateList& gems, bool wholeGrid) {
    if (wholeGrid) {
        for (GemState* state : gems) {
            GemCellEx* gem = gemAt(state);
            gem->stopActionByTag(GemCellEx::kBounceTag);
            gem->stopActionByTag(GemCellEx::kSwapTag);
            gem->backToNormal();
        }
    }
    // One end-of-fall call per pass, on the last gem that moves.
    GemCellEx* last = nullptr;
    for (GemState* state : gems) {
        GemCellEx* gem = gemAt(state);
        if (gem->getPosition() != getGemPosition(gem)) last = gem;
    }
    for (GemState* state : gems) {
        GemCellEx* gem = gemAt(state);
        const eng::Vec2 cell = getGemPosition(gem);
        if (gem->getPosition() == cell) continue;
        gem->stopActionByTag(GemCellEx::kFallTag);
        eng::FiniteTimeAction* move =
            eng::EaseIn::create(eng::MoveTo::create(kFallSec, cell), 2.0f);
        if (gem == last) {
            move = eng::Sequence::create(
                move, eng::CallFunc::create([this]() { cbGemMoveActionCallback(); }), nullptr);
        }
        move->setTag(GemCellEx::kFallTag);
        gem->runAction(move);
    }
    if (last == nullptr) runAction(eng::CallFunc::create([this]() { cbGemMoveActionCallback(); }));
}

void BoardLayer::shuffleDown() {
    animateFall(m_model.shuffleDown(), false);
}

void BoardLayer::shuffleAllDown() {
    animateFall(m_model.shuffleAllDown(), true);
}

void BoardLayer::fillBoard() {
    for (const SpawnSlot& spawn : m_model.fillSlots()) {
        GemCellEx* gem = createBlock(spawn.row, spawn.col, spawn.startRow, true, ELE_NONE);
        if (gem != nullptr) gem->setPosition(getGemPosition(spawn.row, spawn.col));
    }
}

void BoardLayer::cbGemMoveActionCallback() {
    m_touchLocked = false;
    if (m_redMarkActive) onTouchRedSpriteNum4(true, true, false);
    m_cascade = true;
    m_swapping = false;
    // Read and clear first: the chain step may deal again, and that deal's own flag must hold.
    const bool suppress = std::exchange(m_suppressFirstChain, false);
    if (suppress) {
        m_cascade = false;  // a deal is no cascade: the next match is the player's
        return;
    }
    removeAll();
}

void BoardLayer::addCombo(bool cascade) {
    if (m_isArena) return;
    ++m_model.comboCount;
    if (m_scene != nullptr) m_scene->onCombo(m_model.comboCount, cascade);
}

void BoardLayer::addComboImage(comboStaut grade) {
    const char* picture = nullptr;
    switch (grade) {
        case STAUT_PERFECT:
            picture = "pertect.png";
            break;
        case STAUT_GREAT:
            picture = "great.png";
            break;
        case STAUT_GOOD:
            picture = "good.png";
            break;
        default:
            return;
    }
    const int64_t nowSec = eng::Clock::nowSec();
    const int64_t lastSec = UserXmlEncryption::getUserDataLongForKey("lastComboTime", 0);
    // A stored time ahead of the clock (the clock was set back, or the store is damaged) would
    // hold the pictures back until that time: it counts as long past.
    if (lastSec <= nowSec && nowSec - lastSec < 2) return;
    eng::Sprite* image = BoardArt::createSprite(picture);
    image->setName(picture);
    setNodePostionToMid(image, eng::Vec2(0, 100));
    addChild(image, 105);
    image->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeOut::create(0.3f),
                                           eng::RemoveSelf::create(), nullptr));
    UserXmlEncryption::setUserDataLongForKey("lastComboTime", nowSec);
}

void BoardLayer::quickCombo(int moves) {
    if (moves < 1) return;
    if (!isSettled()) {
        // One chain at a time: the move is played once the running chain (or a deal's fall)
        // has settled.
        m_quickCombosLeft = std::max(m_quickCombosLeft, moves);
        return;
    }
    playQuickCombo(moves);
}

void BoardLayer::playQuickCombo(int moves) {
    m_quickCombosLeft = m_quickCombosLeft > 0 ? m_quickCombosLeft - 1 : moves - 1;
    int index = -1, partner = -1;
    if (!m_model.hasPossibleCombos(index, partner)) {
        // Deal again; the end of the deal's fall runs the chain step that plays on.
        refresh(false);
        m_suppressFirstChain = false;
        m_busy = true;
        return;
    }
    GemCellEx* gem = safeGetCell(index);
    GemCellEx* other = safeGetCell(partner);
    if (gem->isHypercube()) m_model.userMove = true;
    m_busy = true;
    exchangeGemAction(gem, other);
}
