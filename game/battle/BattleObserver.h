#pragma once

// Watches one battle from the outside (the battle probe, tests): the scene calls it at each
// event of the fight. Every operation does nothing unless overridden. Times are the scene's
// to read; ids are the run-time ids of the monsters' MonsterData.
class BattleObserver {
public:
    virtual ~BattleObserver() = default;
    // Wave `wave` of `total` begins (total 0 when the stage shows none).
    virtual void onBattleWave(int /*wave*/, int /*total*/) {}
    // A bullet of list key `type` leaves for monster `target` (0 for the arena's other side).
    virtual void onBattleBullet(int /*type*/, int /*damage*/, int /*target*/) {}
    // A hit landed on monster `monster`, which has `hp` left.
    virtual void onBattleHit(int /*monster*/, int /*damage*/, int /*hp*/) {}
    virtual void onBattleDeath(int /*monster*/) {}
    // The wall lost `damage` hit points and has `hp` left.
    virtual void onBattleWallHit(int /*damage*/, int /*hp*/) {}
    virtual void onBattleEnd(bool /*won*/, int /*stars*/, int /*score*/) {}
    virtual void onBattleScore(int /*score*/) {}
    // Skill notification `skill` (1..16) was handled.
    virtual void onBattleSkill(int /*skill*/) {}
    // A skill flag of the scene changed: drainActive, greenPoison, redBoost, energyBlocked,
    // bulletCapA, bulletCapB, goldAttacks (value 0/1, or the cap).
    virtual void onBattleSkillFlag(const char* /*name*/, int /*value*/) {}
    // The wall healed by `amount` and has `hp`; its yellow-1 shield went up or down.
    virtual void onBattleWallHeal(int /*amount*/, int /*hp*/) {}
    virtual void onBattleShield(bool /*on*/) {}
    // A fairy skill's effect on monster `monster` began ("slow", "stun", "freeze", "burn") or
    // ended ("end").
    virtual void onBattleMonsterEffect(int /*monster*/, int /*skill*/, const char* /*effect*/) {}
};
