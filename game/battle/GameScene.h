#pragma once

#include "engine/scene/Scene.h"
#include "game/board/GemRemoveReport.h"

namespace eng {
class Action;
}  // namespace eng

class BoardLayer;
class MonsterNode;
class SkillLayer;

// The scene of one battle. So far it carries the battle flags a board reads and the listener
// operations boards call; each listener operation is virtual so that a recording scene can
// observe every call.
class GameScene : public eng::Scene {
public:
    // copyId: the stage (0 endless and boss challenge, negative arena).
    static GameScene* create(int copyId, bool isMineral, bool isArena, bool isBoss);

    // Listener operations called by boards.
    // A removal chain counted one more wave; cascade is true when falling gems made it.
    virtual void onCombo(int count, bool cascade);
    // One removal wave of board: the report, the bullet multiplier of ordinary matches and the
    // numbers of explosive, row/column and hypercube gems that fired (each at least 1).
    virtual void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                              int explosiveCount, int rowColumnCount, int hypercubeCount);
    // Fire, beam and dark pictures of a wave began (one call per kind and wave).
    virtual void onExplosiveCombo();
    virtual void onRowColumnRemoveCombo();
    virtual void onHypercubeCombo();
    // The screen shake of a special gem's blast: eight moves that end where they began,
    // three times.
    eng::Action* getShakeAction();
    // Called before each fire, beam or dark picture.
    virtual void onClearUserUserRemoveGemTime();
    // A monster (null for the board's grey-out penalty) strikes the wall.
    virtual void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag);
    // The battle ends; a busy board calls gameWin(true) or gameLose() once it has settled.
    virtual void gameWin(bool forced);
    virtual void gameLose();
    // The tutorial's next battle step, asked for by the board after a scripted move settled.
    virtual void addNoviceGuide(float delaySec);

    // Battle flags a board reads.
    int getCopyId() const { return m_copyId; }
    bool isGameOver() const { return m_gameOver; }
    bool isGameWon() const { return m_gameWon; }
    bool isTutorialActive() const { return m_tutorialActive; }
    void setTutorialActive(bool active) { m_tutorialActive = active; }
    // True while the tutorial lets no touch reach the board.
    bool isTouchBlocked() const { return m_touchBlocked; }
    void setTouchBlocked(bool blocked) { m_touchBlocked = blocked; }
    // True while the battle clock runs (the board counts its hint ticks only then).
    bool isBattleClockRunning() const { return m_battleClockRunning && !m_gameOver; }
    void setBattleClockRunning(bool running) { m_battleClockRunning = running; }
    int getGuideStep() const { return m_guideStep; }

    // The player's board (a child of the scene), or null.
    BoardLayer* getPlayerBoard() const { return m_playerBoard; }
    void setPlayerBoard(BoardLayer* board);
    // The skill bar (a child of the scene), or null while the battle has none.
    SkillLayer* getSkillLayer() const { return m_skillLayer; }
    void setSkillLayer(SkillLayer* skills);

    float getScore() const { return m_score; }
    int getSceneComboCount() const { return m_sceneComboCount; }

protected:
    GameScene() = default;
    bool initWithStage(int copyId, bool isMineral, bool isArena, bool isBoss);

private:
    int m_copyId = 0;
    bool m_isMineral = false;
    bool m_isArena = false;
    bool m_isBoss = false;
    bool m_gameOver = false;
    bool m_gameWon = false;
    bool m_endHandled = false;
    bool m_tutorialActive = false;
    bool m_touchBlocked = false;
    bool m_battleClockRunning = false;
    int m_guideStep = 1;
    float m_score = 0.0f;
    int m_sceneComboCount = 0;
    BoardLayer* m_playerBoard = nullptr;  // a child
    SkillLayer* m_skillLayer = nullptr;   // a child
};
