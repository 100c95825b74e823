/*
 * Carries a hit from its arrival to the reaction or the death flight, and draws the numbers, cover
 * and skill pictures that go with the monster. beAttacked filters the hit, stores it in the m_hit
 * fields, lowers the HP and hands over to the drain, poison or plain route; these routes all lead
 * to beAttackedAction, which sends a dead monster on to deadAction. Push, reaction length and
 * death line are computed from the stored hit, so it must be written before any reaction starts.
 * Being dead and leaving the field are two steps: the marked node still flies off before
 * cbDeadActionEnd gives it to the layer.
 */
#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterAnimations.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/SkillAnimation.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/content/SkillManager.h"

#include <algorithm>
#include <cmath>    // std::sqrt for hit reactions
#include <cstdlib>  // lrand48, std::abs

namespace {

// Hits of a force strictly inside this range are blocked by the spawn cover.
bool coverBlocks(float force) {
    // Both ends are open: a poison tick of force 0 and a hit of force 2 go through the cover.
    return force > 0.1f && force < 1.9f;
}

eng::Label* makeNumberLabel(const std::string& font, const std::string& text) {
    // Falls back to a system font when the bitmap font gives no label, since callers use the
    // result without a null check.
    if (eng::Label* label = eng::Label::createWithBMFont(font, text)) return label;
    return eng::Label::createWithSystemFont(text, "Arial", 28.0f);
}

}  // namespace

// The refusals come before any change of state, so a refused hit costs no HP and stores nothing.
// The kill-all amount passes the busy and pause check but not the cover check, which looks at
// force alone.
bool MonsterNode::beAttacked(int damage, int fromX, int fromY, int toX, int toY, float force,
                             bool poison, bool drain) {
    if (!m_data || m_dead) return true;
    // Must be read before the random bonus below, because the exact amount is what marks a
    // kill-all.
    const bool killAll = damage == kKillAllDamage;
    if ((m_busy || isBattlePaused()) && !killAll) return true;
    if (m_covered && coverBlocks(force)) {
        showRisingMarker("immuneinjury.png");
        return false;
    }
    // Adds 0 to 5, so a hit of 20 lands as 20 to 25. Poison ticks come through here too and get
    // their own bonus.
    if (!killAll) damage += static_cast<int>(lrand48() % 6);
    // With the guard of skillRebound up, the same amount, bonus included, also goes to the layer
    // as an attack. The monster still takes the hit itself.
    if (m_rebound) {
        if (MonsterLayer* layer = getMonsterLayer()) layer->onMonsterAttack(this, damage, true);
    }
    // Zero means "not given": x becomes 50 to 99 and y 100 to 199, for source and target alike.
    if (fromX == 0) fromX = 50 + static_cast<int>(lrand48() % 50);
    if (fromY == 0) fromY = 100 + static_cast<int>(lrand48() % 100);
    if (toX == 0) toX = 50 + static_cast<int>(lrand48() % 50);
    if (toY == 0) toY = 100 + static_cast<int>(lrand48() % 100);
    playHitSound(force);

    m_hitDamage = damage;
    m_hitFromX = fromX;
    m_hitFromY = fromY;
    m_hitToX = toX;
    m_hitToY = toY;
    m_hitForce = force;
    // Has to run before setDead: addChangeHpLabel ignores a dead monster, and the killing hit
    // would show no number.
    addChangeHpLabel(damage);
    // HP stops at zero while the label and the stored hit keep the full damage: 10 HP hit for 14
    // leaves 0 and shows "-14".
    m_data->setHp(std::max(m_data->getHp() - damage, 0));
    if (GameScene* scene = getGameScene())
        scene->onMonsterHit(getMonsterId(), damage, m_data->getHp());
    // A kill clears running actions, later poison ticks among them, and the child pictures. This
    // must come before the routes below, as stopAllActions would also cancel the death flight they
    // start.
    if (m_data->getHp() < 1) {
        removeFromVector();
        setDead();
        stopAllActions();
        removeAllChildren();
    }

    // Drain wins when both flags are set. A killed monster goes through these routes as well,
    // because they lead to its death flight.
    if (drain) {
        applyDrain(damage);
    } else if (poison) {
        applyPoison();
    } else {
        beAttackedAction([this] { cbBeAttackedActionEnd(); });
    }
    return m_dead;
}

// Strong hits sound at once. Weak ones share the layer's counter and sound in turn: the first sets
// it to 1 and plays after 0.25 s, the next finds 1, resets it to 0 and stays silent.
void MonsterNode::playHitSound(float force) {
    MonsterLayer* layer = getMonsterLayer();
    if (force > 0.1f) {
        SoundManger::getInstance()->playEffect("hit.mp3");
        if (layer) layer->setBeAtkCount(0);
        return;
    }
    if (layer == nullptr) return;
    if (layer->getBeAtkCount() > 0) {
        layer->setBeAtkCount(0);
        return;
    }
    layer->setBeAtkCount(layer->getBeAtkCount() + 1);
    // The layer plays it: the node may be gone in 0.25 s.
    layer->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.25f),
        eng::CallFunc::create([] { SoundManger::getInstance()->playEffect("hit.mp3"); }), nullptr));
}

void MonsterNode::applyDrain(int damage) {
    eng::Scene* scene = getScene();
    GameScene* game = getGameScene();
    eng::Vec2 target = convertToWorldSpace({0, 0});
    if (game != nullptr && game->getSkillLayer() != nullptr) {
        if (eng::Node* bar = game->getSkillLayer()->getBloodBar()) {
            target = bar->convertToWorldSpaceAR({0, 0});
        }
    }
    // The fraction is cut off: damage 25 at a Skill_Percent of 0.5 heals 12. The base is the full
    // damage, even when the monster had less HP left.
    const int heal = static_cast<int>(static_cast<double>(damage) *
                                      SkillManager::getInstance()->getSkillValue(6).Skill_Percent);
    // The healing does not depend on the monster: it lands even when the monster is gone.
    eng::RefPtr<WallLayer> wall(game ? game->getWallLayer() : nullptr);
    // Captures nothing of the node and holds the wall by RefPtr, so the wall lives through the
    // orb's 0.8 s flight.
    auto land = [wall, heal, target, scene]() {
        if (wall) wall->recovery(heal, false);
        if (scene == nullptr) return;
        eng::Label* label = makeNumberLabel("gameFight3.fnt", "+" + std::to_string(heal));
        label->setPosition(target);
        scene->addChild(label, 10);
        label->runAction(
            eng::Sequence::create(eng::FadeOut::create(0.8f), eng::RemoveSelf::create(), nullptr));
    };
    // The orb shrinks to nothing on its way to the blood bar, and the healing counts when it
    // arrives. Without a scene there is no flight and it counts at once.
    if (scene != nullptr) {
        auto* orb = eng::Sprite::create();
        orb->setScale(3.0f);
        orb->setPosition(convertToWorldSpaceAR({0, 0}));
        scene->addChild(orb, 10);
        orb->runAction(SkillAnimation::getSkillAnimateGreen2());
        orb->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(0.8f, target),
                                                     eng::ScaleTo::create(0.8f, 0.0f), nullptr),
                                  eng::CallFunc::create(land), eng::RemoveSelf::create(), nullptr));
    } else {
        land();
    }
    beAttackedAction([this] { cbBeAttackedActionEnd(); });
}

void MonsterNode::applyPoison() {
    GameScene* game = getGameScene();
    // Count and damage are read once, at the hit; later changes in the scene don't alter ticks
    // already planned.
    const int count = game ? game->getPoisonCount() : 0;
    const int poisonDamage = game ? game->getPoisonDamage() : 0;
    if (!m_dead) {
        // A second poison reuses the overlay and restarts its clock. Only the picture is
        // restarted; the tick sequence of the first poison isn't stopped here.
        eng::Node* overlay = getChildByName("m_IsGemAtMultiple");
        if (overlay == nullptr) {
            overlay = eng::Sprite::create();
            overlay->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
            addChild(overlay, 2, "m_IsGemAtMultiple");
        }
        overlay->stopAllActions();
        const float poisonSec = static_cast<float>(count) + 0.45f;
        eng::FiniteTimeAction* smog = SkillAnimation::getSkillAnimateGreen3();
        const float smogSec = smog->getDuration();
        // Rounded up so the smog can't end early: 3 ticks give 3.45 s, and a 1 s smog is repeated
        // 4 times. The sequence below removes the overlay at 3.45 s. The zero check avoids a
        // division by zero.
        overlay->runAction(eng::Repeat::create(
            smog, smogSec > 0.0f ? static_cast<unsigned>(std::ceil(poisonSec / smogSec)) : 1u));
        overlay->runAction(eng::Sequence::create(eng::DelayTime::create(poisonSec),
                                                 eng::RemoveSelf::create(), nullptr));
        showRisingMarker("reductiongreen.png");
    }
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::DelayTime::create(0.45f));
    steps.push_back(
        eng::CallFunc::create([this] { beAttackedAction([this] { cbBeAttackedActionEnd(); }); }));
    // A monster killed by the poisoning hit gets no ticks, just the 0.45 s delay and then
    // beAttackedAction, which starts its death flight.
    for (int i = 0; i < count && !m_dead; ++i) {
        steps.push_back(eng::DelayTime::create(1.0f));
        steps.push_back(eng::CallFunc::create([this, poisonDamage] {
            // The poison flag is false, or a tick would start a new poisoning. Force 0 passes the
            // cover and doesn't push. A tick that meets a busy monster or a pause is refused and
            // not made up later.
            if (!m_dead) beAttacked(poisonDamage, 0, 0, 0, 0, 0.0f, false, false);
        }));
    }
    runAction(eng::Sequence::create(steps));
}

void MonsterNode::showRisingMarker(const std::string& picture) {
    auto* marker = eng::Sprite::create(picture);
    marker->setPosition(getContentSize().width * 0.5f, getContentSize().height);
    addChild(marker, 3);
    marker->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.0f, 50.0f}),
                                            eng::RemoveSelf::create(), nullptr));
}

// ---- hit reaction and death -------------------------------------------------------------

void MonsterNode::beAttackedAction(std::function<void()> end) {
    if (!m_data) return;
    // The way a killed monster gets to its flight; the caller's end goes along with it.
    if (m_dead) {
        deadAction(std::move(end));
        return;
    }
    // A held monster still loses HP but shows no reaction, and end is not called.
    if (m_data->getSituation() == SITUATION_HELD) return;
    const float damage = static_cast<float>(std::max(m_hitDamage, 0));
    const float weight = m_data->getWeight();
    // Heavier monsters are pushed for a shorter time: damage 100 at weight 100 gives 10 * 600 /
    // 100 / 180 = 0.33 s, and a hit time of 0.4 s. The weight is a divisor here and below, so it
    // must not be zero.
    const float pushSec = std::sqrt(damage) * 600.0f / weight / 180.0f;
    m_hitTimeSec = pushSec * 1.2f;

    eng::Animation* hit = getBeAttackedAnimation(m_hitTimeSec);
    if (!hit->getFrames().empty()) {
        auto* play =
            eng::Sequence::create(eng::Animate::create(hit), eng::CallFunc::create(end), nullptr);
        play->setTag(kTagBeAttacked);
        // Stops the previous hit animation, whose end is then never called. It has to come before
        // runAction, or it would stop the new one too.
        stopAllActionsByTag(kTagBeAttacked);
        runAction(play);
    }

    // The eight moves add up to zero on both axes, so the 0.18 s shake leaves the monster where it
    // stood. Keep that sum when changing them, or hits will shift monsters.
    static const eng::Vec2 kShake[8] = {{-3, -5}, {6, 10},  {-6, -10}, {3, 5},
                                        {3, -5},  {-6, 10}, {6, -10},  {-3, 5}};
    static const float kShakeSec[8] = {0.015f, 0.03f, 0.03f, 0.015f, 0.015f, 0.03f, 0.03f, 0.015f};
    std::vector<eng::FiniteTimeAction*> steps;
    for (int i = 0; i < 8; ++i) steps.push_back(eng::MoveBy::create(kShakeSec[i], kShake[i]));
    if (m_hitForce > 0.0f) {
        // The distance grows with damage and shrinks with weight: damage 100 at weight 100 pushes
        // 10 points to the left.
        const float push = damage / weight * 10.0f;
        // A strong ease-out stands in for the exponential one: fast at first, then settling.
        steps.push_back(eng::EaseOut::create(eng::MoveBy::create(pushSec, {-push, 0.0f}), 4.0f));
        // The walk starts again from the new place, and a push beyond the left edge is brought
        // back to x 0.
        steps.push_back(eng::CallFunc::create([this] {
            if (m_dead) return;
            runMonsterAction();
            if (getPositionX() < 0.0f) setPositionX(0.0f);
        }));
    }
    runAction(eng::Sequence::create(steps));
}

void MonsterNode::cbBeAttackedActionEnd() {
    // A walking or resting monster goes on with its own frames; a standing one would keep
    // its last hit frame, so it shows its rest picture again.
    if (m_dead || !m_data) return;
    if (getActionByTag(kTagMoveAnimate) != nullptr || getActionByTag(kTagRest) != nullptr) return;
    const std::vector<std::string> rest = m_data->getRestAnimateFrames("", 1);
    if (!rest.empty()) setSpriteFrame(rest.front());
}

eng::Vec2 MonsterNode::getDeathTarget() const {
    const int dy = std::abs(m_hitToY - m_hitFromY);
    const int dx = std::abs(m_hitToX - m_hitFromX);
    // Slope times the distance to x -500, multiplied first to lose less in the integer division.
    // From (300, 200) to (100, 100) that is 100 * 800 / 200 = 400, so the flight ends at y -200. A
    // vertical shot has no slope and flies level.
    const int o = dx == 0 ? 0 : dy * (m_hitFromX + 500) / dx;
    int y = m_hitFromY;
    if (m_hitFromY < m_hitToY) y = m_hitFromY + o;
    if (m_hitFromY > m_hitToY) y = m_hitFromY - o;
    return {-500.0f, static_cast<float>(y)};
}

void MonsterNode::deadAction(std::function<void()> end) {
    // One death animation per monster, whichever path asks first.
    if (m_dying) return;
    m_dying = true;
    SoundManger::getInstance()->playEffect("ghostdie.mp3");
    // Clears the old actions before the flight is started and ends the tick. Timers set by
    // afterDelay may still fire, but they check m_dead.
    stopAllActions();
    unschedule("update");
    runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateBy::create(0.5f, -720.0f),
                           eng::MoveTo::create(0.5f, getDeathTarget()), nullptr),
        eng::CallFunc::create([this, end = std::move(end)] {
            // end goes first because cbDeadActionEnd hands the node to the layer, which may free
            // it. Nothing may use the node after that call.
            if (end) end();
            cbDeadActionEnd();
        }),
        nullptr));
}

void MonsterNode::cbDeadActionEnd() {
    if (MonsterLayer* layer = getMonsterLayer()) layer->onMonsterDead(this);
}

// ---- numbers, cover and skill pictures --------------------------------------------------

void MonsterNode::addChangeHpLabel(int amount) {
    if (!m_data || m_dead) return;
    MonsterLayer* layer = getMonsterLayer();
    if (layer == nullptr) return;
    // Healing is passed as a negative amount: -50 shows "+50".
    eng::Label* label = amount > 0
                            ? makeNumberLabel("gameFight2.fnt", "-" + std::to_string(amount))
                            : makeNumberLabel("gameFight3.fnt", "+" + std::to_string(-amount));
    label->setPosition(getPosition());
    label->setOpacity(0);
    // The label belongs to the layer, so it outlives the removeAllChildren of a kill.
    layer->addChild(label, 5);
    const float rise = getContentSize().height;
    label->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(1.0f, {0.0f, rise}),
                                                 eng::FadeIn::create(0.5f), nullptr),
                              eng::DelayTime::create(0.3f),
                              eng::Spawn::create(eng::MoveBy::create(1.5f, {0.0f, rise}),
                                                 eng::FadeOut::create(0.5f), nullptr),
                              eng::RemoveSelf::create(), nullptr));
}

void MonsterNode::addProtectiveCover() {
    if (getChildByName("protective") != nullptr) return;
    auto* cover = eng::Sprite::create();
    cover->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    if (m_data && m_data->isBoss()) cover->setScale(2.0f);
    addChild(cover, 2, "protective");
    eng::Animation* shine = monster_anim::build(
        monster_anim::numberedFrames("hostile_immune_injury%d.png", 1, 10), 0.1f);
    if (!shine->getFrames().empty()) {
        cover->runAction(eng::RepeatForever::create(eng::Animate::create(shine)));
    }
    // beAttacked tests this flag, not the child sprite, so the cover blocks even if its frames are
    // missing.
    m_covered = true;
}

void MonsterNode::cancelProtectiveCover() {
    removeChildByName("protective");
    m_covered = false;
}

void MonsterNode::runSkillAction(eng::Animation* animation, bool loop) {
    if (animation == nullptr || m_dead) return;
    auto* doAction = dynamic_cast<eng::Sprite*>(getChildByName("doAction"));
    if (doAction == nullptr) return;
    doAction->setScale(m_data && m_data->isBoss() ? 2.0f : 1.0f);
    if (const GameScene* game = getGameScene(); game != nullptr && game->isArena()) {
        doAction->setAnchorPoint({0.5f, 0.0f});
    }
    // One skill picture at a time: the old one stops even when the new animation has no frames.
    doAction->stopAllActions();
    if (animation->getFrames().empty()) return;
    if (loop) {
        doAction->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    } else {
        doAction->runAction(eng::Animate::create(animation));
    }
}
