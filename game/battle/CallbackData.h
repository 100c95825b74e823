#pragma once

#include "engine/base/Ref.h"
#include "game/board/GemTypes.h"

// The payload of a bullet through its delayed action call-backs: whom it flies at (by the
// run-time id of the monster's data, looked up again on arrival, so a monster that died in
// flight is simply missed), its damage, its start and end points, its level (1 to 4; in the
// arena the board that fired: 1 the player's, 2 the opponent's) and the type of the first gem
// of its list.
class CallbackData : public eng::Ref {
public:
    static CallbackData* create();

    int targetId = 0;
    int damage = 0;
    int fromX = 0;
    int fromY = 0;
    int toX = 0;
    int toY = 0;
    int level = 1;
    ELE_TYPE gemType = ELE_NONE;
    int listKey = 0;

private:
    CallbackData() = default;
};
