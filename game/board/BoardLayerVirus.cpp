// Viruses: planting, spreading on the battle clock, the wall strikes, curing.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "game/board/BoardArt.h"
#include "game/board/BoardText.h"

#include <cstdio>  // snprintf for the strike label

namespace {

// Ten frames of 0.1 s make 1 s per stage; a spread has two stages, so its 2 s fit within the
// three-second interval.
constexpr float kVirusFrameSec = 0.1f;
constexpr int kVirusFrames = 10;
constexpr int kSpreadEverySec = 3;
constexpr float kStrikeLabelSec = 1.0f;

// Plays frames prefix01..prefix10 on a child of gem at its centre + (-5, 5), then removes it.
void playVirusFrames(GemCellEx* gem, const char* below10, const char* from10) {
    eng::Sprite* effect = BoardArt::createSprite(BoardArt::frameNames(below10, from10, 1, 1)[0]);
    effect->setPosition(gem->getContentSize().width / 2 - 5, gem->getContentSize().height / 2 + 5);
    const float widthPx = effect->getContentSize().width;
    // Fits the picture to the cell: an 80 px frame on a 60 px cell is scaled by 0.75. A zero width
    // is left unscaled, as it cannot be divided by.
    if (widthPx > 0.0f) effect->setScale(gem->cellSize / widthPx);
    gem->addChild(effect, 25);
    eng::FiniteTimeAction* play = eng::DelayTime::create(kVirusFrameSec * kVirusFrames);
    if (eng::Animation* animation = BoardArt::createAnimation(
            BoardArt::frameNames(below10, from10, 1, kVirusFrames), kVirusFrameSec)) {
        play = eng::Animate::create(animation);
    }
    effect->runAction(eng::Sequence::create(play, eng::RemoveSelf::create(), nullptr));
}

}  // namespace

void BoardLayer::reportHazard(BoardHazardEvent::Kind kind, int row, int col, int type, bool on) {
    if (m_scene == nullptr) return;
    BoardHazardEvent event;
    event.kind = kind;
    event.row = row;
    event.col = col;
    event.type = type;
    event.on = on;
    // Only a push also sends the top visible row, one token per column in column order.
    if (kind == BoardHazardEvent::Kind::kPush) {
        for (int c = 0; c < BoardModel::kColumns; ++c) {
            const int top = BoardModel::kVisibleRows - 1;
            event.out.push_back(BoardText::markedToken(
                safeGetCell(top, c), indexHadIceSprite(BoardModel::getGemIndex(top, c))));
        }
    }
    m_scene->onHazardEvent(event);
}

// The model decides first; if it refuses, neither sprite nor report follows. The report carries
// typeBeforeVirus, the colour from before the infection.
bool BoardLayer::infectGem(GemCellEx* gem) {
    if (!m_model.infect(gem)) return false;
    gem->addVirusSprite();
    reportHazard(BoardHazardEvent::Kind::kInfect, gem->row, gem->col, gem->typeBeforeVirus, true);
    // The hinted move may no longer hold once one of its gems is infected, so the hint is searched
    // again.
    if (m_hintShown && gem->getChildByTag(GemCellEx::kHintTag) != nullptr) {
        hideHint();
        showHint();
    }
    return true;
}

void BoardLayer::cureGem(GemCellEx* gem) {
    if (!m_model.cure(gem)) return;
    gem->removeVirusSrpite();
    // Drawn after the model's cure, so texture and report both use the type the cure left in the
    // gem.
    gem->setTextureByEleType(gem->type);
    reportHazard(BoardHazardEvent::Kind::kCure, gem->row, gem->col, gem->type, false);
}

// Works in two calls. With a negative slot it only chooses one and fills in the world position,
// infecting nothing; called again with that slot, it infects the gem. If no slot can be chosen,
// slot stays negative and position is untouched.
void BoardLayer::setVirusToGem(int& slot, eng::Vec2& position, int strength) {
    if (slot < 0) {
        slot = m_model.chooseVirusSlot();
        if (slot >= 0) {
            const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
            position = convertToWorldSpace(getGemPosition(row, col) + eng::Vec2(-5, 5));
        }
        return;
    }
    GemCellEx* gem = safeGetCell(slot);
    // The gem may have gone or been marked since the slot was chosen; the virus is then dropped
    // and virusActive stays as it was.
    if (slot >= BoardModel::kVisibleSlots || gem == nullptr || gem->marked) return;
    if (!infectGem(gem)) return;
    m_model.virusActive = true;
    m_model.virusStrength = strength;
}

// Keeps no record of the last spread, so each call during a matching second spreads again; the
// pace depends on how often update() runs.
void BoardLayer::spreadOnClock() {
    if (!m_model.virusActive || m_scene == nullptr || !m_scene->isBattleClockRunning()) return;
    const int seconds = m_scene->getGameTime();
    // Second 0 is excluded by hand, as 0 % 3 is also 0.
    if (seconds <= 0 || seconds % kSpreadEverySec != 0) return;
    addVirusSprite(false);
}

void BoardLayer::addVirusSprite(bool) {
    bool anyOrdinary = false;
    for (int slot = 0; slot < BoardModel::kVisibleSlots && !anyOrdinary; ++slot) {
        const GemCellEx* gem = safeGetCell(slot);
        anyOrdinary = gem != nullptr && gem->type < ELE_MYSTERIOUS;
    }
    if (!anyOrdinary) return;
    if (m_model.virusGems.empty()) {
        // The viruses were blown away or dealt off: one starts again at once in a random slot
        // (an empty slot that tick does nothing).
        GemCellEx* gem = safeGetCell(static_cast<int>(lrand48() % BoardModel::kVisibleSlots));
        if (gem != nullptr && !gem->marked) infectGem(gem);
        return;
    }
    // Without a target the existing viruses do not strike the wall either, because the strikes are
    // part of the spread animation.
    const int target = m_model.findSpreadTarget();
    if (target < 0) return;
    doVirusSpreadAnimation(target / BoardModel::kColumns, target % BoardModel::kColumns);
}

// Timeline: at 0 s the virus gems play their frames, at 1 s each strikes the wall and the target
// starts its own frames, at 2 s the target is infected.
void BoardLayer::doVirusSpreadAnimation(int row, int col) {
    // A copy with counted references, since virusGems may change and gems may leave the board
    // before the callbacks run.
    std::vector<eng::RefPtr<GemCellEx>> sources;
    for (GemState* state : m_model.virusGems) {
        if (!state->marked) sources.emplace_back(gemAt(state));
    }
    for (const auto& gem : sources)
        playVirusFrames(gem.get(), "poisoning0_0%d.png", "poisoning0_%d.png");
    eng::RefPtr<GemCellEx> target = safeGetCell(row, col);
    // The board runs the timing, so it counts as busy with a hazard until the spread ends.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kVirusFrameSec * kVirusFrames),
        eng::CallFunc::create([this, sources]() {
            for (const auto& gem : sources) {
                // A second has passed, so a source that was marked or has left its slot no longer
                // strikes.
                if (gem->marked || safeGetCell(gem->row, gem->col) != gem.get()) continue;
                strikeWallWithVirus(gem.get());
            }
            if (!m_hintGems.empty()) {
                bool onVirus = false;
                for (const auto& gem : m_hintGems) onVirus = onVirus || gem->infected;
                // Acts only after the loop has ended, because hideHint clears the m_hintGems list
                // being walked.
                if (onVirus) {
                    hideHint();
                    showHint();
                }
            }
        }),
        eng::CallFunc::create([target]() {
            if (target && !target->marked) {
                playVirusFrames(target.get(), "poisoning1_0%d.png", "poisoning1_%d.png");
            }
        }),
        eng::DelayTime::create(kVirusFrameSec * kVirusFrames),
        eng::CallFunc::create([this, target]() {
            // Checked again after the second stage: a target removed during its animation must not
            // become infected.
            if (!target || target->marked) return;
            if (safeGetCell(target->row, target->col) != target.get()) return;
            infectGem(target.get());
        }),
        nullptr));
}

// Runs once per source gem, so three viruses draw three damages from the model and make three
// separate strikes.
void BoardLayer::strikeWallWithVirus(GemCellEx* gem) {
    const int damage = m_model.nextVirusStrike();
    if (m_scene != nullptr) m_scene->onMonsterAttackWall(nullptr, damage, false);
    char text[16];
    std::snprintf(text, sizeof text, "-%d", damage);
    if (eng::Label* label = eng::Label::createWithBMFont("gameFight2.fnt", text)) {
        // The label belongs to the board, not the gem, so it fades out in place even if the gem is
        // removed meanwhile.
        label->setPosition(gem->getPosition());
        addChild(label, 5);
        label->runAction(eng::Sequence::create(eng::FadeOut::create(kStrikeLabelSec),
                                               eng::RemoveSelf::create(), nullptr));
    }
}
