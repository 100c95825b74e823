#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/battle/MonsterData.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class ActionInterval;
class Animation;
}  // namespace eng

class GameScene;
class MonsterLayer;

// One monster on the field: walks its lane toward the wall, stands at its end position and
// strikes the wall every interval, reacts to hits, uses its monster skill on a timer, and
// dies. Its parent is always a MonsterLayer. It owns its own copy of its MonsterData (none
// for the arena's marker node, which never takes damage and never walks).
//
// Timing: a one-second tick (scheduled by runMonsterAction) drives attacks and skills; walks,
// hits and deaths are actions. Every delayed call-back checks that the node is still alive.
class MonsterNode : public eng::Sprite {
public:
    // Action tags; stopMonsterAllAction stops 16..21.
    static constexpr int kTagMove = 16;
    static constexpr int kTagMoveAnimate = 17;
    static constexpr int kTagAttack = 18;
    static constexpr int kTagBeAttacked = 19;
    static constexpr int kTagRest = 20;
    static constexpr int kTagReserved = 21;
    // The damage of a revival's kill-all: taken even by busy monsters and in a pause.
    static constexpr int kKillAllDamage = 9999;

    // data is copied (null: the arena marker). An empty frame name makes an empty sprite;
    // with a frame the node gets its "doAction" child and the spawn cover.
    static MonsterNode* create(const MonsterData* data, const std::string& firstFrame);

    MonsterData* getMonsterData() const { return m_data.get(); }
    // The run-time id of its data; 0 for the arena marker.
    int getMonsterId() const;
    MonsterLayer* getMonsterLayer() const;
    GameScene* getGameScene() const;

    void setEndPos(const eng::Vec2& position) { m_endPos = position; }
    const eng::Vec2& getEndPos() const { return m_endPos; }

    // Starts the tick and, unless held, the walk (not when dead, data-less or paused).
    void runMonsterAction();
    // Walks to the end position (slow 0..0.9 stretches the time) and then calls end.
    void moveAction(std::function<void()> end, float slow);
    // A straight move to target taking |target.x - x| * speed / (|target.x| * (1 - slow));
    // speed seconds when target.x is 0.
    eng::ActionInterval* getMoveAction(const eng::Vec2& target, float slow) const;
    void cbMoveActionEnd();
    // The one-second tick: death, attack, cover, on-screen flag, skill clock.
    void update(float dtSec) override;
    void updateAttack(float dtSec);
    void attackAction(std::function<void()> end);
    void cbAttackActionEnd();
    void restAction();

    // A hit. True when it was not taken (dead, busy, no data, paused) or it killed; false
    // when the monster survived or the cover blocked it. Zero coordinates are filled at
    // random; force > 0 knocks back; poison and drain add the green skills' effects.
    bool beAttacked(int damage, int fromX, int fromY, int toX, int toY, float force, bool poison,
                    bool drain);
    void beAttackedAction(std::function<void()> end);
    void cbBeAttackedActionEnd();
    // The death flight (once, whoever asks first), then end, then cbDeadActionEnd, which
    // pools the node: the one way a killed monster leaves the field.
    void deadAction(std::function<void()> end);
    void cbDeadActionEnd();

    // Uses the monster skill of the record's skillType.
    void releaseSkill();
    // A floating number: positive amounts as "-n", others as "+n".
    void addChangeHpLabel(int amount);
    void addProtectiveCover();
    void cancelProtectiveCover();
    bool isCovered() const { return m_covered; }
    // Plays a fairy-skill animation on the "doAction" child.
    void runSkillAction(eng::Animation* animation, bool loop);

    void stopMonsterAllAction();
    // Takes the node out of the layer's alive list.
    void removeFromVector();
    int getRowIndex() const;
    bool isOnIce() const;
    bool reachEndPos() const;

    bool isDead() const { return m_dead; }
    // Marks the node out of the fight and tells the battle scene, once.
    void setDead();
    // True once the layer has pooled it.
    bool isPooled() const { return m_pooled; }
    void setPooled() { m_pooled = true; }
    bool isAimable() const { return m_aimable; }
    void setAimable(bool aimable) { m_aimable = aimable; }
    bool isOnScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen) { m_onScreen = onScreen; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool isRebound() const { return m_rebound; }
    int getSkillTicks() const { return m_skillTicks; }
    // The situation setMonsterSituationType will restore after a layer-launched skill.
    SituationType getRestoreSituation() const { return m_restoreSituation; }
    void setRestoreSituation(SituationType situation) { m_restoreSituation = situation; }

    // The latest hit: damage, source and target points, force; and its reaction's length.
    int getLastHitDamage() const { return m_hitDamage; }
    eng::Vec2 getLastHitFrom() const { return {float(m_hitFromX), float(m_hitFromY)}; }
    eng::Vec2 getLastHitTo() const { return {float(m_hitToX), float(m_hitToY)}; }
    float getLastHitForce() const { return m_hitForce; }
    float getHitTime() const { return m_hitTimeSec; }
    // Where the death flight ends (x -500), continuing the line of the killing shot.
    eng::Vec2 getDeathTarget() const;

protected:
    MonsterNode() = default;
    bool init(const MonsterData* data, const std::string& firstFrame);

private:
    // Animations built once per monster and kept in the animation cache.
    eng::Animation* getCachedAnimation(const std::string& key,
                                       const std::vector<std::string>& frames, float delaySec);
    eng::Animation* getMoveAnimation();
    eng::Animation* getAttackAnimation();
    eng::Animation* getRestAnimation();
    eng::Animation* getBeAttackedAnimation(float delaySec);
    bool isBattlePaused() const;
    void playHitSound(float force);
    void applyDrain(int damage);
    void applyPoison();
    void showRisingMarker(const std::string& picture);
    void fireAttackProjectile();
    // Monster skills by skillType.
    void skillVirus();
    void skillIce();
    void skillDestroySpecial();
    void skillDestroyRandom();
    void skillIceOne();
    void skillExplosion();
    void skillAttackUser();
    void skillTree();
    void skillSummon();
    void skillSeal();
    void skillBlinding();
    void skillRebound();
    void skillJump();
    void endSkill();
    // Runs body after delaySec unless the node died meanwhile (keyed one-shot timer).
    void afterDelay(float delaySec, const std::string& key, std::function<void()> body);
    eng::Animation* makeSkillAnimation(const std::string& format, int frames, float delaySec) const;
    void strikeWall(int damage, bool fromBoard);

    std::unique_ptr<MonsterData> m_data;
    eng::Vec2 m_endPos;
    int m_hitDamage = 0;
    int m_hitFromX = 0;
    int m_hitFromY = 0;
    int m_hitToX = 0;
    int m_hitToY = 0;
    float m_hitForce = 0.0f;
    float m_hitTimeSec = 0.0f;
    bool m_dead = false;
    bool m_pooled = false;
    bool m_aimable = true;
    bool m_onScreen = false;
    bool m_covered = false;
    int m_skillTicks = 0;
    bool m_busy = false;
    bool m_rebound = false;
    bool m_dying = false;
    SituationType m_restoreSituation = SITUATION_FREE;
};
