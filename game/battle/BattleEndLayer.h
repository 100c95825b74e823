#pragma once

#include "engine/scene/LayerColor.h"

// The plain closing screen of a battle: says whether it was won (with the stars and the score)
// or lost, swallows every touch, and returns to the title on a tap.
class BattleEndLayer : public eng::LayerColor {
public:
    static BattleEndLayer* create(bool won, int stars, int score);

    bool isWon() const { return m_won; }
    // Back to the title (what a tap does).
    void returnToTitle();

private:
    BattleEndLayer() = default;
    bool initWithResult(bool won, int stars, int score);

    bool m_won = false;
    bool m_leaving = false;
};
