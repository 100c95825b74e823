#pragma once

#include "game/screens/StandInPopup.h"

// The achievements popup. The achievement list is not part of the game yet: the popup names the
// screen and closes.
class Achieve : public StandInPopup {
public:
    static Achieve* create();
    bool init() override;
};
