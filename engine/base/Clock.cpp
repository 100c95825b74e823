/*
 * Gives the time from the system clock, or from s_setMs while s_isSet is true.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace eng {

namespace {
std::atomic<bool> s_isSet{false};
std::atomic<int64_t> s_setMs{0};

int64_t systemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Clock::nowMs() { return s_isSet ? s_setMs.load() : systemMs(); }

int64_t Clock::nowSec() {
    int64_t ms = nowMs();
    // Rounds down for times before the epoch too, where plain division would round toward zero:
    // -1500 ms gives -(2499 / 1000) = -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void Clock::setNowSec(int64_t epochSec) {
    // Stored before the flag, so a thread that sees the flag also finds the new time.
    s_setMs = epochSec * 1000;
    s_isSet = true;
}

void Clock::advanceSec(double seconds) {
    if (!s_isSet) {
        s_setMs = systemMs();
        s_isSet = true;
    }
    s_setMs += static_cast<int64_t>(seconds * 1000.0);
}

void Clock::useSystemClock() { s_isSet = false; }

bool Clock::isSet() { return s_isSet; }

int64_t Clock::localMidnight(int64_t epochSec) {
    std::time_t t = static_cast<std::time_t>(epochSec);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out daylight saving for midnight itself, which can differ from that at
    // epochSec.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

}  // namespace eng
