#pragma once

#include <cstdint>

// Gem type. Ordinary gems are 1 to 5; only they are drawn at random, matched and swapped by
// the move search. A hypercube has type ELE_NONE and so never takes part in a run.
enum ELE_TYPE : int32_t {
    ELE_NONE = 0,
    ELE_BLUE = 1,
    ELE_GREEN = 2,
    ELE_YELLOW = 3,
    ELE_RED = 4,
    ELE_GOLD = 5,
    ELE_MYSTERIOUS = 6,
    ELE_WOOD = 7,
    ELE_STONE = 8,
    ELE_VIRUS = 9,
    ELE_ICE = 10,
};

enum GemCellModifier : int32_t {
    MODIFIER_NONE = 0,
    MODIFIER_EXPLOSIVE = 1,
    MODIFIER_ROW_COLUMN = 2,
    MODIFIER_HYPERCUBE = 3,
};

// Why a gem left the board; the key of a removal report.
enum GemCellRemoveType : int32_t {
    REMOVE_MATCH = 0,
    REMOVE_EXPLOSIVE = 1,
    REMOVE_ROW_COLUMN = 2,
    REMOVE_HYPERCUBE = 3,
    REMOVE_CASCADE = 4,
    REMOVE_MERGE_EXPLOSIVE = 5,
    REMOVE_MERGE_ROW_COLUMN = 6,
    REMOVE_MERGE_HYPERCUBE = 7,
};

enum DragDirection : int32_t {
    DRAG_NONE = 0,
    DRAG_LEFT = 1,   // column - 1
    DRAG_RIGHT = 2,  // column + 1
    DRAG_UP = 3,     // row + 1
    DRAG_DOWN = 4,   // row - 1
};

enum ComboDirection : int32_t {
    COMBO_ROW = 0,     // a horizontal line of 6 cells
    COMBO_COLUMN = 1,  // a vertical line of 7 cells
};

// Direction of a row/column beam picture.
enum LightingType : int32_t {
    LIGHTING_HORIZONTAL = 0,
    LIGHTING_VERTICAL = 1,
};

// Grade picture of a chain.
enum comboStaut : int32_t {
    STAUT_NONE = 0,
    STAUT_PERFECT = 1,
    STAUT_GREAT = 2,
    STAUT_GOOD = 3,
};
