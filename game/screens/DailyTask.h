#pragma once

#include "game/screens/StandInPopup.h"

// The five daily tasks. The task popup is not part of the game yet: it names the screen and
// closes. The daily refresh has no task progress to clear.
class DailyTask : public StandInPopup {
public:
    static DailyTask* create();
    bool init() override;

    // Called once per new calendar day by the title screen.
    static void refreshTask();
};
