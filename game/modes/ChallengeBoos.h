#pragma once

#include "game/screens/StandInPopup.h"

#include <string>

// The boss-challenge popup. Its boss list and start are not part of the game yet: the popup
// names the screen and closes.
class ChallengeBoos : public StandInPopup {
public:
    static ChallengeBoos* create();
    bool init() override;
};
