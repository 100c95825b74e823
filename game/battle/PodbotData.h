#pragma once

#include "engine/scene/Node.h"

#include <array>

class GameScene;

// The arena opponent's own state: hit points, the yellow-1 shield and the charge of its four
// fairy colours (1 blue, 2 green, 3 yellow, 4 red). It does not fire skills yet:
// doSkillAction logs the fairy and changes nothing.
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
    bool isShielded() const { return m_shielded; }
    void setShielded(bool on) { m_shielded = on; }
    // Fires the opponent's fairy; only logged so far.
    void doSkillAction(int fairyId);

private:
    PodbotData() = default;

    GameScene* m_scene = nullptr;  // borrowed: the scene owns the skill bar that owns this
    int m_totalHp = 0;
    int m_hp = 0;
    bool m_shielded = false;
    std::array<int, 4> m_charge{};
};
