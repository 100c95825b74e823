// The fairy skills carried out on the board: the five skills that take gems, their pending
// counters and the mushroom prop.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/board/BoardArt.h"

#include <cstdlib>  // lrand48 picks the mushroom's gem

namespace {

// One taking skill: the gems it wants, what a conversion turns them into (ELE_NONE: they
// detonate) and the overlay animation each taken gem plays.
struct TakingSkill {
    int skill;
    ELE_TYPE wanted;
    ELE_TYPE becomes;
    const char* prefix;
    int firstFrame;
    int lastFrame;
    // Seconds each frame stays up; multiplied by the frame count it sets how long the whole skill
    // lasts, so melt runs 23 x 0.03 = 0.69 s and ignite 40 x 0.03 = 1.2 s.
    float frameSec;
};

// In the order doSceondSkill re-applies them (the order of the pending counters).
constexpr TakingSkill kTakingSkills[5] = {
    {1, ELE_BLUE, ELE_GREEN, "melt", 1, 23, 0.03f},
    {8, ELE_RED, ELE_NONE, "detonate", 1, 23, 0.03f},
    {11, ELE_GOLD, ELE_NONE, "greedy", 1, 10, 0.05f},
    {14, ELE_GREEN, ELE_RED, "ignite", 1, 40, 0.03f},
    {15, ELE_YELLOW, ELE_GOLD, "alchemy", 1, 32, 0.03f},
};

// Both ends of the frame range are included: greedy gives ten names, greedy_01.png to
// greedy_10.png.
std::vector<std::string> frameList(const TakingSkill& rule) {
    std::vector<std::string> names;
    for (int n = rule.firstFrame; n <= rule.lastFrame; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%02d.png", rule.prefix, n);
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

// The table row is also the index into m_pendingSkillCounts: skill 11 gives 2, an id outside the
// table gives -1. fireTakingSkill and takeSkillGems index with the result directly, so they need
// an id from the table.
int BoardLayer::pendingIndexOf(int skill) {
    for (int i = 0; i < 5; ++i) {
        if (kTakingSkills[i].skill == skill) return i;
    }
    return -1;
}

int BoardLayer::getPendingSkillCount(int skill) const {
    const int index = pendingIndexOf(skill);
    return index < 0 ? 0 : m_pendingSkillCounts[index];
}

void BoardLayer::onTouchBlueSpriteNum1(eng::Ref* sender, bool opponent) {
    fireTakingSkill(1, sender, opponent);
}

void BoardLayer::onTouchRedSpriteNum2(eng::Ref* sender, bool opponent) {
    fireTakingSkill(8, sender, opponent);
}

void BoardLayer::onTouchYellowSpriteNum3(eng::Ref* sender, bool opponent) {
    fireTakingSkill(11, sender, opponent);
}

void BoardLayer::onTouchGreenSpriteNum4(eng::Ref* sender, bool opponent) {
    fireTakingSkill(14, sender, opponent);
}

void BoardLayer::onTouchYellowSpriteNum4(eng::Ref* sender, bool opponent) {
    fireTakingSkill(15, sender, opponent);
}

// A non-null sender sets the counter anew from the scene, replacing any remainder rather than
// adding to it: 2 left and a new count of 5 make 5. A null sender keeps the counter and only tries
// again to spend it.
void BoardLayer::fireTakingSkill(int skill, eng::Ref* sender, bool opponent) {
    const int index = pendingIndexOf(skill);
    int& pending = m_pendingSkillCounts[index];
    if (sender != nullptr) {
        pending =
            std::max(m_scene != nullptr ? m_scene->getBoardSkillCount(skill, opponent) : 0, 0);
        if (m_skillWatcher != nullptr) m_skillWatcher->onSkillPending(skill, pending);
    }
    if (pending < 1) {
        pending = 0;
        return;
    }
    // One chain at a time: on a busy board the skill waits for the next settled step.
    if (isChainRunning()) return;
    // The result can be ignored: if no gem of the wanted colour is found, the counter stays as it
    // is and doSceondSkill tries again.
    takeSkillGems(skill);
}

// Starts at most one skill per call. With counters {2, 0, 3, 0, 0} and no blue gem on the board,
// skill 1 takes nothing, 8 is skipped and 11 takes up to three gold gems; the others wait for a
// later call.
void BoardLayer::doSceondSkill() {
    for (const TakingSkill& rule : kTakingSkills) {
        if (isChainRunning()) return;
        if (m_pendingSkillCounts[pendingIndexOf(rule.skill)] < 1) continue;
        if (takeSkillGems(rule.skill)) return;
    }
}

// Takes unmarked gems of the wanted colour in slot order, up to the pending count, and lowers the
// counter by what it found: 5 pending and three gems leave 2. Returns false, with nothing changed,
// when there is none.
bool BoardLayer::takeSkillGems(int skill) {
    const int index = pendingIndexOf(skill);
    const TakingSkill& rule = kTakingSkills[index];
    int& pending = m_pendingSkillCounts[index];
    // Counted references, because the callback below uses these gems after the overlays have
    // played, when some may already have left the board.
    std::vector<eng::RefPtr<GemCellEx>> taken;
    for (int slot = 0; slot < BoardModel::kSlots && static_cast<int>(taken.size()) < pending;
         ++slot) {
        GemCellEx* gem = safeGetCell(slot);
        if (gem != nullptr && !gem->marked && gem->type == rule.wanted) taken.emplace_back(gem);
    }
    if (taken.empty()) return false;
    pending -= static_cast<int>(taken.size());
    if (m_skillWatcher != nullptr) m_skillWatcher->onSkillPending(skill, pending);
    // Set before the overlays start, since update() counts hint ticks and starts quick combos only
    // while the board is not busy.
    m_busy = true;
    m_hintTicks = 0;
    if (m_hintShown) hideHint();
    const std::vector<std::string> frames = frameList(rule);
    const float lengthSec = rule.frameSec * static_cast<float>(frames.size());
    for (const auto& gem : taken) {
        eng::Sprite* overlay = BoardArt::createSprite(frames.front());
        overlay->setPosition(gem->getContentSize().width / 2, gem->getContentSize().height / 2);
        gem->addChild(overlay, 6, "skillChange");
        // Fallback when the animation cannot be created: the overlay still stands for the full
        // length and then removes itself.
        eng::FiniteTimeAction* play = eng::DelayTime::create(lengthSec);
        if (eng::Animation* animation = BoardArt::createAnimation(frames, rule.frameSec)) {
            play = eng::Animate::create(animation);
        }
        overlay->runAction(eng::Sequence::create(play, eng::RemoveSelf::create(), nullptr));
    }
    // The gems' overlays all run for the same length; one action on the board ends the skill.
    runAction(eng::Sequence::create(eng::DelayTime::create(lengthSec),
                                    eng::CallFunc::create([this, skill, taken]() {
                                        const TakingSkill& r = kTakingSkills[pendingIndexOf(skill)];
                                        // Skills 1, 14 and 15 recolour their gems; 8 and 11 remove
                                        // them.
                                        if (r.becomes != ELE_NONE) {
                                            finishConversion(taken, r.becomes);
                                        } else {
                                            finishDetonation(skill, taken);
                                        }
                                    }),
                                    nullptr));
    return true;
}

void BoardLayer::finishConversion(const std::vector<eng::RefPtr<GemCellEx>>& gems, ELE_TYPE to) {
    std::vector<BoardSkillWatcher::TakenGem> shown;
    for (const auto& gem : gems) {
        // A gem that left its slot meanwhile (a monster's destruction) is not turned.
        if (safeGetCell(gem->row, gem->col) != gem.get() || gem->marked) continue;
        gem->type = to;
        gem->typeBeforeIce = to;
        // An infected gem keeps its earlier typeBeforeVirus; in the others that field must follow
        // the new colour, or it would still hold the old one.
        if (!gem->infected) gem->typeBeforeVirus = to;
        gem->setTextureByEleType(to);
        if (to == ELE_RED && m_redMarkActive) onTouchRedSpriteNum4(true, true, false);
        shown.push_back({gem->row, gem->col, static_cast<int>(to)});
    }
    if (m_skillWatcher != nullptr) {
        // The skill is worked out backwards from the target colour, which holds only while each
        // converting row of kTakingSkills has a different target.
        const int skill = to == ELE_GREEN ? 1 : to == ELE_RED ? 14 : 15;
        m_skillWatcher->onSkillGems(skill, true, shown);
    }
    // The chain step resolves what the new colours match; with no match the board settles.
    removeAll();
}

void BoardLayer::finishDetonation(int skill, const std::vector<eng::RefPtr<GemCellEx>>& gems) {
    std::vector<BoardSkillWatcher::TakenGem> shown;
    for (const auto& gem : gems) {
        if (safeGetCell(gem->row, gem->col) != gem.get() || gem->marked) continue;
        gem->marked = true;
        gem->invincible = false;
        gem->removeType = REMOVE_MATCH;
        shown.push_back({gem->row, gem->col, static_cast<int>(gem->type)});
    }
    if (m_skillWatcher != nullptr) m_skillWatcher->onSkillGems(skill, false, shown);
    // Every taken gem has gone or is already marked, so there is no wave to start; the ordinary
    // chain step takes over the board that takeSkillGems made busy.
    if (shown.empty()) {
        removeAll();
        return;
    }
    addCombo(m_cascade);
    // The skill and its count describe the coming wave, so both are set before removeCombo. The
    // count covers the gems marked here, not those first taken: five taken and one lost give 4.
    m_skillRemoval = skill;
    m_skillRemovalCount = static_cast<int>(shown.size());
    removeCombo();
    m_hintTicks = 0;
    m_model.userMove = false;
}

// Turns one random gem into a hypercube and returns its position in the board's own coordinates,
// or a default Vec2 when no gem qualifies.
eng::Vec2 BoardLayer::randConvertToMushroom() {
    std::vector<int> candidates;
    for (int slot = 0; slot < BoardModel::kSlots; ++slot) {
        const GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr || gem->marked || gem->modifier != MODIFIER_NONE) continue;
        // Relies on the order of ELE_TYPE: values after ELE_GOLD are never picked.
        if (gem->type > ELE_GOLD || m_model.indexHadIceSprite(slot)) continue;
        candidates.push_back(slot);
    }
    if (candidates.empty()) return eng::Vec2{};
    // The empty list has returned above, so the modulo never divides by zero. With 7 candidates a
    // draw of 23 picks index 2.
    const int slot = candidates[static_cast<size_t>(lrand48()) % candidates.size()];
    GemCellEx* gem = safeGetCell(slot);
    gem->modifier = MODIFIER_HYPERCUBE;
    gem->type = ELE_NONE;
    gem->setTextureByEleType(ELE_NONE);
    applyModifierDecoration(gem);
    // The shown hint may have counted on the colour this gem has just lost.
    refreshShownHint();
    return gem->getPosition();
}
