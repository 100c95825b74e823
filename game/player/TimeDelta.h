#pragma once

#include <cstdint>

namespace base {

// The local calendar breakdown of a time in seconds since the epoch.
class TimeDelta {
public:
    explicit TimeDelta(int64_t epochSec);

    int year = 0;    // four digits
    int month = 0;   // 1..12
    int day = 0;     // day of the month, 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
};

// Local midnight (seconds since the epoch) that starts the day of t; t = 0 means now.
int64_t zeroTime(int64_t t);

// True when at least a full day (86400 s) has passed since t.
bool overOneDay(int64_t t);

}  // namespace base
