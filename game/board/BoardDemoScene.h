#pragma once

#include "engine/scene/Scene.h"
#include "game/board/BoardListener.h"

#include <string>

struct BoardStats;

// A scene holding nothing but the player's board, to play the board alone (touch and mouse):
// it answers the board's calls with the battle's sounds and keeps no score. With autoplay the
// board plays automatic moves on its own, one whenever it is idle.
class BoardDemoScene : public eng::Scene, public BoardListener {
public:
    static BoardDemoScene* create(bool autoplay);

    BoardLayer* getBoard() const { return m_board; }
    // "board: moves M, waves W, gems G, specials made X, specials fired Y" for this run.
    std::string getSummaryLine() const;
    static std::string summaryLine(const BoardStats& stats);

    void onCombo(int count, bool cascade) override;
    void onGemExplode(const GemRemoveReport&, int, BoardLayer*, int, int, int) override {}
    void onExplosiveCombo() override;
    void onRowColumnRemoveCombo() override;
    void onHypercubeCombo() override;
    void onClearUserUserRemoveGemTime() override {}
    void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) override;
    void gameWin(bool) override {}
    void gameLose() override {}
    void addNoviceGuide(float) override {}

    // An ordinary story stage without hazards, outside the tutorial, its clock running.
    int getCopyId() const override { return 1; }
    bool isGameOver() const override { return false; }
    bool isGameWon() const override { return false; }
    bool isTutorialActive() const override { return false; }
    bool isTouchBlocked() const override { return false; }
    bool isBattleClockRunning() const override { return true; }
    int getGuideStep() const override { return 1; }
    int getGameTime() const override { return 0; }
    BoardLayer* getPlayerBoard() const override { return m_board; }
    bool isBoardRefreshUsed() const override { return false; }
    void clearBoardRefreshUsed() override {}
    void stopQuickBtnAction() override {}

private:
    BoardDemoScene() = default;
    bool initDemo(bool autoplay);

    BoardLayer* m_board = nullptr;  // a grandchild, inside the clip
};
