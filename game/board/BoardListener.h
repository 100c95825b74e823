#pragma once

#include "game/board/BoardHazardEvent.h"
#include "game/board/GemRemoveReport.h"

class BoardLayer;
class MonsterNode;

// What a board reports to, and reads from, the battle around it. The battle scene implements
// it; so do the board demo and the board recorder of the probe and the tests. A board keeps a
// borrowed pointer to its listener: the listener (the scene) owns the board.
class BoardListener {
public:
    virtual ~BoardListener() = default;

    // A removal chain counted one more wave; cascade is true when falling gems made it.
    virtual void onCombo(int count, bool cascade) = 0;
    // One removal wave of board: the report, the bullet multiplier of ordinary matches and the
    // numbers of explosive, row/column and hypercube gems that fired (each at least 1).
    virtual void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                              int explosiveCount, int rowColumnCount, int hypercubeCount) = 0;
    // Fire, beam and dark pictures of a wave began (one call per kind and wave).
    virtual void onExplosiveCombo() = 0;
    virtual void onRowColumnRemoveCombo() = 0;
    virtual void onHypercubeCombo() = 0;
    // Called before each fire, beam or dark picture.
    virtual void onClearUserUserRemoveGemTime() = 0;
    // Something strikes the wall. From the board the monster is null: with flag false a virus
    // strikes (the wall's lane 1), with flag true the grey-out punishes a bounced swap.
    virtual void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) = 0;
    // A hazard changed the board (see BoardHazardEvent); probes print it, the battle needs
    // nothing from it.
    virtual void onHazardEvent(const BoardHazardEvent&) {}
    // The battle ends; a busy board calls gameWin(true) or gameLose() once it has settled.
    virtual void gameWin(bool forced) = 0;
    virtual void gameLose() = 0;
    // The tutorial's next battle step, asked for by the board after a scripted move settled.
    virtual void addNoviceGuide(float delaySec) = 0;

    // The battle's flags a board reads.
    // The stage (0 endless and boss challenge, negative arena).
    virtual int getCopyId() const = 0;
    virtual bool isGameOver() const = 0;
    virtual bool isGameWon() const = 0;
    virtual bool isTutorialActive() const = 0;
    // True while the tutorial lets no touch reach the board.
    virtual bool isTouchBlocked() const = 0;
    // True while the battle clock runs (hint ticks and virus spreading count only then).
    virtual bool isBattleClockRunning() const = 0;
    virtual int getGuideStep() const = 0;
    // Whole seconds the battle clock has run (viruses spread on every third).
    virtual int getGameTime() const = 0;
    // The board the player touches (an opponent board refuses touches), or null.
    virtual BoardLayer* getPlayerBoard() const = 0;

    // The skill bar's part: the refresh prop's flag, which the re-deal it starts reads and
    // clears, and the quick button's pulse, which a moving combo count stops.
    virtual bool isBoardRefreshUsed() const = 0;
    virtual void clearBoardRefreshUsed() = 0;
    virtual void stopQuickBtnAction() = 0;

    // The fairy skills' part. The gem count (Skill_Integer) of skill at the player's level of
    // its fairy, or, with opponent, at the arena opponent's fairy of that colour and level.
    virtual int getBoardSkillCount(int skill, bool opponent) const;
    // The next removal wave reports the gemCount gems that detonating skill (8 red 2, 11
    // yellow 3) took; it is called just before that wave's onGemExplode.
    virtual void onBoardSkillRemoval(int /*skill*/, int /*gemCount*/, BoardLayer* /*board*/) {}
};
