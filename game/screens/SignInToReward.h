#pragma once

#include "game/screens/StandInPopup.h"

// The daily sign-in popup. The sign-in calendar and its rewards are not part of the game yet: the
// popup names the screen and closes.
class SignInToReward : public StandInPopup {
public:
    static SignInToReward* create();
    bool init() override;
    // True when today's sign-in has not been taken yet ("toDayIsSign" false).
    static bool getIsCanSign();
};
