#pragma once

#include "game/screens/StandInPopup.h"

#include <string>

// The endless-mode popup. Its ranking and start are not part of the game yet: the popup names
// the screen and the number of ranking entries at hand, and closes.
class InfiniteLayer : public StandInPopup {
public:
    static InfiniteLayer* create(int entries);
    bool init(int entries);
};
