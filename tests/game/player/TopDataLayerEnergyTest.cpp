/*
 * Checks the energy countdown of the top bar, first through plain static functions and then in the
 * running menu scene. A period lasts 360 s, and both the bar's one-second step and the store,
 * which grows energy from its reference time, add a point in it. A normal step shows and saves the
 * current count and then lowers it, so the getter reads one less than the label. A rebuilt bar
 * carries on from the saved value less the battle time. Stored energy and times must therefore be
 * set before openMenu, which builds the bar and runs its first step.
 */
#include "TopDataFixture.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/ListView.h"
#include "tests/support/CaseName.h"

#include <climits>

namespace {

// Inputs of one call. The reference time decides when firstCountDown is true or the saved value is
// out of range; otherwise the saved value and the battle time do.
struct FirstCountDownCase {
    const char* name;
    bool firstCountDown;
    int64_t sinceReferenceSec;  // now minus the energy's reference time
    int savedCountDown;
    int lastGameTimeSec;
    int expected;
};

void PrintTo(const FirstCountDownCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstCountDown : public ::testing::TestWithParam<FirstCountDownCase> {};

TEST_P(FirstCountDown, HoldsTheSecondsUntilTheNextPoint) {
    const FirstCountDownCase& c = GetParam();
    // The time is an argument, so these cases need neither a clock nor a scene.
    const int64_t now = 1798020000;
    EXPECT_EQ(TopDataLayer::firstPowerCountDown(c.firstCountDown, now, now - c.sinceReferenceSec,
                                                c.savedCountDown, c.lastGameTimeSec),
              c.expected);
}

// From the reference time the result is 360 less the elapsed seconds modulo 360: 86445 leaves 45,
// so 315. Carrying on takes the battle time off the saved value and adds whole periods until it
// lies in 1 to 360: 200 - 250 = -50 becomes 310, and 360 - 3600 ends at 360, not 0. INT_MAX leaves
// 127, so 7 - 127 = -120 becomes 240. A saved value outside 1 to 360 falls back to the reference
// time, and the battle time then plays no part: 360 - 100 = 260.
INSTANTIATE_TEST_SUITE_P(
    TopDataLayer, FirstCountDown,
    ::testing::Values(
        FirstCountDownCase{"fresh, spent just now", true, 0, 0, 0, 360},
        FirstCountDownCase{"fresh, 100 s after the spend", true, 100, 0, 0, 260},
        FirstCountDownCase{"fresh, a second before the store's growth", true, 359, 0, 0, 1},
        FirstCountDownCase{"fresh, one period on", true, 360, 0, 0, 360},
        FirstCountDownCase{"fresh, a day on", true, 86400 + 45, 0, 0, 315},
        FirstCountDownCase{"fresh, clock set back", true, -500, 0, 0, 360},
        FirstCountDownCase{"carried through a short battle", false, 0, 200, 150, 50},
        FirstCountDownCase{"carried past a point", false, 0, 200, 250, 310},
        FirstCountDownCase{"carried, no battle time", false, 0, 1, 0, 1},
        FirstCountDownCase{"carried through an hour", false, 0, 360, 3600, 360},
        FirstCountDownCase{"carried, negative battle time counts as none", false, 0, 200, -50, 200},
        FirstCountDownCase{"carried, huge battle time", false, 0, 7, INT_MAX, 240},
        FirstCountDownCase{"saved 0 is not trusted", false, 100, 0, 0, 260},
        FirstCountDownCase{"saved above 360 is not trusted", false, 100, 361, 0, 260},
        FirstCountDownCase{"saved negative is not trusted", false, 100, -5, 30, 260}),
    eng::testsupport::CaseName());

TEST(TopDataLayerRule, FirstCountDownStaysInRangeWhateverTheInputs) {
    // A quarter of the 64-bit limits is still extreme, yet leaves room for now minus reference
    // without overflow.
    const int64_t times[] = {INT64_MIN / 4, -86400, -1, 0, 1, 359, 360, 1798020000, INT64_MAX / 4};
    const int saved[] = {INT_MIN, -1, 0, 1, 180, 360, 361, INT_MAX};
    const int games[] = {INT_MIN, -1, 0, 1, 359, 360, 100000, INT_MAX};
    for (bool first : {true, false}) {
        for (int64_t reference : times) {
            for (int s : saved) {
                for (int g : games) {
                    int c = TopDataLayer::firstPowerCountDown(first, 1798020000, reference, s, g);
                    // 0 is out of range: a period that has just ended has to come back as 360.
                    ASSERT_GE(c, 1) << reference << " " << s << " " << g;
                    ASSERT_LE(c, 360) << reference << " " << s << " " << g;
                }
            }
        }
    }
}

struct FormatCase {
    int seconds;
    const char* shown;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.seconds << " seconds show " << c.shown;
}

class CountDownFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CountDownFormat, ShowsSecondsOrMinutesAndSeconds) {
    EXPECT_EQ(TopDataLayer::formatCountDown(GetParam().seconds), GetParam().shown);
}

// Below 60 the seconds stand alone. From 60 on the seconds take two digits but the minutes are not
// padded: 125 = 2 x 60 + 5 shows 2:05.
INSTANTIATE_TEST_SUITE_P(TopDataLayer, CountDownFormat,
                         ::testing::Values(FormatCase{0, "0"}, FormatCase{2, "2"},
                                           FormatCase{59, "59"}, FormatCase{60, "1:00"},
                                           FormatCase{125, "2:05"}, FormatCase{300, "5:00"},
                                           FormatCase{360, "6:00"}, FormatCase{600, "10:00"}),
                         eng::testsupport::CaseName());

using TopDataEnergyTest = TopDataFixture;

// A fresh store holds the full 30 points, so the bar has nothing to count down.
TEST_F(TopDataEnergyTest, AFullEnergyAtBuildShowsNoCountdownAndSchedulesNothing) {
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(text("power"), "30/30");
    EXPECT_FALSE(node("actionTime")->isVisible());
    EXPECT_FALSE(node("actionTimeBg")->isVisible());
    EXPECT_FALSE(top->isScheduled(TopDataLayer::kPowerStepKey));
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("lastRecoverFullTime", -1), -1)
        << "no step ran";
}

TEST_F(TopDataEnergyTest, BarAndStoreGrowthEachAddAPointPerPeriodNeverTwice) {
    setEnergy(15);  // just spent: the reference time is now
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isScheduled(TopDataLayer::kPowerStepKey));
    EXPECT_EQ(text("actionTime"), "6:00");
    EXPECT_EQ(node("actionTime")->getColor(), (eng::Color3B{0, 255, 0}));

    // The frame in openMenu already showed 360, so 358 s later the label reads 360 - 358 = 2.
    passSeconds(358);
    EXPECT_EQ(energy(), 15);
    EXPECT_EQ(text("actionTime"), "2");
    // The step that finds the count at 1 grants the point and shows 0, so the label goes from 2
    // straight to 0.
    passSeconds(1);  // the bar's point
    EXPECT_EQ(energy(), 16);
    EXPECT_EQ(text("actionTime"), "0");
    EXPECT_EQ(text("power"), "16/30");
    // 360 s have now passed since the reference time. The bar's point did not move that time, or
    // the store's growth would come later.
    passSeconds(1);  // the store's own growth
    EXPECT_EQ(energy(), 17);
    EXPECT_EQ(text("power"), "17/30") << "the label follows the store's growth as well";
    EXPECT_EQ(text("actionTime"), "6:00") << "a new period began with the bar's point";
    // In the second period the bar's point falls 719 s after the build and the store's at 720 s,
    // so four points in all take 15 to 19.
    passSeconds(358);
    EXPECT_EQ(text("actionTime"), "2");
    EXPECT_EQ(energy(), 17);
    passSeconds(1);
    EXPECT_EQ(text("actionTime"), "0") << "exactly 360 s after the last point";
    EXPECT_EQ(energy(), 18);
    EXPECT_EQ(text("power"), "18/30");
    passSeconds(1);
    EXPECT_EQ(energy(), 19);
    EXPECT_EQ(text("power"), "19/30");
    // The saved value is the one on the label, not the count already lowered for the next step.
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("lastRecoverFullTime", 0), 360);
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("isFirstCountDown", true));
}

TEST_F(TopDataEnergyTest, AFullEnergyStopsOnlyTheEnergyStep) {
    setEnergy(29, 300);  // the bar's point 59 s after the build
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", kNow - 100);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(text("actionTime"), "1:00");
    // The gold wait is 300 s: 100 had passed at the build, and the first step took one more.
    EXPECT_EQ(top->getGoldCountDown(), 199);

    passSeconds(59);
    EXPECT_EQ(energy(), 30);
    // The bar's own point filled the energy, but the step ends only on its next run, when it finds
    // the energy full.
    EXPECT_TRUE(top->isScheduled(TopDataLayer::kPowerStepKey));
    passSeconds(1);
    EXPECT_FALSE(top->isScheduled(TopDataLayer::kPowerStepKey));
    EXPECT_FALSE(node("actionTime")->isVisible());
    EXPECT_FALSE(node("actionTimeBg")->isVisible());
    // With the flag back at true, the next countdown starts from the reference time instead of a
    // saved value.
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("isFirstCountDown", false));

    EXPECT_TRUE(top->isScheduled(TopDataLayer::kGoldStepKey)) << "the free-gold wait goes on";
    passSeconds(1);
    // 59 + 1 + 1 seconds have passed since the build. The label checked below shows the value
    // before the last step lowered it: 139 = 2:19.
    EXPECT_EQ(top->getGoldCountDown(), 199 - 61);
    auto* list = dynamic_cast<eng::ui::ListView*>(node("list"));
    ASSERT_NE(list, nullptr);
    auto* wait = dynamic_cast<eng::ui::TextBMFont*>(list->getItem(1));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getString(), "2:19");
}

TEST_F(TopDataEnergyTest, TheStepThatFindsTheEnergyFullGrantsNothingEvenOnItsLastSecond) {
    // The last bar left the countdown at 2; the store's growth fills the energy a second later.
    UserXmlEncryption::setUserDataBoolForKey("isFirstCountDown", false);
    // The build shows 2 and lowers it to 1, so the next step would be the one that grants a point.
    // The reference time 359 s back makes the store's growth fill the energy in that same second.
    UserXmlEncryption::setUserDataIntegerForKey("lastRecoverFullTime", 2);
    TopDataLayer::setGameTime(0);
    setEnergy(29, 359);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(text("actionTime"), "2");
    EXPECT_EQ(top->getPowerCountDown(), 1);
    passSeconds(1);
    EXPECT_FALSE(top->isScheduled(TopDataLayer::kPowerStepKey));
    EXPECT_EQ(energy(), 30) << "the full energy got no point from the bar";
    // The count did not move either, so the step stopped before it touched the countdown.
    EXPECT_EQ(top->getPowerCountDown(), 1);
}

TEST_F(TopDataEnergyTest, TheCountdownCarriesOnAcrossABattle) {
    setEnergy(20);
    openMenu();
    passSeconds(160);
    EXPECT_EQ(text("actionTime"), "3:20");  // 200
    // A battle replaces the menu for 150 s and stores its duration when it ends.
    engine().runScene(eng::Scene::create());
    engine().step(kDtSec);
    // The bar is gone while the clock moves. The new one starts from the saved 200 less 150, so
    // 50; the reference time, now 310 s back, gives the same 360 - 310.
    engine().advanceClock(150.0);
    TopDataLayer::setGameTime(150);
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("lastGameTime", 0), 150);

    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(text("actionTime"), "50");
    EXPECT_EQ(top->getPowerCountDown(), 49);
}

TEST_F(TopDataEnergyTest, AReferenceTimeAheadOfTheClockStartsAWholePeriod) {
    // A negative secondsAgo puts the reference time 500 s into the future.
    setEnergy(20, -500);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(text("actionTime"), "6:00");
    EXPECT_EQ(top->getPowerCountDown(), 359);
}

TEST_F(TopDataEnergyTest, DestructionLeavesNoObserverSheetTextureOrSchedule) {
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    // Counted before the menu opens, so the comparison at the end covers whatever the menu and its
    // bar added.
    size_t observersBefore = center->getObserverCount();
    size_t timersBefore = scheduler->getTimerCount();
    // Energy below 30 and an unfinished gold wait make the bar schedule both of its steps.
    setEnergy(20);
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", kNow - 10);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    // The observers, sheet and timers must be present first, or finding them gone later would
    // prove nothing.
    EXPECT_TRUE(center->hasObserver(top, "refreshUserHead"));
    EXPECT_TRUE(center->hasObserver(top, "topDataRefreshGoldAndDiamond"));
    EXPECT_TRUE(center->hasObserver(top, "AdGoldReward"));
    EXPECT_TRUE(
        eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("TopData.plist"));
    EXPECT_TRUE(top->isScheduled(TopDataLayer::kPowerStepKey));
    EXPECT_TRUE(top->isScheduled(TopDataLayer::kGoldStepKey));

    // Replacing the scene destroys the menu and its bar, so top must not be used from here on.
    engine().runScene(eng::Scene::create());
    engine().step(kDtSec);
    engine().step(kDtSec);
    EXPECT_EQ(center->getObserverCount(), observersBefore);
    EXPECT_FALSE(
        eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("TopData.plist"));
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("TopData.png"), nullptr);
    EXPECT_EQ(scheduler->getTimerCount(), timersBefore);

    int gold = UserDataManager::getUserGold();
    // An observer left behind would be called for a destroyed bar here.
    center->postNotification("AdGoldReward");
    EXPECT_EQ(UserDataManager::getUserGold(), gold) << "no bar is left to pay";
}

}  // namespace
