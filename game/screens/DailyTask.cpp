#include "game/screens/DailyTask.h"

#include "engine/base/Log.h"

void DailyTask::refreshTask() {
    eng::log("DailyTask: no daily tasks in this build to refresh");
}
