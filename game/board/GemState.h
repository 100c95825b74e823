#pragma once

#include "game/board/GemTypes.h"

// The rule-bearing state of one gem, apart from its picture. GemCellEx (the sprite) is a
// GemState; the board model works on GemState pointers only, so the rules can be tested on
// plain records without drawing.
struct GemState {
    explicit GemState(ELE_TYPE gemType = ELE_NONE)
        : type(gemType), typeBeforeVirus(gemType), typeBeforeIce(gemType) {}
    virtual ~GemState() = default;

    ELE_TYPE type;
    ELE_TYPE typeBeforeVirus;  // restored when a virus leaves the gem
    ELE_TYPE typeBeforeIce;    // restored by the gem's own thaw
    int row = 0;               // the slot the gem belongs to; set whenever it is put in a slot
    int col = 0;
    GemCellModifier modifier = MODIFIER_NONE;
    bool invincible = false;  // became a special gem in the current wave and stays
    bool marked = false;      // to be removed in the current wave, or already off the board
    GemCellRemoveType removeType = REMOVE_MATCH;
    bool exploded = false;  // a blast already reached the gem in the current wave
    bool settled = true;    // false while the gem (or one below it) is about to be removed
    bool infected = false;  // carries the virus overlay

    bool isHypercube() const { return modifier == MODIFIER_HYPERCUBE; }
};
