#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

// The board hazards the monster skills use, called through these adapters so that a
// board without a hazard yet reports "no gem" (slot -1) with a log line instead of the skill
// failing: the monster then simply ends its skill.
namespace monster_board {

template <class Board>
void setVirusToGem(Board* board, int& slot, eng::Vec2& position, int strength) {
    if constexpr (requires { board->setVirusToGem(slot, position, strength); }) {
        board->setVirusToGem(slot, position, strength);
    } else {
        eng::log("MonsterNode: the board has no virus hazard; the virus skill finds no gem");
        slot = -1;
    }
}

template <class Board>
void addIceSprite(Board* board) {
    if constexpr (requires { board->addIceSprite(); }) {
        board->addIceSprite();
    } else {
        eng::log(
            "MonsterNode: the board has no row-freezing hazard; the ice skill freezes nothing");
    }
}

template <class Board>
void addIceSpriteRandOne(Board* board, const eng::Vec2& start) {
    if constexpr (requires { board->addIceSpriteRandOne(start); }) {
        board->addIceSpriteRandOne(start);
    } else {
        eng::log("MonsterNode: the board has no single-gem ice; the ice skill freezes nothing");
    }
}

template <class Board>
void addWoodGemcell(Board* board, int& slot) {
    if constexpr (requires { board->addWoodGemcell(slot); }) {
        board->addWoodGemcell(slot);
    } else {
        eng::log("MonsterNode: the board has no wood row hazard; the tree skill finds no gem");
        slot = -1;
    }
}

template <class Board>
eng::Vec2 addRandWoodGem(Board* board, int& slot) {
    if constexpr (requires { board->addRandWoodGem(slot); }) {
        return board->addRandWoodGem(slot);
    } else {
        eng::log("MonsterNode: the board has no single wood gem; the jump skill finds no gem");
        slot = -1;
        return {};
    }
}

template <class Board>
void addGaryImageToGem(Board* board) {
    if constexpr (requires { board->addGaryImageToGem(); }) {
        board->addGaryImageToGem();
    } else {
        eng::log("MonsterNode: the board has no grey-out; the blinding skill greys nothing");
    }
}

}  // namespace monster_board
