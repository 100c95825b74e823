#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/board/GemCellEx.h"
#include "game/online/RequestServer.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
namespace ui {
class Button;
class LoadingBar;
class Widget;
}  // namespace ui
}  // namespace eng

class GameScene;
class PodbotData;

// Sees what the skill bar does (the battle probe prints it). Colours are 1 blue .. 4 red.
class SkillBarWatcher {
public:
    virtual ~SkillBarWatcher() = default;
    virtual void onSkillPower(int colour, int power) = 0;
    virtual void onSkillFull(int colour) = 0;
    // A press refused with the "temporarily unavailable" hint; button is the layout's name.
    virtual void onSkillRefused(const std::string& button) = 0;
    // result: "released", "paused" or "locked".
    virtual void onSkillRelease(int skill, const char* result) = 0;
    // A prop was used; left is what remains (diamonds for quick).
    virtual void onSkillProp(const char* prop, int left) = 0;
    virtual void onOpponentHp(int hp, int total) = 0;
    virtual void onOpponentCharge(int colour, int charge) = 0;
    // The reveal paused (true) or resumed (false) the battle.
    virtual void onRevealPause(bool /*paused*/) {}
};

// The head-up display of a battle and the owner of the four fairies' power: gold, diamonds,
// wave, score, time and the wall's hit points; the four skill buttons with their bars; the
// props (energy, refresh, mushroom, quick); pause and help; in the arena the top bar with both
// sides' hit points and the opponent's charges. A full bar releases its fairy (by a press, or
// automatically when "IsAutoReleaseSkill" is set): the reveal plays (when "IsSkillClose") and
// the skill is announced by its notification, which the scene carries out.
// Built from "GameWorld.csb" (and "PvpTopNode.csb" in the arena) when it enters the scene.
class SkillLayer : public eng::Layer {
public:
    static SkillLayer* create(bool isArena = false);
    // Builds the display (start) and shows the prop counts (refresh), once.
    void onEnter() override;
    void start();

    // Set by the refresh prop; the board's next re-deal reads and clears it.
    bool isBoardRefreshUsed() const { return m_boardRefreshUsed; }
    void setBoardRefreshUsed(bool used) { m_boardRefreshUsed = used; }
    // Stops the pulse of the quick button.
    void stopQuickBtnAction();

    // Display setters. setUserGold/setUserDiamond add n (when n is not 0) to the player's
    // store and show the stored amount.
    void setUserGold(int n);
    void setUserDiamond(int n);
    // "wave/total", or "wave/" and the endless picture when total is 0.
    void setWave(int wave, int total);
    void setScore(int score);
    void setGameTime(int seconds);
    // The wall's hit points: bar current / base, label "current/base"; at 0 the battle is lost.
    void setHp(int oldHp, int hp, int baseHp);
    void setArenaCountDownTime(int seconds);
    // Shows the prop counts.
    void refresh();

    // Charging: with colour ELE_NONE or ELE_GOLD every gem of the list charges its own colour
    // by value, otherwise colour alone is charged once. Power is held to 0..100; a bar that
    // becomes full sounds, pulses and, with automatic release, schedules its release.
    void addEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems, ELE_TYPE colour);
    // Releases fairy fairyId of colour's slot: nothing while the scene is paused or the slot
    // is locked; otherwise the bar empties, the score rises 200 (not in the boss challenge)
    // and the skill is announced, after the reveal when "IsSkillClose" is set.
    void doSKillAnimation(int fairyId, eng::ui::Button* button, eng::Node* image, ELE_TYPE colour);
    // The full look: the fairy pulses and the button's "sp" loops its colour's frames.
    void setImageAction(eng::Node* image, ELE_TYPE colour);
    // The "release.png" (release) or "temporarilyunavailable.png" picture on button, removed
    // (after a 0.5 s fade) seconds later; a negative time keeps it.
    void addHint(eng::Node* button, bool release, float seconds);
    // Locks the skill buttons, pause, help and button for 0.7 s (nothing once the battle is
    // over).
    void setDisTouch(eng::ui::Widget* button);
    // Reports a prop use (0 energy, 1 refresh, 2 mushroom, 3 quick) to the analytics library.
    void countUseGameProp(int id);

    // Arena.
    void initPodbotData();
    // The opponent board's power: each gem of an owned opponent colour charges it by value; a
    // full charge fires that fairy.
    void addPodbotEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems);
    // The opponent takes damage / 5; with drain the player's wall heals by that times green 2's
    // percent. A dead opponent wins the battle. opponentShot: the opponent's own draining shot
    // healed it; only its hit points are shown again.
    void setPodbotHp(int damage, int unused, bool drain, bool opponentShot);
    void setPodbotSkillYellow1(float seconds, bool hit);
    void setPodbotSkillGreen3(float seconds, bool atOpponent);
    void setPodbotSKillBlue4(float seconds, bool atOpponent);
    PodbotData* getPodbotData() const { return m_opponent; }
    const arenaRankData& getOpponentRecord() const { return m_opponentRecord; }
    // The opponent's level of its fairy of colour (1..4), clamped to the player table; 0 for
    // none.
    int getOpponentFairyLevel(int colour) const;

    // The monsters' seal skill: seals one slot not yet sealed or locked, chosen at random, and
    // covers its button; false when every slot is sealed or locked.
    bool sealRandomFairySlot();
    // Seals slot 1..4 (blue .. red) as the seal does; false when it was locked already.
    bool sealFairySlot(int slot);

    // The power of a colour (ELE_BLUE .. ELE_RED), 0 for any other type.
    int getPower(ELE_TYPE colour) const;
    bool isSlotLocked(int slot) const { return slot >= 1 && slot <= 4 && m_lockedSlots[slot - 1]; }
    bool isSlotSealed(int slot) const { return slot >= 1 && slot <= 4 && m_sealed[slot - 1]; }
    // Fairy number (1..16) of slot 1..4, 0 for none.
    int getSlotFairy(int slot) const { return slot >= 1 && slot <= 4 ? m_slotFairy[slot - 1] : 0; }
    int getEnergyProps() const { return m_energyProps; }
    int getRefreshProps() const { return m_refreshProps; }
    int getMushroomProps() const { return m_mushroomProps; }
    int getShownGold() const { return m_gold; }
    int getShownScore() const { return m_score; }
    int getShownWave() const { return m_wave; }
    int getShownWaveTotal() const { return m_waveTotal; }
    int getShownGameTime() const { return m_gameTime; }
    int getShownHp() const { return m_hp; }
    int getShownArenaCountdown() const { return m_arenaCountdown; }
    int getShownBaseHp() const { return m_baseHp; }
    // The text a label of "player" shows ("gold", "wave", ...); empty when there is none.
    std::string getLabelText(const std::string& name) const;
    // Where a flying coin ends (scene units).
    eng::Vec2 getGoldCounterPosition() const;
    // The hit-point bar ("player"'s "bloodBar"); the drain flies there.
    eng::Node* getBloodBar() const;
    // The skill button of slot 1..4 and the named buttons of the layout; null before start.
    eng::ui::Button* getSkillButton(int slot) const;
    eng::ui::Button* getNamedButton(const std::string& name) const;
    // Per-colour count of skills announced since the battle began (slot 1..4).
    int getReleasedCount(int slot) const {
        return slot >= 1 && slot <= 4 ? m_releasedCount[slot - 1] : 0;
    }
    // Automatic release for this battle only, whatever the store says (the designer's run).
    void setAutoReleaseOverride(bool on) { m_autoReleaseOverride = on; }

    void setWatcher(SkillBarWatcher* watcher) { m_watcher = watcher; }

protected:
    SkillLayer() = default;
    bool initWithArena(bool isArena);

private:
    GameScene* scene() const;
    bool isAutoRelease() const;
    void buildSkillButton(int slot);
    void onSkillButton(int slot);
    void refuse(eng::ui::Widget* button);
    void releaseSlot(int slot);
    void chargeColour(ELE_TYPE type, int value, int& releasesScheduled);
    void announce(int fairyId, int slot);
    void onEnergyProp();
    void onRefreshProp();
    void onMushroomProp();
    void onQuickProp();
    void onPause();
    void onHelp();
    eng::Node* playerChild(const std::string& name) const;
    void setLabel(eng::Node* label, const std::string& text, float maxWidth);
    float labelWidthLimit(float wide, float narrow) const;
    void showOpponentHp();

    bool m_isArena = false;
    bool m_started = false;
    bool m_boardRefreshUsed = false;
    bool m_autoReleaseOverride = false;
    eng::Node* m_hudNode = nullptr;     // a child
    eng::Node* m_pvpTopNode = nullptr;  // a child, arena only
    std::array<int, 4> m_slotFairy{};
    std::array<int, 4> m_power{};  // blue, green, yellow, red
    std::array<bool, 4> m_lockedSlots{};
    std::array<bool, 4> m_sealed{};
    std::array<int, 4> m_releasedCount{};
    std::array<eng::ui::Button*, 4> m_skillButtons{};  // children of the layout
    std::array<eng::Node*, 4> m_fairyImages{};
    std::array<eng::ui::LoadingBar*, 4> m_bars{};
    int m_energyProps = 0;
    int m_refreshProps = 0;
    int m_mushroomProps = 0;
    int m_gold = 0;
    int m_score = 0;
    int m_wave = 0;
    int m_waveTotal = 0;
    int m_gameTime = 0;
    int m_hp = 0;
    int m_baseHp = 0;
    int m_ownHp = -1;  // the count setHp(-1, ...) subtracts from
    int m_arenaCountdown = 0;
    int m_releaseTimerCount = 0;       // makes each release schedule's key unique
    PodbotData* m_opponent = nullptr;  // a child of the top bar, arena only
    arenaRankData m_opponentRecord;
    SkillBarWatcher* m_watcher = nullptr;  // borrowed
};
