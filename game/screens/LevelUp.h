#pragma once

#include "game/app/CommonActionLayer.h"

// The level-up popup: the player's new level. Its rewards are not part of the game yet.
class LevelUp : public CommonActionLayer {
public:
    static LevelUp* create();
    bool init() override;
};
