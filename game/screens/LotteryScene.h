#pragma once

#include "game/screens/StandInPopup.h"

// The lottery wheel popup. The wheel and its spins are not part of the game yet: the popup names
// the screen and closes.
class LotteryScene : public StandInPopup {
public:
    static LotteryScene* create();
    bool init() override;
};
