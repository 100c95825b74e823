/*
 * Splits a time into local calendar fields and answers two questions about days.
 */
#include "game/player/TimeDelta.h"

#include "engine/base/Clock.h"

#include <ctime>

namespace base {

TimeDelta::TimeDelta(int64_t epochSec) {
    std::time_t t = static_cast<std::time_t>(epochSec);
    std::tm local{};
    // On failure the fields keep their zeros. tm counts years from 1900 and months from 0, hence
    // the additions.
    if (localtime_r(&t, &local) == nullptr) return;
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

int64_t zeroTime(int64_t t) {
    return eng::Clock::localMidnight(t == 0 ? eng::Clock::nowSec() : t);
}

bool overOneDay(int64_t t) {
    // In whole seconds, more than 86399 means 86400 or more.
    return eng::Clock::nowSec() - t > 86399;
}

}  // namespace base
