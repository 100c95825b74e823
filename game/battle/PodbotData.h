#pragma once

#include "engine/scene/Node.h"

#include <array>

class GameScene;

// The arena opponent's own state: hit points, the charge of its four fairy colours (1 blue,
// 2 green, 3 yellow, 4 red) and the flags its skills set, which the battle scene reads when
// shots fly between the boards. All flags start off and the red percent at 0. It does not fire
// skills yet: doSkillAction logs the fairy and changes nothing, so only tests set the flags.
class PodbotData : public eng::Node {
public:
    static PodbotData* create();

    void setGameScene(GameScene* scene) { m_scene = scene; }
    // Total hit points and hit points.
    void setTotalHp(int hp);
    int getTotalHp() const { return m_totalHp; }
    int getCurHp() const { return m_hp; }
    bool getIsDead() const { return m_hp <= 0; }
    // A hit: nothing for 0 or while shielded; otherwise hp = max(hp - damage, 0).
    void beAtk(int damage);
    // Healing, up to the total.
    void recoverHp(int amount);
    // Charges colour 1..4 by amount (held to 0..100); true when the charge reached 100, which
    // then starts again at 0. Other colours are ignored.
    bool addSkillValue(int colour, int amount);
    int getSkillValue(int colour) const;
    void cleanSkillValue();
    // The opponent's yellow-1 shield is up: hits on it take nothing.
    bool getIsShield() const { return m_shielded; }
    void setIsShield(bool on) { m_shielded = on; }
    // The opponent's green-2 drain runs: each of its gem shots that strikes the player heals
    // it by the shot's damage.
    bool getHpbyAttack() const { return m_drains; }
    void setHpbyAttack(bool on) { m_drains = on; }
    // The opponent's red-2 runs: the next list its board removes charges none of its fairies;
    // the scene clears the flag after each list of the opponent's board.
    bool getIsRed2Skill() const { return m_red2Active; }
    void setIsRed2Skill(bool on) { m_red2Active = on; }
    // The share its red-4 adds to the damage of its red shots (0 when none runs).
    float getRedPercent() const { return m_redPercent; }
    void setRedPercent(float percent) { m_redPercent = percent; }
    // Fires the opponent's fairy; only logged so far.
    void doSkillAction(int fairyId);

private:
    PodbotData() = default;

    GameScene* m_scene = nullptr;  // borrowed: the scene owns the skill bar that owns this
    int m_totalHp = 0;
    int m_hp = 0;
    bool m_shielded = false;
    bool m_drains = false;
    bool m_red2Active = false;
    float m_redPercent = 0.0f;
    std::array<int, 4> m_charge{};
};
