#pragma once

#include "engine/scene/Scene.h"
#include "game/board/BoardListener.h"

#include <array>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

// A scene that stands in for the battle around a board and records every listener call: as
// short text lines in calls (tests), and, when given a stream, as one JSON object per call
// (the board probe). Its flags are plain settable values; a win or loss ends it the way the
// battle does (a win asked for while the player's board is busy waits for the board).
class BoardRecorder : public eng::Scene, public BoardListener {
public:
    // One removal wave as recorded: per key, the row, column and type of each gem.
    struct Explosion {
        std::map<GemCellRemoveType, std::vector<std::array<int, 3>>> report;
        int multiplier = 0;
        int explosive = 0;
        int rowColumn = 0;
        int hypercube = 0;
    };

    // json: where each call is written as a JSON line, or null. It must outlive the recorder.
    static BoardRecorder* create(std::ostream* json = nullptr);

    void onCombo(int count, bool cascade) override;
    void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                      int explosiveCount, int rowColumnCount, int hypercubeCount) override;
    void onExplosiveCombo() override;
    void onRowColumnRemoveCombo() override;
    void onHypercubeCombo() override;
    void onClearUserUserRemoveGemTime() override;
    void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) override;
    void gameWin(bool forced) override;
    void gameLose() override;
    void addNoviceGuide(float delaySec) override;
    void onHazardEvent(const BoardHazardEvent& event) override;

    int getCopyId() const override { return m_copyId; }
    bool isGameOver() const override { return m_gameOver; }
    bool isGameWon() const override { return m_gameWon; }
    bool isTutorialActive() const override { return m_tutorialActive; }
    bool isTouchBlocked() const override { return m_touchBlocked; }
    bool isBattleClockRunning() const override { return m_battleClockRunning && !m_gameOver; }
    int getGuideStep() const override { return m_guideStep; }
    int getGameTime() const override { return m_gameTime; }
    BoardLayer* getPlayerBoard() const override { return m_playerBoard; }
    bool isBoardRefreshUsed() const override { return m_boardRefreshUsed; }
    void clearBoardRefreshUsed() override { m_boardRefreshUsed = false; }
    void stopQuickBtnAction() override { ++quickPulseStops; }

    void setCopyId(int copyId) { m_copyId = copyId; }
    void setTutorialActive(bool active) { m_tutorialActive = active; }
    void setTouchBlocked(bool blocked) { m_touchBlocked = blocked; }
    void setBattleClockRunning(bool running) { m_battleClockRunning = running; }
    void setBoardRefreshUsed(bool used) { m_boardRefreshUsed = used; }
    void setGameTime(int seconds) { m_gameTime = seconds; }
    // Runs the battle clock: one second of game time adds one to the game time, as the
    // battle's clock does, and marks the battle clock running.
    void startBattleClock();
    // Makes board the player's board and a child of this scene (when it has no parent yet).
    void setPlayerBoard(BoardLayer* board);

    // Whether hazard events are written to the JSON stream too (they are always recorded).
    void setWritesHazardEvents(bool writes) { m_writesHazardEvents = writes; }

    // How many recorded calls read exactly call.
    int count(const std::string& call) const;

    // "onCombo 2 cascade", "onGemExplode", "onExplosiveCombo", "onMonsterAttackWall 5",
    // "gameWin forced", "gameLose", "addNoviceGuide", ... in order. The removal-timer reset is
    // only counted (clearTimeCalls): it comes before every special picture.
    std::vector<std::string> calls;
    std::vector<Explosion> explosions;
    std::vector<int> wallDamages;
    std::vector<std::string> hazardEvents;  // the JSON of each, in order
    int clearTimeCalls = 0;
    int quickPulseStops = 0;

private:
    BoardRecorder() = default;
    void writeCall(const char* name);

    std::ostream* m_json = nullptr;
    bool m_writesHazardEvents = false;
    int m_copyId = 1;
    bool m_gameOver = false;
    bool m_gameWon = false;
    bool m_endHandled = false;
    bool m_tutorialActive = false;
    bool m_touchBlocked = false;
    bool m_battleClockRunning = false;
    bool m_boardRefreshUsed = false;
    int m_guideStep = 1;
    int m_gameTime = 0;
    BoardLayer* m_playerBoard = nullptr;  // a child
};
