#pragma once

#include "game/screens/StandInPopup.h"

// The player's profile popup. The profile and the portrait choice are not part of the game yet: the
// popup names the screen and closes.
class UserView : public StandInPopup {
public:
    static UserView* create();
    bool init() override;
};
