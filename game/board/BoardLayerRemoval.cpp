// Removal waves: pre-removal pictures, the removal itself, special-gem decorations, the
// destruction path of monster abilities, and the hazard and skill hooks of a wave.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "game/board/BoardArt.h"

#include <cstdlib>  // lrand48, the game's one random source
#include <memory>   // the shared flag of a wave's fall
#include <utility>  // std::exchange of the skill wave

namespace {

// Carries out one removal wave after the model has marked its gems. Pictures of special gems play
// first, then removeWave changes the model and the nodes are animated to match, ice and reports
// are settled, and the grid is refilled and falls. The end of the fall, or a direct call when
// nothing falls, leads back to the chain step. Destruction by monsters takes its own path through
// m_destroying but joins the same refill and fall. Requests that arrive during a chain wait in
// pending fields until the chain settles.
constexpr const char* kExplosiveChild = "onGemExplosiveModifier";
constexpr const char* kRowColumnChild = "onGemRowColumnRemoveModifier";
constexpr const char* kHypercubeChild = "onGemHypercubeModifier";
// Ten frames of 0.1 s make a destruction last 1 s. The same product is used as a plain delay when
// the animation cannot be built.
constexpr float kDestroyFrameSec = 0.1f;
constexpr int kDestroyFrames = 10;

void removeChildNamed(eng::Node* node, const char* name) {
    if (eng::Node* child = node->getChildByName(name)) child->removeFromParent();
}

eng::Vec2 centreOf(const eng::Node* node) {
    return eng::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2);
}

// A looping frame animation on a new child of gem, named name, at the gem's centre + offset.
void addLoopingChild(GemCellEx* gem, const std::vector<std::string>& frames, const char* name,
                     const eng::Vec2& offset, int zOrder) {
    // The first frame doubles as the still picture, so frames must not be empty. If no animation
    // can be built, the child stays on that picture.
    eng::Sprite* child = BoardArt::createSprite(frames.front());
    child->setPosition(centreOf(gem) + offset);
    gem->addChild(child, zOrder, name);
    if (eng::Animation* animation = BoardArt::createAnimation(frames, 0.1f)) {
        child->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    }
}

}  // namespace

// Shows a picture sequence once on the board and removes it afterwards. Nothing waits for it;
// callers time their next step on their own.
void BoardLayer::addPictureAnimation(const std::string& firstPicture,
                                     const std::vector<std::string>& frames, float delaySec,
                                     const eng::Vec2& position, const eng::Vec2& anchor,
                                     int zOrder) {
    eng::Sprite* picture = BoardArt::createSprite(firstPicture);
    picture->setAnchorPoint(anchor);
    picture->setPosition(position);
    addChild(picture, zOrder);
    eng::Animation* animation = BoardArt::createAnimation(frames, delaySec);
    if (animation == nullptr) {
        // Without an animation the first picture stands for the same total time, for example 13
        // frames of 0.09 s, or 1.17 s.
        picture->runAction(eng::Sequence::create(eng::DelayTime::create(delaySec * frames.size()),
                                                 eng::RemoveSelf::create(), nullptr));
        return;
    }
    picture->runAction(
        eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create(), nullptr));
}

// Plays the effects of the special gems about to go off and returns how long the removal has to
// wait. A scene combo is called at most once per kind, however many gems of that kind are marked.
float BoardLayer::beforeExplosiveAction() {
    bool fire = false, beam = false, dark = false;
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        GemCellEx* gem = safeGetCell(slot);
        // Invincible gems are the specials this wave has just made; they stay on the board and
        // show no effect.
        if (gem == nullptr || !gem->marked || gem->invincible) continue;
        const eng::Vec2 centre = getGemPosition(gem);
        if (gem->removeType == REMOVE_EXPLOSIVE) {
            if (m_scene != nullptr) m_scene->onClearUserUserRemoveGemTime();
            std::vector<std::string> frames =
                BoardArt::frameNames("fire_0000%d.png", "fire_000%d.png", 1, 13);
            addPictureAnimation(frames.front(), frames, 0.09f, centre, eng::Vec2(0.5f, 0.5f), 5);
            fire = true;
        } else if (gem->removeType == REMOVE_ROW_COLUMN && gem->modifier == MODIFIER_ROW_COLUMN) {
            if (m_scene != nullptr) m_scene->onClearUserUserRemoveGemTime();
            std::vector<std::string> vertical =
                BoardArt::frameNames("effect_light_ (%d).png", "effect_light_ (%d).png", 1, 9);
            std::vector<std::string> horizontal =
                BoardArt::frameNames("effect_light_h (%d).png", "effect_light_h (%d).png", 1, 9);
            // Both beams start from the vertical beam's first picture.
            addPictureAnimation(vertical.front(), vertical, 0.09f, eng::Vec2(centre.x, 0),
                                eng::Vec2(0.5f, 0), 5);
            addPictureAnimation(vertical.front(), horizontal, 0.09f, eng::Vec2(0, centre.y),
                                eng::Vec2(0, 0.5f), 5);
            beam = true;
        } else if (gem->removeType == REMOVE_HYPERCUBE) {
            if (m_scene != nullptr) m_scene->onClearUserUserRemoveGemTime();
            std::vector<std::string> frames =
                BoardArt::frameNames("dark_0000%d.png", "dark_000%d.png", 1, 17);
            addPictureAnimation("wood_00001.png", frames, 0.053f, centre, eng::Vec2(0.5f, 0.5f), 5);
            dark = true;
        }
    }
    if (m_scene != nullptr) {
        if (fire) m_scene->onExplosiveCombo();
        if (beam) m_scene->onRowColumnRemoveCombo();
        if (dark) m_scene->onHypercubeCombo();
    }
    // The test covers all three flags, since || binds tighter than the conditional. After 0.9 s
    // the beams (9 frames of 0.09 s, 0.81 s) are over, while the fire (1.17 s) still plays into
    // the removal.
    return fire || beam || dark ? 0.9f : 0.01f;
}

void BoardLayer::removeCombo() {
    const float delaySec = beforeExplosiveAction();
    // The delay is an action of the board itself, so the wait before the removal counts among the
    // board's running actions.
    runAction(eng::Sequence::create(eng::DelayTime::create(delaySec),
                                    eng::CallFunc::create([this]() { cbBeginExplosiveAction(); }),
                                    nullptr));
}

// The heart of a wave. removeWave changes the model first; from then on the cells no longer hold
// the removed gems, and the nodes are only shown leaving. They are hidden here and not detached:
// releaseRemovedGems does that once the chain settles.
void BoardLayer::cbBeginExplosiveAction() {
    const RemovalWave wave = m_model.removeWave();
    for (const RemovalWave::Merge& merge : wave.merges) {
        GemCellEx* gem = gemAt(merge.gem);
        // Merging gems slide for 0.2 s into the gem that becomes special. Its decoration waits the
        // same 0.2 s, so it appears as they arrive.
        gem->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::MoveTo::create(0.2f, gemAt(merge.into)->getPosition()), 2.0f),
            eng::Hide::create(), nullptr));
    }
    for (GemState* state : wave.mergeTargets) {
        eng::RefPtr<GemCellEx> special = gemAt(state);
        special->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.2f),
            eng::CallFunc::create([this, special]() { cbChangeGemModifierAction(special.get()); }),
            nullptr));
    }
    for (GemState* state : wave.decorated) cbChangeGemModifierAction(gemAt(state));
    for (GemState* state : wave.removed) {
        GemCellEx* gem = gemAt(state);
        // A gem that leaves with a modifier counts as a special that went off.
        if (gem->modifier != MODIFIER_NONE) ++m_stats.specialsFired;
        gem->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.2f), eng::Hide::create(), nullptr));
    }
    // Broken wood and stones vanish at once, without the shrinking of ordinary gems.
    for (const GemStateList* gone : {&wave.brokenWood, &wave.stones}) {
        for (GemState* state : *gone) gemAt(state)->setVisible(false);
    }
    for (GemState* state : wave.cured) {
        // A cured gem stays in the grid, so its node goes back to the picture of its element
        // instead of being hidden.
        GemCellEx* gem = gemAt(state);
        gem->removeVirusSrpite();
        gem->setTextureByEleType(gem->type);
        reportHazard(BoardHazardEvent::Kind::kCure, gem->row, gem->col, gem->type, false);
    }
    for (GemState* state : wave.brokenWood) {
        reportHazard(BoardHazardEvent::Kind::kWood, state->row, state->col, ELE_WOOD, false);
    }
    for (GemState* state : wave.stones) {
        reportHazard(BoardHazardEvent::Kind::kStone, state->row, state->col, ELE_STONE, false);
    }
    // Ice goes with every gem that actually left its slot, listed in the report or not.
    for (const GemStateList* gone : {&wave.removed, &wave.brokenWood, &wave.stones}) {
        for (GemState* state : *gone) removeIceAt(getGemIndex(state->row, state->col));
    }
    for (const RemovalWave::Merge& merge : wave.merges) {
        removeIceAt(getGemIndex(merge.gem->row, merge.gem->col));
    }
    // A selection must not outlive its gem: if the cell no longer holds the selected gem, the next
    // touch would otherwise pair with one that has left.
    if (m_selectedGem && safeGetCell(m_selectedGem->row, m_selectedGem->col) != m_selectedGem) {
        deselectCurrentGem(m_selectedGem.get());
    }
    ++m_stats.waves;
    // Merged gems count as collected like removed ones: 3 removed and 3 merged add 6. Broken wood
    // and stones do not count.
    m_stats.gems += static_cast<int>(wave.removed.size() + wave.merges.size());

    GemRemoveReport report;
    for (const auto& [key, list] : wave.report) {
        auto& gems = report[key];
        for (GemState* state : list) gems.emplace_back(gemAt(state));
    }
    // Runs after the loops above, so gems that left have already lost their ice. What remains to
    // be found here is ice over other gems of the report.
    removeIceSprite(report);
    m_model.removeVirusGem(wave.report);
    if (m_scene != nullptr) {
        // The wave of a detonating skill is reported as its own: the scene applies the skill's
        // bullet cap and power block to this report and to no other.
        if (const int skill = std::exchange(m_skillRemoval, 0); skill != 0) {
            m_scene->onBoardSkillRemoval(skill, std::exchange(m_skillRemovalCount, 0), this);
        }
        m_scene->onGemExplode(report, wave.multiplier, this, wave.explosiveCount,
                              wave.rowColumnCount, wave.hypercubeCount);
    }
    // When nothing left the visible board no fall will end, so the chain goes on after the
    // wave's special gems became ordinary, as it would after a fall.
    auto fell = std::make_shared<bool>(false);
    runAction(
        eng::Sequence::create(eng::DelayTime::create(0.22f), eng::CallFunc::create([this]() {
                                  // At 0.22 s the shrinking and merging of 0.2 s are over. The
                                  // refill comes before the fall so that new gems drop in the same
                                  // pass as the old ones.
                                  if (isNeedFillBoard()) fillBoard();
                              }),
                              eng::DelayTime::create(0.02f), eng::CallFunc::create([this, fell]() {
                                  *fell = isNeedShuffleDown();
                                  if (*fell) shuffleDown();
                              }),
                              eng::DelayTime::create(0.12f), eng::CallFunc::create([this, fell]() {
                                  // Protection ends before the next chain step. The fall begins at
                                  // 0.24 s and takes 0.18 s, so it ends near 0.42 s, after this
                                  // call at 0.36 s; without a fall the step is started directly
                                  // below.
                                  resetInvincibleStatus();
                                  if (!*fell) cbGemMoveActionCallback();
                              }),
                              nullptr));
}

// Gives a new special its decoration and a praise picture. The check for no modifier matters for
// merge targets, which arrive here 0.2 s late. In the arena only the decoration is shown.
void BoardLayer::cbChangeGemModifierAction(GemCellEx* gem) {
    if (gem == nullptr || gem->modifier == MODIFIER_NONE) return;
    applyModifierDecoration(gem);
    if (m_isArena) return;
    addComboImage(gem->modifier == MODIFIER_HYPERCUBE ? STAUT_PERFECT : STAUT_GREAT);
}

void BoardLayer::applyModifierDecoration(GemCellEx* gem) {
    if (gem == nullptr) return;
    switch (gem->modifier) {
        case MODIFIER_EXPLOSIVE:
            onGemExplosiveModifier(gem);
            break;
        case MODIFIER_ROW_COLUMN:
            onGemRowColumnRemoveModifier(gem);
            break;
        case MODIFIER_HYPERCUBE:
            onGemHypercubeModifier(gem);
            break;
        default:
            break;
    }
}

void BoardLayer::onGemExplosiveModifier(GemCellEx* gem) {
    if (gem == nullptr) return;
    removeChildNamed(gem, kRowColumnChild);
    removeChildNamed(gem, kHypercubeChild);
    // Makes a repeated call harmless: a second one neither stacks another flame nor raises the
    // drawing order again.
    if (gem->getChildByName(kExplosiveChild) != nullptr) return;
    addLoopingChild(gem, BoardArt::frameNames("gem_fire0%d.png", "gem_fire%d.png", 1, 4),
                    kExplosiveChild, eng::Vec2(3, 7), 0);
    gem->setLocalZOrder(gem->getLocalZOrder() + 1);
}

void BoardLayer::onGemRowColumnRemoveModifier(GemCellEx* gem) {
    if (gem == nullptr) return;
    removeChildNamed(gem, kExplosiveChild);
    removeChildNamed(gem, kHypercubeChild);
    if (gem->getChildByName(kRowColumnChild) != nullptr) return;
    addLoopingChild(gem, BoardArt::frameNames("gem_lightning0%d.png", "gem_lightning%d.png", 1, 6),
                    kRowColumnChild, eng::Vec2::ZERO, 0);
    gem->setLocalZOrder(gem->getLocalZOrder() + 1);
}

void BoardLayer::onGemHypercubeModifier(GemCellEx* gem) {
    if (gem == nullptr) return;
    removeChildNamed(gem, kExplosiveChild);
    removeChildNamed(gem, kRowColumnChild);
    // Set before either early return, so the hypercube loses its element even when its particle is
    // missing. Tests by element, such as the one for ELE_RED further down, then pass it by.
    gem->type = ELE_NONE;
    if (gem->getChildByName(kHypercubeChild) != nullptr) {
        // The glow is already there, but the gem's own picture may have been made visible again,
        // so it is hidden once more.
        gem->setOpacity(0);
        return;
    }
    eng::ParticleSystem* glow = eng::ParticleSystem::create("shengnneng.plist");
    if (glow == nullptr) {
        // Without its particle the hypercube keeps its own picture, so it can still be seen.
        eng::log("BoardLayer: the hypercube at row %d column %d shows its picture", gem->row,
                 gem->col);
        return;
    }
    gem->setOpacity(0);
    glow->setPosition(centreOf(gem));
    gem->addChild(glow, 10, kHypercubeChild);
}

// ---- destruction by monster abilities --------------------------------------------------------

void BoardLayer::beDestoryGemRunRemoveAction(GemCellEx* gem, bool last) {
    if (gem == nullptr) return;
    const char* prefix = "destroy_";
    if (gem->modifier == MODIFIER_EXPLOSIVE) prefix = "garnett_destroy1_";
    if (gem->modifier == MODIFIER_ROW_COLUMN) prefix = "garnett_destroy0_";
    if (gem->modifier == MODIFIER_HYPERCUBE) prefix = "garnett_destroy2_";
    // Two patterns give two-digit names: frame 3 becomes destroy_03.png from the first and frame
    // 10 becomes destroy_10.png from the second.
    const std::string below10 = std::string(prefix) + "0%d.png";
    const std::string from10 = std::string(prefix) + "%d.png";
    // The gem cannot be touched or matched while it plays its destruction.
    gem->marked = true;
    // Besides keeping the gem alive, the entry tells settle that a destruction has begun, so
    // settle returns without looking for moves.
    m_destroying.emplace_back(gem);
    eng::Sprite* effect =
        BoardArt::createSprite(BoardArt::frameNames(below10.c_str(), from10.c_str(), 1, 1).front());
    effect->setPosition(centreOf(gem));
    gem->addChild(effect, 20);
    eng::FiniteTimeAction* play = eng::DelayTime::create(kDestroyFrameSec * kDestroyFrames);
    if (eng::Animation* animation = BoardArt::createAnimation(
            BoardArt::frameNames(below10.c_str(), from10.c_str(), 1, kDestroyFrames),
            kDestroyFrameSec)) {
        play = eng::Animate::create(animation);
    }
    eng::RefPtr<GemCellEx> keep = gem;
    effect->runAction(eng::Sequence::create(
        play, eng::CallFunc::create([this, keep, last]() {
            // The ice belongs to the slot, so it goes only while this gem still holds the cell.
            if (safeGetCell(keep->row, keep->col) == keep.get()) {
                removeIceAt(getGemIndex(keep->row, keep->col));
            }
            takeOffBoard(keep.get());
            // The refill waits for the next frame, after every gem of this destruction left.
            if (last)
                scheduleOnce([this](float) { refillAfterDestruction(); }, 0.0f, "destroyRefill");
        }),
        eng::RemoveSelf::create(), nullptr));
}

void BoardLayer::refillAfterDestruction() {
    m_destroying.clear();
    if (isNeedFillBoard()) fillBoard();
    if (isNeedShuffleDown()) {
        shuffleDown();  // its end starts the chain once
    } else {
        // Nothing moves, so no fall will end. The direct call keeps the chain going, which later
        // clears m_busy in settle.
        cbGemMoveActionCallback();
    }
}

void BoardLayer::runDestruction(const std::vector<GemCellEx*>& gems) {
    // An empty batch must leave m_busy alone: no refill would follow to bring the chain to its end
    // and clear it.
    if (gems.empty()) return;
    m_busy = true;
    for (size_t i = 0; i < gems.size(); ++i)
        beDestoryGemRunRemoveAction(gems[i], i + 1 == gems.size());
}

// Destroys every unmarked special gem of the whole grid, the rows above the visible ones included.
// During a chain the request is only noted, and settle carries it out.
void BoardLayer::destoryGemSpecial() {
    if (isChainRunning()) {
        m_pendingDestroySpecial = true;
        return;
    }
    std::vector<GemCellEx*> gems;
    for (int slot = 0; slot < BoardModel::kSlots; ++slot) {
        GemCellEx* gem = safeGetCell(slot);
        if (gem != nullptr && gem->modifier != MODIFIER_NONE && !gem->marked) gems.push_back(gem);
    }
    runDestruction(gems);
}

void BoardLayer::destoryGemRand(int count) {
    if (count < 1) return;
    if (isChainRunning()) {
        // Waiting requests are not added up; the larger one wins. A request for 3 followed by one
        // for 5 leaves 5.
        m_pendingDestroyRand = std::max(m_pendingDestroyRand, count);
        return;
    }
    std::set<int> slots;
    // The limit of 85 draws ends the search when fewer plain gems exist than were asked for, so
    // fewer than count may be destroyed. The set drops slots drawn twice.
    for (int draw = 0; draw < 85 && static_cast<int>(slots.size()) < count; ++draw) {
        const int slot = static_cast<int>(lrand48() % BoardModel::kVisibleSlots);
        const GemCellEx* gem = safeGetCell(slot);
        if (gem != nullptr && gem->modifier == MODIFIER_NONE && !gem->marked) slots.insert(slot);
    }
    std::vector<GemCellEx*> gems;
    for (int slot : slots) gems.push_back(safeGetCell(slot));
    runDestruction(gems);
}

// ---- hazard and skill hooks ------------------------------------------------------------------

void BoardLayer::removeIceSprite(const GemRemoveReport& report) {
    for (const auto& entry : report) {
        for (const auto& gem : entry.second) {
            const int slot = getGemIndex(gem->row, gem->col);
            auto ice = m_iceSprites.find(slot);
            if (ice == m_iceSprites.end()) continue;
            ice->second->removeFromParent();
            m_iceSprites.erase(ice);
            m_model.removeIce(slot);
            reportHazard(BoardHazardEvent::Kind::kIce, gem->row, gem->col, 0, false);
            // A reported gem that still holds its cell under the ice is taken out of the grid
            // together with the ice.
            if (safeGetCell(slot) == gem.get()) setCell(gem->row, gem->col, nullptr);
        }
    }
}

void BoardLayer::onTouchRedSpriteNum4(bool show, bool active, bool) {
    // Remembered so that cbGemMoveActionCallback can call again after each fall and mark the red
    // gems that have arrived since.
    m_redMarkActive = active;
    int marks = 0;
    for (int slot = 0; slot < BoardModel::kSlots; ++slot) {
        GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr || gem->type != ELE_RED) continue;
        eng::Node* mark = gem->getChildByName("red4");
        if (show && mark == nullptr) {
            addLoopingChild(gem, BoardArt::frameNames("red4_0%d.png", "red4_%d.png", 1, 4), "red4",
                            eng::Vec2::ZERO, 5);
        } else if (!show && mark != nullptr) {
            mark->stopAllActions();
            mark->removeFromParent();
        }
        // Counts every red gem of the grid, newly marked or not. When the marks are hidden, the
        // watcher is told 0.
        if (show) ++marks;
    }
    if (m_skillWatcher != nullptr) m_skillWatcher->onRedMarks(marks);
}

void BoardLayer::updateNoviceGuide(float) {
    // The conditions are tested again because settle schedules this call 2 s ahead, and the
    // tutorial may have ended or moved on by then.
    if (m_scene == nullptr || !m_scene->isTutorialActive() || m_tutorialStep >= 14) return;
    m_scene->addNoviceGuide(0.0f);
}
