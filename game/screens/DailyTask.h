#pragma once

// The five daily tasks. The task screen is not part of the game yet; the daily refresh has
// no task progress to clear.
class DailyTask {
public:
    // Called once per new calendar day by the title screen.
    static void refreshTask();
};
