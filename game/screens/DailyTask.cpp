/*
 * Opens the daily-task popup on StandInPopup's shared panel; the daily refresh is a static call
 * that needs no popup and only logs.
 */
#include "game/screens/DailyTask.h"

#include "engine/base/Log.h"

DailyTask* DailyTask::create() {
    auto* popup = new DailyTask();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool DailyTask::init() {
    return initStandIn("DailyTask", "Daily tasks and their rewards open here soon");
}

void DailyTask::refreshTask() {
    eng::log("DailyTask: no daily tasks in this build to refresh");
}
