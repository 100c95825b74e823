/*
 * Runs a single monster: it walks to its end position, strikes the wall at intervals and rests
 * between blows. runMonsterAction starts a tick of one second and the walk; when the walk ends,
 * the situation becomes SITUATION_AT_END, and from then on the tick may attack. An attack plays
 * its animation and then reports the damage to the layer. Walk, attack and rest are actions with
 * tags, so stopMonsterAllAction can clear them before the next one starts. Holding the monster
 * blocks both walking and attacking.
 */
#include "game/battle/MonsterNode.h"

#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/assets/AnimationCache.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterAnimations.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/WallLayer.h"

#include <algorithm>
#include <cmath>  // std::fabs for walk lengths

namespace {

constexpr float kWalkFrameSec = 0.1f;
constexpr float kAttackFrameSec = 0.03f;
constexpr float kRestFrameSec = 0.25f;
constexpr float kWalkSpeedUp = 1.2f;
// Keeps 1 - slow at 0.1 or more, so a slowed walk takes at most ten times as long and the division
// stays away from zero.
constexpr float kMaxSlow = 0.9f;

}  // namespace

MonsterNode* MonsterNode::create(const MonsterData* data, const std::string& firstFrame) {
    auto* node = new MonsterNode();
    if (!node->init(data, firstFrame)) {
        delete node;
        return nullptr;
    }
    // The caller does not own the result outright: it must be given a parent or a counted
    // reference before the autorelease takes effect.
    node->autorelease();
    return node;
}

bool MonsterNode::init(const MonsterData* data, const std::string& firstFrame) {
    if (!eng::Sprite::init()) return false;
    // The node owns its copy, so damage or a changed situation does not touch the record it was
    // made from. Null data is accepted, which is why most methods test m_data first.
    if (data != nullptr) m_data = std::make_unique<MonsterData>(*data);
    // Without a first frame the node is still valid, but has no "doAction" child and no protective
    // cover.
    if (firstFrame.empty()) return true;
    setSpriteFrame(firstFrame);
    auto* doAction = eng::Sprite::create();
    doAction->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(doAction, 1, "doAction");
    addProtectiveCover();
    return true;
}

int MonsterNode::getMonsterId() const {
    return m_data ? m_data->getId() : 0;
}

MonsterLayer* MonsterNode::getMonsterLayer() const {
    // Null while the node has no parent or the parent is of another type, so callers test the
    // result.
    return dynamic_cast<MonsterLayer*>(getParent());
}

GameScene* MonsterNode::getGameScene() const {
    return dynamic_cast<GameScene*>(getScene());
}

bool MonsterNode::isBattlePaused() const {
    const GameScene* scene = getGameScene();
    return scene != nullptr && scene->isGameScenePaused();
}

void MonsterNode::setDead() {
    if (m_dead) return;
    // Set before the scene is told, so a call that comes back here returns at once and a death is
    // reported a single time.
    m_dead = true;
    if (GameScene* scene = getGameScene()) scene->onMonsterDeath(getMonsterId());
}

// ---- animations -------------------------------------------------------------------------

// Kept per monster kind: every node of a kind plays the same frames, so each animation is
// built once however many nodes (repeats of a cyclic stage, summons) the kind brings.

eng::Animation* MonsterNode::getCachedAnimation(const std::string& key,
                                                const std::vector<std::string>& frames,
                                                float delaySec) {
    auto* cache = eng::AnimationCache::getInstance();
    // frames and delaySec count when a key is first built; afterwards the stored animation is
    // returned as it is. Anything that needs other frames or another pace needs a key of its own.
    if (eng::Animation* cached = cache->getAnimation(key)) return cached;
    eng::Animation* animation = monster_anim::build(frames, delaySec);
    cache->addAnimation(animation, key);
    return animation;
}

eng::Animation* MonsterNode::getMoveAnimation() {
    return getCachedAnimation("move_" + std::to_string(m_data->getMonsterId()),
                              m_data->getMoveAnimateFrames(), kWalkFrameSec);
}

eng::Animation* MonsterNode::getAttackAnimation() {
    return getCachedAnimation("Attack_" + std::to_string(m_data->getMonsterId()),
                              m_data->getAttackAnimateFrames(), kAttackFrameSec);
}

eng::Animation* MonsterNode::getRestAnimation() {
    return getCachedAnimation("rest_" + std::to_string(m_data->getMonsterId()),
                              m_data->getRestAnimateFrames(), kRestFrameSec);
}

eng::Animation* MonsterNode::getBeAttackedAnimation(float delaySec) {
    return getCachedAnimation("beAttack_" + std::to_string(m_data->getMonsterId()),
                              m_data->getBeAttackedAnimateFrames(), delaySec);
}

// ---- walking ----------------------------------------------------------------------------

void MonsterNode::runMonsterAction() {
    if (m_dead || !m_data || isBattlePaused()) return;
    // Asking again (after a knock-back or a fairy effect) keeps the tick's phase, so a monster
    // hit more often than once a second still ticks.
    if (!isScheduled("update")) {
        schedule([this](float dt) { update(dt); }, 1.0f, "update");
    }
    // A held monster gets its tick but no walk. Whoever releases it must start the walk, as the
    // end of the freeze does.
    if (m_data->getSituation() == SITUATION_HELD) return;
    moveAction([this] { cbMoveActionEnd(); }, 0.0f);
}

eng::ActionInterval* MonsterNode::getMoveAction(const eng::Vec2& target, float slow) const {
    const float clamped = std::clamp(slow, 0.0f, kMaxSlow);
    const float speed = m_data ? m_data->getMoveVelocity() : 1.0f;
    const float span = std::fabs(target.x);
    // An end position at x 0 would divide by zero: such a walk takes the monster's speed.
    float seconds = speed / (1.0f - clamped);
    if (span > 0.0f)
        seconds = std::fabs(target.x - getPositionX()) * speed / (span * (1.0f - clamped));
    return eng::MoveTo::create(seconds, target);
}

void MonsterNode::moveAction(std::function<void()> end, float slow) {
    // The checks come before the stop, so a refused request leaves the running actions alone.
    if (m_dead || !m_data || m_data->getSituation() == SITUATION_HELD) return;
    stopMonsterAllAction();
    auto* walkFrames = eng::RepeatForever::create(eng::Animate::create(getMoveAnimation()));
    walkFrames->setTag(kTagMoveAnimate);
    if (!getMoveAnimation()->getFrames().empty()) runAction(walkFrames);
    // The speed factor shortens the computed time: 12 seconds become 10. If the walk is stopped on
    // the way, the sequence goes with it and the end callback does not run.
    auto* walk =
        eng::Speed::create(eng::Sequence::create(getMoveAction(m_endPos, slow),
                                                 eng::CallFunc::create(std::move(end)), nullptr),
                           kWalkSpeedUp);
    walk->setTag(kTagMove);
    runAction(walk);
}

void MonsterNode::cbMoveActionEnd() {
    if (m_dead || !m_data) return;
    m_data->setSituation(SITUATION_AT_END);
}

// ---- the tick ---------------------------------------------------------------------------

void MonsterNode::update(float dtSec) {
    if (!m_data) return;
    if (m_dead) {
        unschedule("update");
        return;
    }
    // The order matters little for the attack, but the on-screen flag is refreshed just here, once
    // per tick, so aiming may see a state up to a second old.
    updateAttack(dtSec);
    if (m_covered && getPositionX() > getContentSize().width / 3.0f) cancelProtectiveCover();
    m_onScreen = getPositionX() > -0.5f * getContentSize().width;
    ++m_skillTicks;
    const ConfigMonsterData& config = m_data->getConfig();
    // Counts ticks, not seconds: with skillTime 5 the skill is released on the fifth tick and the
    // count starts over. The test against 0 protects the modulo.
    if (config.skillType > 0 && config.skillTime != 0 && m_skillTicks % config.skillTime == 0) {
        releaseSkill();
        m_skillTicks = 0;
    }
}

void MonsterNode::updateAttack(float dtSec) {
    // The tick that fills the timer returns too. From 0 with an interval of 3 and ticks of one
    // second, three ticks add up and the fourth strikes. The timer stays full during the walk, so
    // a monster that arrives late strikes on its next tick.
    if (m_data->getAttackTimer() < m_data->getConfig().interval) {
        m_data->setAttackTimer(m_data->getAttackTimer() + dtSec);
        return;
    }
    if (!reachEndPos() || m_data->getSituation() != SITUATION_AT_END) return;
    stopMonsterAllAction();
    attackAction([this] { cbAttackActionEnd(); });
    m_data->setAttackTimer(0.0f);
    if (m_data->getSkillId() != 0) {
        if (MonsterLayer* layer = getMonsterLayer()) {
            layer->onMonsterLaunchSkill(this, static_cast<unsigned>(m_data->getSkillId()),
                                        getPosition());
        }
    }
}

// ---- attacking --------------------------------------------------------------------------

void MonsterNode::attackAction(std::function<void()> end) {
    if (m_dead || !m_data) return;
    const int skillType = m_data->getConfig().skillType;
    // For these two types the skill replaces the blow: the end callback is dropped, so neither
    // wall damage nor the rest animation follows.
    if (skillType == 6 || skillType == 13) {
        releaseSkill();
        return;
    }
    // The ice-one skill goes first: releasing a skill stops the attack, and the blow of a
    // frost monster must still land.
    if (skillType == 5) releaseSkill();
    auto* attack = eng::Sequence::create(
        monster_anim::playOnce(getAttackAnimation(), m_data->getConfig().attack_num,
                               kAttackFrameSec),
        eng::CallFunc::create(std::move(end)), nullptr);
    attack->setTag(kTagAttack);
    runAction(attack);
    fireAttackProjectile();
}

void MonsterNode::fireAttackProjectile() {
    const ConfigMonsterData& config = m_data->getConfig();
    // The projectile is for show and carries no damage; the wall is hit through cbAttackActionEnd
    // when the attack animation ends.
    if (config.atk_pos >= 1.0f) return;
    const char* texture = nullptr;
    if (config.bullet == 1) texture = "negative_bowandarrow%d.png";
    if (config.bullet == 2) texture = "negative_stone%d.png";
    if (config.bullet == 4) texture = "haihuang_ordinary_0_0%d.png";
    eng::Scene* scene = getScene();
    if (texture == nullptr || scene == nullptr) return;
    std::vector<std::string> names;
    for (int i = 1; i <= 9; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, texture, i);
        // Collects the numbered frames until the first gap, so a set of four gives four names. One
        // frame is shown without animation.
        if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) == nullptr) break;
        names.emplace_back(name);
    }
    auto* shot = eng::Sprite::create();
    if (!names.empty()) shot->setSpriteFrame(names.front());
    shot->setScale(config.skillType == 12 ? 1.0f : 2.0f);
    const eng::Vec2 start =
        convertToWorldSpace({getContentSize().width * 0.75f, getContentSize().height * 0.25f});
    shot->setPosition(start);
    scene->addChild(shot, 10);
    if (names.size() > 1) {
        shot->runAction(
            eng::RepeatForever::create(eng::Animate::create(monster_anim::build(names, 0.1f))));
    }
    // Without a wall the shot has nowhere to fly: it stays at its start for a second and is then
    // removed.
    float wallX = start.x;
    if (const GameScene* game = getGameScene(); game != nullptr && game->getWallLayer()) {
        wallX = game->getWallLayer()->getPositionX();
    }
    shot->runAction(eng::Sequence::create(eng::MoveTo::create(1.0f, {wallX, start.y}),
                                          eng::RemoveSelf::create(), nullptr));
}

void MonsterNode::cbAttackActionEnd() {
    if (m_dead || !m_data) return;
    if (m_data->getConfig().skillType != 6) {
        if (MonsterLayer* layer = getMonsterLayer()) {
            layer->onMonsterAttack(this, m_data->getAtk(), false);
        }
    }
    restAction();
}

void MonsterNode::restAction() {
    if (m_dead || !m_data) return;
    eng::Animation* rest = getRestAnimation();
    if (rest->getFrames().empty()) return;
    auto* loop = eng::RepeatForever::create(eng::Animate::create(rest));
    loop->setTag(kTagRest);
    runAction(loop);
}

// ---- small queries ----------------------------------------------------------------------

void MonsterNode::stopMonsterAllAction() {
    // Works on the whole tag range, so a new kind of walk or attack action needs a tag between
    // these two to be stopped here. The fairy effects' timers are given no such tag.
    for (int tag = kTagMove; tag <= kTagReserved; ++tag) stopAllActionsByTag(tag);
}

void MonsterNode::removeFromVector() {
    if (MonsterLayer* layer = getMonsterLayer()) layer->removeFromAlive(this);
}

int MonsterNode::getRowIndex() const {
    return m_data ? m_data->getRow() : 0;
}

bool MonsterNode::isOnIce() const {
    return m_data && m_data->getSituation() == SITUATION_HELD;
}

bool MonsterNode::reachEndPos() const {
    // Exact comparison works because a finished MoveTo puts the node on its target. A monster
    // pushed off that point has to walk back before it can attack again.
    return getPosition() == m_endPos;
}
