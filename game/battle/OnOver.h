#pragma once

#include "game/app/CommonActionLayer.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng

// The closing screens without stage rewards.
enum overView {
    overView_GoldMiner = 0,
    overView_DarkCave = 1,  // the endless mode
    overView_Arena = 2,
};

// The closing screen of the gold miner, the endless mode and the arena ("OnOver.csb", one of
// its panels "goldMiner", "darkCave", "arena"), with "sure" back to the mode selection. Shown
// by the battle scene as its child "gameOver"; the gold miner's and the arena's figures are
// read from the store when it opens.
class OnOver : public CommonActionLayer {
public:
    // arenaWon: the arena's result (ignored by the other kinds).
    static OnOver* create(overView kind, bool arenaWon);
    bool init(overView kind, bool arenaWon);
    void start();
    void sureCallback(eng::Ref* sender);

    overView getKind() const { return m_kind; }
    bool isArenaWon() const { return m_arenaWon; }
    // The figures the gold miner's panel shows (its score and diamonds); the gold miner sets
    // them before the screen opens.
    static void setGoldMinerResult(int gold, int diamonds);

    static constexpr const char* kSheet = "OnOver.plist";

private:
    OnOver() = default;
    ~OnOver() override;
    void showDarkCave();
    void showGoldMiner();
    void showArena();
    void setText(const char* name, const std::string& text);

    overView m_kind = overView_DarkCave;
    bool m_arenaWon = false;
    eng::Node* m_rootNode = nullptr;  // a child
    bool m_leaving = false;
};
