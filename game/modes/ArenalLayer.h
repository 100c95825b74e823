#pragma once

#include "game/screens/StandInPopup.h"

#include <string>

// The arena popup. The opponents list is not part of the game yet: the popup names the screen
// and the number of opponents the server delivered, and closes.
class ArenalLayer : public StandInPopup {
public:
    static ArenalLayer* create(int opponents);
    bool init(int opponents);
};
