/*
 * Carries out the six fairy skills on the monsters and takes note of skills the monsters launch. A
 * cast first runs onTouchSpriteCommon, which loads the skill's values and picks the targets into
 * members that the next cast overwrites. The cast then copies what it needs into locals, because
 * hits, slows, burns and thaws happen later in action callbacks. Those callbacks check again
 * whether the monster is dead, strike through fairyHit, tell the observer when an effect begins or
 * ends, and send the survivor walking again. Timers run on the monster itself, while flying shots
 * belong to the scene or the layer.
 */
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/SkillAnimation.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/DataPool.h"
#include "game/content/SkillManager.h"

#include <cmath>    // std::floor for burn damage
#include <cstdlib>  // lrand48

namespace {

// Hit by a fairy: from the fairy's node to the monster, no force, no green effects.
// skill (2 green 1 .. 13 blue 4) is told to the scene, so that observers see whose hit it is.
bool fairyHit(MonsterNode* node, int damage, const eng::Vec2& from, int skill) {
    // The monster's position now, not at cast time, is the hit's target point. Both points are cut
    // to whole numbers because beAttacked takes integers.
    const eng::Vec2 to = node->getPosition();
    GameScene* scene = node->getGameScene();
    if (scene != nullptr) scene->setSkillHit(skill);
    const bool dead =
        node->beAttacked(damage, static_cast<int>(from.x), static_cast<int>(from.y),
                         static_cast<int>(to.x), static_cast<int>(to.y), 0.0f, false, false);
    // The mark covers just this one call. Left set, a later hit from another source would be
    // reported under this fairy's skill. Callers take a true result as a kill and then skip the
    // effect and the walk.
    if (scene != nullptr) scene->setSkillHit(0);
    return dead;
}

// A fairy effect on a monster began ("slow", "stun", "freeze", "burn") or ended ("end").
void reportEffect(MonsterNode* node, int skill, const char* effect) {
    GameScene* scene = node->getGameScene();
    if (scene != nullptr && scene->getBattleObserver() != nullptr) {
        scene->getBattleObserver()->onBattleMonsterEffect(node->getMonsterId(), skill, effect);
    }
}

void resumeWalk(MonsterNode* node) {
    // A slow of 0 means normal pace. moveAction itself refuses a held monster, so an effect that
    // ends during a freeze does not set the monster walking. For one already at its end position
    // the walk has no length, so it finishes at once and cbMoveActionEnd marks the monster as
    // arrived again.
    if (node->isDead()) return;
    node->moveAction([node] { node->cbMoveActionEnd(); }, 0.0f);
}

eng::Sprite* overlayOn(MonsterNode* node, const std::string& name, float scale) {
    // The name is the key: casting the same skill again on a monster reuses its overlay instead of
    // stacking a second one. Code that ends the effect removes the child by this same name, so
    // both places must use the same string.
    auto* overlay = dynamic_cast<eng::Sprite*>(node->getChildByName(name));
    if (overlay == nullptr) {
        overlay = eng::Sprite::create();
        overlay->setPosition(node->getContentSize().width * 0.5f,
                             node->getContentSize().height * 0.5f);
        node->addChild(overlay, 4, name);
    }
    // Set on reuse as well, since the sprite may still carry the scale of an earlier cast.
    overlay->setScale(scale);
    return overlay;
}

eng::Vec2 senderPoint(eng::Node* sender) {
    // The result is in world coordinates. Callers convert it into the space of the node they work
    // in, the layer for hits and the stage for flying shots.
    return sender != nullptr ? sender->convertToWorldSpaceAR({0.0f, 0.0f}) : eng::Vec2();
}

}  // namespace

bool MonsterLayer::isChallengeOrArena() const {
    const GameScene* scene = getGameScene();
    return m_isBoss || m_isArenaMarker || (scene != nullptr && scene->isArena());
}

float MonsterLayer::effectScale(const MonsterNode* node) const {
    // This must be tested first: isChallengeOrArena is also true when m_isBoss is set, so the line
    // below would give 2.0 in the boss challenge instead of 1.5.
    if (m_isBoss) return 1.5f;
    const bool boss = node->getMonsterData() != nullptr && node->getMonsterData()->isBoss();
    return boss || isChallengeOrArena() ? 2.0f : 1.0f;
}

// ---- targets ----------------------------------------------------------------------------

bool MonsterLayer::onTouchSpriteCommon(SKILL_TYPE type) {
    // Starts from every monster in m_alive, and object values other than 2 and 4 leave it so. Dead
    // nodes may then be among the targets, which is why the casts test isDead for each one. The
    // copied list holds its own references, so a node that leaves m_alive stays valid here.
    m_targets = m_alive;
    if (m_targets.empty()) return false;
    const GameScene* scene = getGameScene();
    if (scene != nullptr && scene->isArena() && scene->getOpponentBoard() != nullptr) {
        scene->getOpponentBoard()->setNodePostionToMid(m_alive.front().get(), {0.0f, 0.0f});
    }
    const skillData values = SkillManager::getInstance()->getSkillValue(type);
    // These three members are shared by all skills and hold the last cast's values. A delayed
    // callback must capture copies, since another cast can change them before it runs.
    m_skillInteger = values.Skill_Integer;
    m_skillPercent = static_cast<float>(values.Skill_Percent);
    m_skillTime = values.Skill_Time;
    const int object = SkillManager::getInstance()->getFairyBySkillType(type).Skill_Object;

    std::vector<eng::RefPtr<MonsterNode>> onScreen;
    std::vector<eng::RefPtr<MonsterNode>> offScreen;
    for (const auto& node : m_alive) {
        // Dead monsters drop out here, so the random draws below pick among living ones. The
        // on-screen flag is the one the monster refreshes on its own tick.
        if (node->isDead()) continue;
        (node->isOnScreen() ? onScreen : offScreen).push_back(node);
    }
    auto drawFrom = [](std::vector<eng::RefPtr<MonsterNode>>& from) {
        // The list must not be empty, as its size is the divisor here; the callers below check
        // that first. Erasing the drawn entry is what keeps one monster from being drawn twice.
        const size_t at = static_cast<size_t>(lrand48() % static_cast<long>(from.size()));
        eng::RefPtr<MonsterNode> chosen = from[at];
        from.erase(from.begin() + static_cast<long>(at));
        return chosen;
    };
    if (object == 2) {
        m_targets.clear();
        // One random target. Monsters off screen are considered just when nobody is on screen.
        std::vector<eng::RefPtr<MonsterNode>>& pool = onScreen.empty() ? offScreen : onScreen;
        if (!pool.empty()) m_targets.push_back(drawFrom(pool));
    } else if (object == 4) {
        // Distinct targets: the on-screen ones first, then the others; the draw ends when
        // none is left.
        m_targets.clear();
        // With m_skillInteger 3, two monsters on screen and four off it, this loop takes both
        // visible ones and the next loop draws one of the four. With two living monsters in total,
        // both loops run dry and two targets are hit.
        while (static_cast<int>(m_targets.size()) < m_skillInteger && !onScreen.empty()) {
            m_targets.push_back(drawFrom(onScreen));
        }
        while (static_cast<int>(m_targets.size()) < m_skillInteger && !offScreen.empty()) {
            m_targets.push_back(drawFrom(offScreen));
        }
    }
    // False tells the cast to stop: no living monster could be drawn, or m_alive was empty at the
    // start.
    return !m_targets.empty();
}

// ---- the six fairy skills on monsters ---------------------------------------------------

void MonsterLayer::onTouchGreenSpriteNum1(eng::Node* sender) {
    // The monster is halted at once, the animation plays over it, and the blow lands 0.78 seconds
    // later. If it survives, the overlay goes and it walks on from where it stood.
    if (!onTouchSpriteCommon(SKILL_GREEN_1)) return;
    const eng::Vec2 from = convertToNodeSpace(senderPoint(sender));
    const int damage = m_skillInteger;
    for (const auto& target : m_targets) {
        MonsterNode* node = target.get();
        if (node->isDead()) continue;
        node->stopMonsterAllAction();
        eng::Sprite* overlay = overlayOn(node, "onTouchGreenSpriteNum1", effectScale(node));
        overlay->runAction(SkillAnimation::getSkillAnimateGreen1());
        // The timer runs on the monster itself, so the raw pointer in the callback cannot outlive
        // the node it points to.
        node->runAction(eng::Sequence::create(eng::DelayTime::create(0.78f),
                                              eng::CallFunc::create([node, damage, from] {
                                                  if (node->isDead()) return;
                                                  if (fairyHit(node, damage, from, 2)) return;
                                                  node->removeChildByName("onTouchGreenSpriteNum1");
                                                  resumeWalk(node);
                                              }),
                                              nullptr));
    }
}

// Fires six volleys 0.2 seconds apart, at 0, 0.2, 0.4, 0.6, 0.8 and 1.0 seconds. Targets are
// picked anew when a volley goes off, not when the skill is cast, so later volleys turn to whoever
// is alive by then. The start point stays in world coordinates because it is converted for two
// different parents.
void MonsterLayer::onTouchRedSpriteNum1(eng::Node* sender) {
    if (m_alive.empty()) return;
    const eng::Vec2 from = senderPoint(sender);
    for (int volley = 0; volley < 6; ++volley) {
        runAction(eng::Sequence::create(
            eng::DelayTime::create(0.2f * static_cast<float>(volley)),
            eng::CallFunc::create([this, from] {
                if (!onTouchSpriteCommon(SKILL_RED_1)) return;
                const int damage = m_skillInteger;
                eng::Node* stage =
                    getScene() != nullptr ? static_cast<eng::Node*>(getScene()) : this;
                for (const auto& target : m_targets) {
                    // The shot belongs to the stage and flies on its own, so its callback holds a
                    // counted reference; a raw pointer could dangle if the monster were freed
                    // within the 0.3 seconds of flight.
                    eng::RefPtr<MonsterNode> node = target;
                    if (node->isDead()) continue;
                    auto* shot = eng::Sprite::create();
                    shot->setPosition(stage->convertToNodeSpace(from));
                    stage->addChild(shot, 10);
                    shot->runAction(SkillAnimation::getSkillAnimateRed1(false));
                    // The aim is fixed at launch and the shot does not follow a walking monster.
                    // The hit on arrival does not depend on distance, so it lands even if the
                    // monster has moved on.
                    const eng::Vec2 to =
                        stage->convertToNodeSpace(node->convertToWorldSpaceAR({0.0f, 0.0f}));
                    const eng::Vec2 hitFrom = convertToNodeSpace(from);
                    shot->runAction(
                        eng::Sequence::create(eng::MoveTo::create(0.3f, to),
                                              eng::CallFunc::create([node, damage, hitFrom] {
                                                  if (node->isDead()) return;
                                                  // The monster is not halted while the shot flies.
                                                  // Its walk stops on impact and starts afresh if it
                                                  // survives.
                                                  node->stopMonsterAllAction();
                                                  if (!fairyHit(node.get(), damage, hitFrom, 4))
                                                      resumeWalk(node.get());
                                              }),
                                              eng::RemoveSelf::create(), nullptr));
                }
            }),
            nullptr));
    }
}

// Halts the targets for the length of the cast animation, then strikes and lets the survivors walk
// slowly until the skill's time is over. The time counts from the cast, so with a 0.5 second
// animation and a time of 3 seconds the slow walk lasts 2.5 seconds.
void MonsterLayer::onTouchBlueSpriteNum2(eng::Node* sender) {
    if (!onTouchSpriteCommon(SKILL_BLUE_2)) return;
    const eng::Vec2 from = convertToNodeSpace(senderPoint(sender));
    const int damage = m_skillInteger;
    const float slow = m_skillPercent;
    const float seconds = m_skillTime;
    for (const auto& target : m_targets) {
        MonsterNode* node = target.get();
        if (node->isDead()) continue;
        node->stopMonsterAllAction();
        eng::Sprite* overlay = overlayOn(node, "onTouchBlueSpriteNum2", effectScale(node));
        eng::FiniteTimeAction* cast = SkillAnimation::getSkillAnimateBule2();
        const float castSec = cast->getDuration();
        eng::FiniteTimeAction* chill = SkillAnimation::getSkillAnimateBule2_2();
        // Rounded up so that the chill animation covers the whole effect: 5 seconds with a loop of
        // 0.8 gives 6.25, so it plays 7 times. The end callback removes the overlay, which cuts
        // off the surplus. An animation without length plays once, which avoids dividing by zero.
        const unsigned chills =
            chill->getDuration() > 0.0f
                ? static_cast<unsigned>(std::ceil(seconds / chill->getDuration()))
                : 1u;
        overlay->runAction(
            eng::Sequence::create(cast, eng::Repeat::create(chill, chills), nullptr));
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(castSec), eng::CallFunc::create([node, damage, from, slow] {
                if (node->isDead() || fairyHit(node, damage, from, 5)) return;
                reportEffect(node, 5, "slow");
                // Replaces the halted walk by one stretched by the slow share. getMoveAction
                // limits that share to the range 0 to 0.9.
                node->moveAction([node] { node->cbMoveActionEnd(); }, slow);
                auto* marker = eng::Sprite::create("reductionblue.png");
                marker->setPosition(node->getContentSize().width * 0.5f,
                                    node->getContentSize().height);
                node->addChild(marker, 5);
                marker->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.0f, 50.0f}),
                                                        eng::RemoveSelf::create(), nullptr));
            }),
            eng::DelayTime::create(std::max(0.0f, seconds - castSec)),
            eng::CallFunc::create([node] {
                if (node->isDead()) return;
                node->removeChildByName("onTouchBlueSpriteNum2");
                node->stopMonsterAllAction();
                reportEffect(node, 5, "end");
                resumeWalk(node);
            }),
            nullptr));
    }
}

// The stun works by leaving out the walk: it is stopped here and not restarted until 1.14 seconds
// of animation plus the skill's time have passed. The hit itself falls at the 1.14 second mark, so
// the skill's time counts from the hit.
void MonsterLayer::onTouchYellowSpriteNum2(eng::Node* sender) {
    if (!onTouchSpriteCommon(SKILL_YELLOW_2)) return;
    const eng::Vec2 from = convertToNodeSpace(senderPoint(sender));
    const int damage = m_skillInteger;
    const float seconds = m_skillTime;
    for (const auto& target : m_targets) {
        MonsterNode* node = target.get();
        if (node->isDead()) continue;
        node->stopMonsterAllAction();
        eng::Sprite* overlay = overlayOn(node, "onTouchYellowSpriteNum2", effectScale(node));
        overlay->runAction(SkillAnimation::getSkillAnimateYellow2());
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.14f), eng::CallFunc::create([node, damage, from] {
                if (!node->isDead() && !fairyHit(node, damage, from, 7)) {
                    reportEffect(node, 7, "stun");
                }
            }),
            eng::DelayTime::create(seconds), eng::CallFunc::create([node] {
                if (node->isDead()) return;
                node->removeChildByName("onTouchYellowSpriteNum2");
                reportEffect(node, 7, "end");
                resumeWalk(node);
            }),
            nullptr));
    }
}

// A bolt flies from the wall to each target, strikes, and sets off one burn hit per second. Unlike
// the green, blue and yellow skills it does not halt the monster, which keeps walking while it
// burns.
void MonsterLayer::onTouchRedSpriteNum3(eng::Node* sender) {
    if (!onTouchSpriteCommon(SKILL_RED_3)) return;
    const eng::Vec2 from = convertToNodeSpace(senderPoint(sender));
    const int damage = m_skillInteger;
    // The fraction is dropped: a time of 3.7 gives three burn hits, while the fire overlay stays
    // for at least 3.7 + 0.42 seconds.
    const int burns = static_cast<int>(m_skillTime);
    // Each burn hit does a share of the main damage, rounded down: 30 with a share of 0.25 gives
    // 7.5, so 7.
    const int burnDamage = static_cast<int>(std::floor(m_skillInteger * m_skillPercent));
    const float seconds = m_skillTime;
    const GameScene* scene = getGameScene();
    // The bolt starts at the wall's left edge in this layer's coordinates. Without a scene or a
    // wall the launch line serves as the starting point.
    const float wallX =
        scene != nullptr && scene->getWallLayer() != nullptr
            ? convertToNodeSpace(scene->getWallLayer()->convertToWorldSpace({0, 0})).x
            : getLaunchLineX();
    const bool arena = isChallengeOrArena();
    for (const auto& target : m_targets) {
        eng::RefPtr<MonsterNode> node = target;
        if (node->isDead()) continue;
        eng::Sprite* fire = overlayOn(node.get(), "onTouchRedSpriteNum3", effectScale(node.get()));
        fire->runAction(eng::Sequence::create(
            eng::Spawn::create(SkillAnimation::getSkillAnimateRed3_2(),
                               eng::DelayTime::create(seconds + 0.42f), nullptr),
            eng::RemoveSelf::create(), nullptr));
        auto* bolt = eng::Sprite::create();
        bolt->setPosition(wallX, node->getPositionY());
        addChild(bolt, 10);
        bolt->runAction(arena ? SkillAnimation::getSkillAnimateRed3Pvp()
                              : SkillAnimation::getSkillAnimateRed3());
        bolt->runAction(eng::Sequence::create(
            eng::MoveTo::create(0.3f, node->getPosition()),
            eng::CallFunc::create([node, damage, from, burns, burnDamage] {
                if (node->isDead() || fairyHit(node.get(), damage, from, 12)) return;
                if (burns > 0) reportEffect(node.get(), 12, "burn");
                auto* marker = eng::Sprite::create("firing.png");
                marker->setPosition(node->getContentSize().width * 0.5f,
                                    node->getContentSize().height);
                node->addChild(marker, 5);
                marker->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.0f, 50.0f}),
                                                        eng::RemoveSelf::create(), nullptr));
                std::vector<eng::FiniteTimeAction*> steps;
                // Builds a delay and a hit for each burn. Three burns strike 1, 2 and 3 seconds
                // after the bolt, and the third also reports the end of the effect. A monster
                // killed earlier gets no end report, because its callback returns first.
                for (int i = 0; i < burns; ++i) {
                    const bool last = i + 1 == burns;
                    steps.push_back(eng::DelayTime::create(1.0f));
                    steps.push_back(
                        eng::CallFunc::create([raw = node.get(), burnDamage, from, last] {
                            if (raw->isDead() || fairyHit(raw, burnDamage, from, 12)) return;
                            if (last) reportEffect(raw, 12, "end");
                        }));
                }
                // With a skill time below 1 there are no steps, so no burn starts, matching the
                // missing "burn" report above.
                if (!steps.empty()) node->runAction(eng::Sequence::create(steps));
            }),
            eng::RemoveSelf::create(), nullptr));
    }
}

// Freezes without damage. The held situation does the work: moveAction refuses to walk a held
// monster, and updateAttack wants SITUATION_AT_END before it strikes. With a time of 2 seconds the
// monster is free again after 0.45 + 2 + 0.3 = 2.75 seconds.
void MonsterLayer::onTouchBlueSpriteNum4(eng::Node*) {
    if (!onTouchSpriteCommon(SKILL_BLUE_4)) return;
    const float seconds = m_skillTime;
    for (const auto& target : m_targets) {
        MonsterNode* node = target.get();
        // The data check here also covers the callbacks below, which use the monster's data
        // without testing it again.
        if (node->isDead() || node->getMonsterData() == nullptr) continue;
        node->stopMonsterAllAction();
        node->getMonsterData()->setSituation(SITUATION_HELD);
        eng::Sprite* ice = overlayOn(node, "onTouchBlueSpriteNum4", 1.0f);
        const bool boss = node->getMonsterData()->isBoss();
        if (m_isBoss) {
            ice->setScale(1.5f);
            ice->setAnchorPoint({0.56f, 0.4f});
        } else {
            ice->setScale(boss || isChallengeOrArena() ? 2.0f : 1.0f);
            ice->setAnchorPoint({0.47f, 0.4f});
        }
        ice->runAction(SkillAnimation::getSkillAnimateBule4());
        reportEffect(node, 13, "freeze");
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.45f + seconds), eng::CallFunc::create([node] {
                // The thaw animation gets the 0.3 seconds before release. The overlay is looked up
                // by name again because it may have been removed in the meantime.
                if (eng::Node* overlay = node->getChildByName("onTouchBlueSpriteNum4")) {
                    overlay->runAction(SkillAnimation::getSkillAnimateBule4_2());
                }
            }),
            eng::DelayTime::create(0.3f), eng::CallFunc::create([node] {
                if (node->isDead()) return;
                // Must come before resumeWalk, since moveAction would turn away a monster that is
                // still held.
                node->getMonsterData()->setSituation(SITUATION_FREE);
                node->removeChildByName("onTouchBlueSpriteNum4");
                reportEffect(node, 13, "end");
                resumeWalk(node);
            }),
            nullptr));
    }
}

// ---- monster skill launches -------------------------------------------------------------

void MonsterLayer::onMonsterLaunchSkill(MonsterNode* node, unsigned skillId, const eng::Vec2&) {
    if (node == nullptr) return;
    m_monsterSkill = DataPool::getInstance()->m_configMonsterSkill.getConfigMonsterSkillData(
        static_cast<int>(skillId));
    if (m_monsterSkill.id == 0) {
        // The monster-skill table holds no records: the launch does nothing beyond the
        // monster's own attack, which goes on as usual.
        if (m_reportedSkillIds.insert(skillId).second) {
            // insert reports whether the id is new, so a missing skill is logged once, not at
            // every attack of every monster that has it.
            eng::log("MonsterLayer: monster skill %u has no record; the launch does nothing",
                     skillId);
        }
        return;
    }
    m_skillLauncherId = node->getMonsterId();
}
