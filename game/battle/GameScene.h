#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardListener.h"
#include "game/board/GemRemoveReport.h"
#include "game/content/ConfigCopy.h"
#include "game/content/skillData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Action;
class Node;
class Ref;
}  // namespace eng

class BattleObserver;
class BoardLayer;
class CallbackData;
class MonsterLayer;
class MonsterNode;
class SkillLayer;
class WallLayer;

// The scene of one battle: the player's board, the skill bar, the wall, the monster layer and,
// in the arena, the opponent's board. It keeps the battle clock (one tick a second) and the
// score, turns every removal wave a board reports into power, score, gold and bullets, decides
// when the battle is won or lost and dispatches the sixteen fairy skills (notifications "1" to
// "16").
//
// Boards, monsters and the wall call it through the listener operations below. The outcome
// recorded first is final; when the board is busy the end is handed over at the board's settled
// step (gameWin(true) / gameLose()), and forced after 5 s of game time if it never settles.
class GameScene : public eng::Scene, public BoardListener {
public:
    // copyId: the stage (0 endless and boss challenge, negative arena).
    static GameScene* create(int copyId, bool isMineral, bool isArena, bool isBoss);
    // Story stage copyId opened straight into battle (the designer's shortcut): as create,
    // but without the tutorial and without taking energy.
    static GameScene* createForStage(int copyId, bool isMineral);
    // Builds the battle: background, skill bar, wall, boards and the ready screen, after which
    // initCallBack and startGame run.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // After the ready screen: the tutorial's first guide when due, then startGame.
    void initCallBack(float dtSec);
    // Creates the monster layer, the task banner and starts the one-second clock.
    void startGame(float dtSec);
    // The one-second battle clock.
    void update(float dtSec) override;

    // Listener operations called by boards.
    // A removal chain counted one more wave; cascade is true when falling gems made it.
    void onCombo(int count, bool cascade) override;
    // One removal wave of board: the report, the bullet multiplier of ordinary matches and the
    // numbers of explosive, row/column and hypercube gems that fired (each at least 1).
    void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                      int explosiveCount, int rowColumnCount, int hypercubeCount) override;
    // The board found no move; nothing to do.
    void onBoardImmobile();
    // Fire, beam and dark pictures of a wave began (one call per kind and wave).
    void onExplosiveCombo() override;
    void onRowColumnRemoveCombo() override;
    void onHypercubeCombo() override;
    // Called before each fire, beam or dark picture.
    void onClearUserUserRemoveGemTime() override;
    void onGoldMineralExplosiveForAddGoldNum();
    // The tutorial's next battle step, asked for by the board after a scripted move settled.
    void addNoviceGuide(float delaySec) override;

    // Listener operations called by monsters and the monster layer.
    // A monster (null for the board's grey-out penalty) strikes the wall; flag shows the
    // number on the board.
    void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) override;
    // Wave `wave` of `total` begins (total 0: no total to show).
    void onNewWave(int wave, int total);
    // The last monster of the last wave is gone.
    void onMonsterOver();
    void onUserGoldChanged(int gold);
    void onMonsterLaunchSkillLetBoardShake();
    // MonsterNode reports here every hit it takes (hp left after it) and, once per monster,
    // its leaving the fight; ids are the run-time ids of MonsterData.
    void onMonsterHit(int monsterId, int damage, int hp);
    void onMonsterDeath(int monsterId);

    // Listener operations called by the wall.
    void onWallHpChanged(int oldHp, int hp, int maxHp);
    void onWallHpChange(float hp);
    // The wall has fallen: the battle is lost (now, or when the board settles).
    void onOver();
    void onMineralIsTopTheGameLose() { onOver(); }

    // The end of the battle; a busy board calls gameWin(true) or gameLose() once it settled.
    void gameWin(bool forced) override;
    void gameLose() override;
    // Called when the fairy gift's guide closes: shows the victory and writes the records.
    void gameOverGetFairy();

    // Revival from the lose screen: once per battle.
    void gameRelive();
    void setGameRelive();
    bool isRelived() const { return m_relived; }
    void setGameScenePause();
    void setGameSceneResume();
    // Plays the stage again (a new scene) when the player has the energy or tickets for it.
    void gameAgain();
    // Marked while a button of an end or pause screen replaces the scene.
    void setLeaving(bool leaving) { m_leaving = leaving; }
    bool isLeaving() const { return m_leaving; }
    // Whether the win raised the player's level (known once the victory is recorded).
    bool isLevelUp() const { return m_levelPercent != 0; }
    // The experience a won story stage adds to the level progress.
    static constexpr int kWinExperience = 5;

    // A coin of n gold flies from `from` (scene units) to the gold counter, then pays.
    void addGoldLabel(int gold, const eng::Vec2& from);
    // Battle text picture n ("battle_Text0%d.png"): 1 last wave, 2 boss, 3 score close to
    // the goal, 4 ten seconds left.
    void addBattleText(int n);
    void addReadyGoView();
    // The screen shake of a special gem's blast: eight moves that end where they began,
    // three times.
    eng::Action* getShakeAction();
    void keyTouchListen();

    // The sixteen skill handlers, named by colour and place (skill = 4 x (N - 1) + colour).
    void onTouchBlueSpriteNum1(eng::Ref* sender);
    void onTouchGreenSpriteNum1(eng::Ref* sender);
    void onTouchYellowSpriteNum1(eng::Ref* sender);
    void onTouchRedSpriteNum1(eng::Ref* sender);
    void onTouchBlueSpriteNum2(eng::Ref* sender);
    void onTouchGreenSpriteNum2(eng::Ref* sender);
    void onTouchYellowSpriteNum2(eng::Ref* sender);
    void onTouchRedSpriteNum2(eng::Ref* sender);
    void onTouchBlueSpriteNum3(eng::Ref* sender);
    void onTouchGreenSpriteNum3(eng::Ref* sender);
    void onTouchYellowSpriteNum3(eng::Ref* sender);
    void onTouchRedSpriteNum3(eng::Ref* sender);
    void onTouchBlueSpriteNum4(eng::Ref* sender);
    void onTouchGreenSpriteNum4(eng::Ref* sender);
    void onTouchYellowSpriteNum4(eng::Ref* sender);
    void onTouchRedSpriteNum4(eng::Ref* sender);
    // Releases skill 1..16 as its notification does.
    void dispatchSkill(int skill);
    // A released skill's 200 points (not in the boss challenge, which the skill bar checks).
    void addSkillScore(int points);
    // The board skills' part of the board listener: gem counts at the player's or the arena
    // opponent's fairy level, and the report of a detonating skill's gems.
    int getBoardSkillCount(int skill, bool opponent) const override;
    void onBoardSkillRemoval(int skill, int gemCount, BoardLayer* board) override;
    // The level record of skill n at the player's level of its fairy (zeros when unknown), or
    // at the arena opponent's level of its fairy of that colour.
    skillData getSkillValues(int skill, bool opponent) const;
    // Arena: the seconds between the opponent board's automatic moves now, its own interval
    // stretched by the strongest slow running (0 before the fight), and the moves it was given.
    float getOpponentMoveInterval() const { return m_opponentInterval; }
    int getOpponentMoves() const { return m_opponentMoves; }
    // True while a skill (yellow 2, blue 4) holds the opponent board still.
    bool isOpponentBoardHeld() const { return m_opponentBoardHolds > 0; }
    // The one-report modifiers and their timed relatives, for the probe and tests.
    int getBulletCapA() const { return m_bulletCapA; }
    int getBulletCapB() const { return m_bulletCapB; }
    bool isGoldAttacks() const { return m_goldAttacks; }
    bool isEnergyBlocked() const { return m_energyBlocked; }
    float getRedBoostPercent() const { return m_redBoostPercent; }
    // The fairy skill (1..16) whose hit a monster is taking now, 0 for any other hit.
    void setSkillHit(int skill) { m_skillHit = skill; }
    int getSkillHit() const { return m_skillHit; }
    // Tells the observer a skill flag changed (the probe prints it).
    void reportSkillFlag(const char* name, int value);

    // Battle flags and parts others read.
    int getCopyId() const override { return m_copyId; }
    bool isMineral() const { return m_isMineral; }
    bool isArena() const { return m_isArena; }
    bool isBoss() const { return m_isBoss; }
    const ConfigCopyData& getStageData() const { return m_stageData; }
    bool isGameOver() const override { return m_gameOver; }
    bool isGameWon() const override { return m_gameWon; }
    bool isEndHandled() const { return m_endHandled; }
    bool isGameScenePaused() const { return m_paused; }
    bool isTutorialActive() const override { return m_tutorialActive; }
    void setTutorialActive(bool active) { m_tutorialActive = active; }
    // True while the tutorial lets no touch reach the board.
    bool isTouchBlocked() const override { return m_touchBlocked; }
    void setTouchBlocked(bool blocked) { m_touchBlocked = blocked; }
    // True while the battle clock runs (the board counts its hint ticks only then).
    bool isBattleClockRunning() const override { return m_battleClockRunning && !m_gameOver; }
    void setBattleClockRunning(bool running) { m_battleClockRunning = running; }
    int getGuideStep() const override { return m_guideStep; }
    bool isWideScreen() const { return m_wideScreen; }
    const std::string& getFairyPicturePrefix(int slot) const;

    // The player's board (a child of the scene), or null.
    BoardLayer* getPlayerBoard() const override { return m_playerBoard; }
    void setPlayerBoard(BoardLayer* board);
    BoardLayer* getOpponentBoard() const { return m_opponentBoard; }
    // The skill bar (a child of the scene), or null while the battle has none.
    SkillLayer* getSkillLayer() const { return m_skillLayer; }
    // The skill bar's part of the board listener (nothing without a skill bar).
    bool isBoardRefreshUsed() const override;
    void clearBoardRefreshUsed() override;
    void stopQuickBtnAction() override;
    void setSkillLayer(SkillLayer* skills);
    WallLayer* getWallLayer() const { return m_wallLayer; }
    // Null until startGame.
    MonsterLayer* getMonsterLayer() const { return m_monsterLayer; }

    // Clock and score.
    float getScore() const { return m_score; }
    int getSceneComboCount() const { return m_sceneComboCount; }
    float getComboFactor() const { return m_comboFactor; }
    int getGameTime() const override { return m_gameTime; }
    int getArenaCountdown() const { return m_arenaCountdown; }
    bool hasWaveStarted() const { return m_waveStartTime != 0; }
    int getStarCount() const { return m_starCount; }
    int getShownWave() const { return m_shownWave; }
    int getShownWaveTotal() const { return m_shownWaveTotal; }
    int getBulletsFired() const { return m_bulletsFired; }
    int getMonstersKilled() const { return m_monstersKilled; }

    // Skill effects the monsters read: the green-3 poison and the green-2 drain.
    bool isGreenPoison() const { return m_greenPoison; }
    int getPoisonDamage() const { return m_greenPoisonDamage; }
    int getPoisonCount() const { return m_greenPoisonCount; }
    bool isDrainActive() const { return m_drainActive; }
    bool isRedBoost() const { return m_redBoost; }
    // One-report modifiers set by skills.
    void setBulletCapA(int cap) { m_bulletCapA = cap; }
    void setBulletCapB(int cap) { m_bulletCapB = cap; }
    void setGoldAttacks(bool on) { m_goldAttacks = on; }
    void setEnergyBlocked(bool on) { m_energyBlocked = on; }

    // The designer's autoplay: whenever the player's board is idle during the fight it plays
    // its own best move (checked every 0.5 s).
    void setAutoplay(bool on);
    bool isAutoplay() const { return m_autoplay; }

    // Who watches the fight (the battle probe, tests); null for none. Borrowed.
    void setBattleObserver(BattleObserver* observer) { m_observer = observer; }
    BattleObserver* getBattleObserver() const { return m_observer; }

    // Seconds of battle clock the scene waits for a busy board before forcing the end.
    static constexpr float kForceEndSec = 5.0f;

protected:
    GameScene() = default;
    ~GameScene() override;
    // Observes the sixteen skill notifications (create does this before init).
    void registerSkillObservers();
    // Stores the creation arguments and reads the stage; no entry cost, no children.
    bool initWithStage(int copyId, bool isMineral, bool isArena, bool isBoss);

private:
    void payEntryCost();
    eng::Ref* senderOrBar(eng::Ref* sender) const;
    // Arena: the opponent takes a skill's damage (divided as every shot) after delaySec, and its
    // board stands still for seconds.
    void hitOpponent(int damage, float delaySec);
    void pauseOpponentBoard(float seconds);
    // Arena: the opponent board's slows, for `seconds` of engine time its interval is
    // x (1 + percent).
    void slowOpponentBoard(double percent, float seconds);
    // The opponent board's drive (GameSceneClock.cpp): one automatic move each interval while
    // the fight runs, none while paused, held or over.
    void startOpponentBoard();
    void driveOpponentBoard(float dtSec);
    void applyOpponentInterval();
    void stopOpponentBoard();
    void addTaskBanner();
    void updateCopyIsOver();
    int opponentHp() const;
    void cbDelNewWaveNode();
    // Fires up to `count` bullets of list `listKey` from `from` (scene units), one every
    // 0.15 s, each at the monster the monster layer picks (in the arena: the other board).
    void fireBullets(int count, int damage, int level, ELE_TYPE gemType, bool hypercube,
                     const std::string& picture, const eng::Vec2& from, int listKey);
    void cbMoveBulletEnd(CallbackData* data);
    void setScore(float score);
    // Adds the result screen as the child "gameOver" (unless one is shown) and reports the end.
    void showEndLayer(eng::Node* layer, bool won);
    // The boss challenge's total: adds the part of the score not added at an earlier end of
    // this battle (a defeat that was revived), so every point counts once.
    void addBossChallengeScore();
    void stopFight();
    void showComboPicture(int count);

    int m_copyId = 0;
    bool m_isMineral = false;
    bool m_isArena = false;
    bool m_isBoss = false;
    ConfigCopyData m_stageData;
    int m_stageCycle = 0;
    int m_stageType = 0;
    int m_stageAmount = 0;
    std::array<std::string, 4> m_fairyPicturePrefix;

    bool m_gameOver = false;
    bool m_gameWon = false;
    bool m_endHandled = false;
    bool m_loseHandled = false;
    int m_overTicks = 0;  // clock ticks spent waiting for a busy board to settle
    bool m_paused = false;
    bool m_relived = false;
    bool m_leaving = false;
    bool m_startPending = false;  // the intro ended during a pause: the fight starts on resume
    int m_bossScoreAdded = 0;
    bool m_firstEnter = true;
    bool m_wideScreen = false;
    bool m_tutorialActive = false;
    bool m_touchBlocked = false;
    bool m_battleClockRunning = false;
    int m_guideStep = 1;

    int64_t m_waveStartTime = 0;
    int m_gameTime = 0;
    int m_arenaCountdown = 90;
    int m_waveCounter = 0;
    int m_shownWave = 0;
    int m_shownWaveTotal = 0;

    float m_score = 0.0f;
    float m_comboFactor = 0.0f;
    int m_sceneComboCount = 0;
    int m_aimCounter = 0;

    int m_starCount = 0;
    int m_finishTime = 0;
    int m_levelPercent = 0;
    int m_bulletsFired = 0;
    int m_monstersKilled = 0;

    int m_bulletCapA = 0;
    int m_bulletCapB = 0;
    bool m_goldAttacks = false;
    bool m_energyBlocked = false;
    bool m_greenPoison = false;
    bool m_greenPoisonTimed = false;  // the green-3 skill runs
    int m_greenPoisonDamage = 0;
    int m_greenPoisonCount = 0;
    bool m_drainActive = false;
    bool m_redBoost = false;
    float m_redBoostPercent = 0.0f;
    bool m_autoplay = false;
    int m_skillTimerCount = 0;     // makes each timed effect's timer key unique
    int m_opponentBoardHolds = 0;  // skills holding the opponent board still
    struct OpponentSlow {
        int id;        // its timer's number
        float factor;  // 1 + Skill_Percent
    };
    std::vector<OpponentSlow> m_opponentSlows;  // the slows running, in the order they began
    double m_opponentProgressSec = 0.0;         // unslowed seconds towards the next automatic move
    float m_opponentInterval = 0.0f;
    bool m_opponentRunning = false;  // from the fight's start to its end
    int m_opponentMoves = 0;
    int m_skillHit = 0;

    BoardLayer* m_playerBoard = nullptr;     // a child (inside its scroll container)
    BoardLayer* m_opponentBoard = nullptr;   // a child in the arena
    SkillLayer* m_skillLayer = nullptr;      // a child
    WallLayer* m_wallLayer = nullptr;        // a child
    MonsterLayer* m_monsterLayer = nullptr;  // a child once the battle started
    eng::Node* m_taskBanner = nullptr;       // a child
    BattleObserver* m_observer = nullptr;    // borrowed
};
