#pragma once

#include <cstdint>

namespace eng {

// Wall-clock time for the game: seconds since the epoch. Runs on the system clock until a
// test sets it; a set clock stays where it is until set or advanced again.
class Clock {
public:
    // Whole seconds since the epoch.
    static int64_t nowSec();
    // Milliseconds since the epoch.
    static int64_t nowMs();
    static void setNowSec(int64_t epochSec);
    // Moves a set clock forward (or back, for a negative amount); sets it first if unset.
    static void advanceSec(double seconds);
    // Back to the system clock.
    static void useSystemClock();
    static bool isSet();
    // Local midnight (seconds since the epoch) of the day holding epochSec.
    static int64_t localMidnight(int64_t epochSec);
};

}  // namespace eng
