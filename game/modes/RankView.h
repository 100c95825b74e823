#pragma once

#include "game/screens/StandInPopup.h"

#include <string>

// The ranking view. The ranking lists are not part of the game yet: the popup names the kind
// and the stage it was opened for, and closes.
class RankView : public StandInPopup {
public:
    static RankView* create(int kind, const std::string& data, int copyId);
    bool init(int kind, const std::string& data, int copyId);
};
