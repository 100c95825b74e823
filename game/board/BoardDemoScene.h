#pragma once

#include "game/battle/GameScene.h"

#include <string>

struct BoardStats;

// A battle scene holding nothing but the player's board, to play the board alone (touch and
// mouse). With autoplay the board plays automatic moves on its own, one whenever it is idle.
class BoardDemoScene : public GameScene {
public:
    static BoardDemoScene* create(bool autoplay);

    BoardLayer* getBoard() const { return getPlayerBoard(); }
    // "board: moves M, waves W, gems G, specials made X, specials fired Y" for this run.
    std::string getSummaryLine() const;
    static std::string summaryLine(const BoardStats& stats);

private:
    BoardDemoScene() = default;
    bool initDemo(bool autoplay);
};
