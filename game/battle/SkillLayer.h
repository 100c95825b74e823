#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/board/GemCellEx.h"

#include <array>
#include <vector>

namespace eng {
class Label;
}  // namespace eng

// The skill bar and head-up display of a battle. So far it keeps and shows what the scene
// hands it (gold, score, wave, battle time, the wall's hit points) and the four colours'
// power, and holds what a board asks of it: the refresh prop's flag and the quick button's
// pulse. Fairy buttons, releases, props and the arena top bar are not built yet; those calls
// log a line and change only what they truly own.
class SkillLayer : public eng::Layer {
public:
    static SkillLayer* create(bool isArena = false);

    // Set by the refresh prop; the board's next re-deal reads and clears it.
    bool isBoardRefreshUsed() const { return m_boardRefreshUsed; }
    void setBoardRefreshUsed(bool used) { m_boardRefreshUsed = used; }
    // Stops the pulse of the quick button (the child named "quick"), when there is one.
    void stopQuickBtnAction();

    // Display setters. setUserGold/setUserDiamond add n (when n is not 0) to the player's
    // store and show the stored amount.
    void setUserGold(int n);
    void setUserDiamond(int n);
    void setWave(int wave, int total);
    void setScore(int score);
    void setGameTime(int seconds);
    void setHp(int oldHp, int hp, int baseHp);
    void setArenaCountDownTime(int seconds);
    // Shows the prop counts.
    void refresh();

    // Charging: with colour ELE_NONE or ELE_GOLD every gem of the list charges its own colour
    // by value, otherwise colour alone is charged once. Power is held to 0..100.
    void addEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems, ELE_TYPE colour);
    // Arena: charges the opponent's bars.
    void addPodbotEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems);
    // Arena: the opponent takes damage (or, for an opponent's shot, heals by it).
    void setPodbotHp(int damage, int unused, bool drain, bool opponentShot);
    void setPodbotSkillYellow1(float seconds, bool hit);
    void setPodbotSkillGreen3(float seconds, bool hit);
    void setPodbotSKillBlue4(float seconds, bool hit);
    // The monsters' seal skill: seals one slot not yet sealed or locked, chosen at random;
    // false when every slot is sealed or locked.
    bool sealRandomFairySlot();

    // The power of a colour (ELE_BLUE .. ELE_RED), 0 for any other type.
    int getPower(ELE_TYPE colour) const;
    int getShownGold() const { return m_gold; }
    int getShownScore() const { return m_score; }
    int getShownWave() const { return m_wave; }
    int getShownWaveTotal() const { return m_waveTotal; }
    int getShownGameTime() const { return m_gameTime; }
    int getShownHp() const { return m_hp; }
    int getShownArenaCountdown() const { return m_arenaCountdown; }
    int getShownBaseHp() const { return m_baseHp; }
    bool isSlotSealed(int slot) const { return slot >= 1 && slot <= 4 && m_sealed[slot - 1]; }
    // Where a flying coin ends (scene units).
    eng::Vec2 getGoldCounterPosition() const;
    // The hit-point bar (a child named "bloodBar" of the child "player"); the drain flies there.
    eng::Node* getBloodBar() const;

protected:
    SkillLayer() = default;
    bool initWithArena(bool isArena);

private:
    void showLine();

    bool m_isArena = false;
    bool m_boardRefreshUsed = false;
    std::array<int, 4> m_power{};  // blue, green, yellow, red
    std::array<bool, 4> m_sealed{};
    int m_gold = 0;
    int m_score = 0;
    int m_wave = 0;
    int m_waveTotal = 0;
    int m_gameTime = 0;
    int m_hp = 0;
    int m_baseHp = 0;
    int m_arenaCountdown = 0;
    eng::Label* m_line = nullptr;  // a child of "player"
};
