// The hint, the periodic update and the settled test.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "game/board/BoardArt.h"

namespace {

// Tags the pulse action; the marker node itself carries GemCellEx::kHintTag.
constexpr int kHintPulseTag = 260;

void removeChildTagged(eng::Node* node, int tag) {
    if (eng::Node* child = node->getChildByTag(tag)) child->removeFromParent();
}

}  // namespace

// Skips a null or already marked gem, so showHint can pass on whatever safeGetCell returns.
void BoardLayer::addHintMarker(GemCellEx* gem) {
    if (gem == nullptr || gem->getChildByTag(GemCellEx::kHintTag) != nullptr) return;
    eng::Sprite* marker = BoardArt::createSprite("hinit.png");
    marker->setPosition(gem->getContentSize().width / 2, gem->getContentSize().height / 2);
    gem->addChild(marker, 50, GemCellEx::kHintTag);
    // One pulse takes 0.4 s and repeats until the marker is removed. It runs on the marker, not on
    // the gem or the board, so isSettled does not see it.
    auto* pulse = eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.2f, 0.8f), eng::ScaleTo::create(0.2f, 1.0f), nullptr));
    pulse->setTag(kHintPulseTag);
    marker->runAction(pulse);
    m_hintGems.emplace_back(gem);
}

void BoardLayer::showHint() {
    // Set even when no move is found below, which keeps update() from restarting the tick count.
    m_hintShown = true;
    int index = -1;
    if (!hasPossibleCombos(index)) return;
    addHintMarker(safeGetCell(index));
    if (m_model.partnerHintEnabled) {
        addHintMarker(safeGetCell(m_model.hintPartnerA));
        addHintMarker(safeGetCell(m_model.hintPartnerB));
    }
}

void BoardLayer::hideHint() {
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        if (GemCellEx* gem = safeGetCell(slot)) removeChildTagged(gem, GemCellEx::kHintTag);
    }
    // Second pass for hinted gems that no longer sit in a visible slot.
    for (auto& gem : m_hintGems) removeChildTagged(gem.get(), GemCellEx::kHintTag);
    m_hintGems.clear();
    m_model.partnerHintEnabled = true;
    m_hintShown = false;
}

void BoardLayer::update(float dtSec) {
    if (m_isMineral && !m_isArena) updateMineral(dtSec);
    if (m_isArena) quickCombo(1);
    spreadOnClock();
    if (m_scene != nullptr && m_scene->isBattleClockRunning() && !m_busy) {
        ++m_hintTicks;
        // The third idle tick shows the hint. If it is hidden later without a tick reset, say at
        // tick 5, the next update sets the count to 0 and three more ticks bring it back.
        if (m_hintTicks == 3) {
            showHint();
        } else if (!m_hintShown && m_hintTicks > 3) {
            m_hintTicks = 0;
        }
    }
    if (m_quickCombosLeft > 0 && !m_busy) quickCombo(m_quickCombosLeft);
    // A moving count means a chain runs; the settled step ends the count (endComboCount).
    if (m_model.comboCount != m_lastComboCount && m_scene != nullptr) {
        m_scene->stopQuickBtnAction();
    }
    m_lastComboCount = m_model.comboCount;
}

// Counts of 3 and 4 grade as good, 5 and 6 as great, 7 and up as perfect; 2 passes STAUT_NONE, and
// 0 or 1 shows nothing.
void BoardLayer::endComboCount() {
    const int combo = m_model.comboCount;
    if (combo > 1) {
        const comboStaut grade = combo > 6   ? STAUT_PERFECT
                                 : combo > 4 ? STAUT_GREAT
                                 : combo > 2 ? STAUT_GOOD
                                             : STAUT_NONE;
        addComboImage(grade);
        if (m_scene != nullptr) m_scene->stopQuickBtnAction();
    }
    m_model.comboCount = 0;
    // Cleared together with comboCount so that update() does not take the reset for a moving
    // count.
    m_lastComboCount = 0;
}

// Asks more than isChainRunning: an action on the board itself, such as the delay of a skill or a
// virus spread, also counts as unsettled, as does a gem still falling, swapping or bouncing.
bool BoardLayer::isSettled() const {
    if (isChainRunning()) return false;
    if (getNumberOfRunningActions() > 0) return false;
    for (int slot = 0; slot < BoardModel::kSlots; ++slot) {
        const GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr) continue;
        if (gem->getActionByTag(GemCellEx::kFallTag) || gem->getActionByTag(GemCellEx::kSwapTag) ||
            gem->getActionByTag(GemCellEx::kBounceTag)) {
            return false;
        }
    }
    return true;
}
