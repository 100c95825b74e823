/*
 * Checks the calendar and day-boundary functions against fixed times. The results depend on two
 * process-wide settings, the TZ variable and the engine clock, so the fixture sets UTC before each
 * test and goes back to the system clock afterwards.
 */
#include "game/player/TimeDelta.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class TimeDeltaTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override { eng::Clock::useSystemClock(); }
};

TEST_F(TimeDeltaTest, BreaksATimeIntoTheLocalCalendar) {
    base::TimeDelta t(1773189296);  // 2026-03-11 00:34:56 UTC
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 11);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 34);
    EXPECT_EQ(t.second, 56);

    // Larger than 2147483647, so a signed 32-bit time could not hold it.
    base::TimeDelta after2038(4102444799);  // 2099-12-31 23:59:59 UTC
    EXPECT_EQ(after2038.year, 2099);
    EXPECT_EQ(after2038.month, 12);
    EXPECT_EQ(after2038.day, 31);
}

TEST_F(TimeDeltaTest, ZeroTimeIsTheMidnightThatStartsTheDay) {
    // 00:34:56 is 2096 s into the day: 1773189296 - 2096 = 1773187200.
    EXPECT_EQ(base::zeroTime(1773189296), 1773187200);
    EXPECT_EQ(base::zeroTime(1773187200), 1773187200) << "midnight itself starts its day";
    eng::Clock::setNowSec(1773187199);
    EXPECT_EQ(base::zeroTime(0), 1773100800) << "0 means now: one second before midnight";
}

TEST_F(TimeDeltaTest, ZeroTimeFollowsTheLocalTimeZone) {
    setenv("TZ", "Asia/Shanghai", 1);  // UTC+8 without daylight saving
    tzset();
    // Local time is 08:34:56, so the day began 8 h before UTC midnight: 1773187200 - 28800.
    EXPECT_EQ(base::zeroTime(1773189296), 1773158400);  // 2026-03-11 00:00 in UTC+8
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(TimeDeltaTest, OverOneDayNeedsAFullDay) {
    const int64_t start = 1773144000;
    // Exactly 86400 s already counts as over, and a start 10 s in the future does not.
    const struct {
        int64_t afterSec;
        bool over;
    } cases[] = {{0, false}, {86399, false}, {86400, true}, {200000, true}, {-10, false}};
    for (const auto& c : cases) {
        eng::Clock::setNowSec(start + c.afterSec);
        EXPECT_EQ(base::overOneDay(start), c.over) << c.afterSec;
    }
}

}  // namespace
