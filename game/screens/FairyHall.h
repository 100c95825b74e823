#pragma once

#include "game/screens/StandInPopup.h"

#include <string>

// The fairy hall popup. Upgrades are not part of the game yet: the popup names the screen and
// closes.
class FairyHall : public StandInPopup {
public:
    static FairyHall* create();
    bool init() override;
};
