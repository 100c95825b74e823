/*
 * These tests check the arithmetic behind a player's energy, level and VIP standing, over tables
 * small enough to work out by hand. Energy is not counted up in the background: the amount and the
 * time of the last change are stored, and a read adds the growth since then. Level and VIP
 * experience are kept as the rest within the present level, and a gain is checked against the need
 * from the table. The clock is fixed at kNow and moved by hand, and many tests write the store
 * directly to start from an exact state. Where a test replaces the VIP table, it unloads the
 * loaded one first.
 */
#include "game/player/UserDataManager.h"

#include "PlayerStoreFixture.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "game/player/UserXmlEncryption.h"

#include <ostream>
#include "tests/support/CaseName.h"

namespace {

using Store = UserDataManager;

// Energy, level and VIP rules over small fixed tables: player levels 1..3, 12, 13 and 50
// (level L needs 100 x L experience and has 40 + L energy at most); VIP rows 1..6 needing
// 10, 20, 30, 40, 50, 60 with 1..6 extra energy.
class UserDataManagerProgressTest : public PlayerStoreFixture {
protected:
    void SetUp() override {
        PlayerStoreFixture::SetUp();
        // Levels 4 to 11 and 14 to 49 have no row, which lets tests use level 4 as a level whose
        // row is missing. Level 50 is the top.
        writePlayerTable({1, 2, 3, 12, 13, 50});
        writeVipTable({{1, 10, 1}, {2, 20, 2}, {3, 30, 3}, {4, 40, 4}, {5, 50, 5}, {6, 60, 6}});
    }

    // Both values belong together: the amount is what was left at that time, and growth is counted
    // from there.
    static void storeEnergy(int amount, int64_t atSec) {
        UserXmlEncryption::setUserDataIntegerForKey("lastUsedPowerValue", amount);
        UserXmlEncryption::setUserDataLongForKey("lastUsedPowerTime", atSec);
    }
    static int storedVipExp() {
        // The fallback of -1 cannot be mistaken for the stored experiences used here, which are 0
        // or more.
        return UserXmlEncryption::getUserDataIntegerForKey("lastSaveVipExp", -1);
    }
};

TEST_F(UserDataManagerProgressTest, MaximumEnergyIsTheLevelRowPlusTheVipRow) {
    // Level 1 gives 41, and VIP 3 adds 3 for 44. At level 4 there is no level row, so only the 3
    // from the VIP row remain.
    EXPECT_EQ(Store::getUserMaxPowerValue(), 41);
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", 3);
    EXPECT_EQ(Store::getUserMaxPowerValue(), 44);
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 4);
    EXPECT_EQ(Store::getUserMaxPowerValue(), 3) << "a missing level row counts 0";
}

TEST_F(UserDataManagerProgressTest, AFreshPlayerHasFullEnergy) {
    EXPECT_EQ(Store::getUserPowerValue(), 41);
}

TEST_F(UserDataManagerProgressTest, SpentEnergyGrowsOnePointEvery360Seconds) {
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 2);  // maximum 42
    // In 7200 s 20 points grow, and 30 + 20 would be 50, so the maximum of 42 cuts it.
    storeEnergy(30, kNow - 7200);
    eng::Clock::setNowSec(kNow);
    EXPECT_EQ(Store::getUserPowerValue(), 42) << "growth reached the maximum";

    storeEnergy(30, kNow);
    Store::setUserPowerValue(-5, false);
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("lastUsedPowerValue", 0), 25);
    // Spending from below the maximum restarts the count here, because no part of a period had
    // passed since the stored time.
    EXPECT_EQ(Store::getUserLastUserPowerTime(), kNow);

    // Only whole periods count, starting from 25. At 3599 s there are 9 of them, which gives 34,
    // and at 3600 s 10, which gives 35. The maximum of 42 is reached after 17 periods, at 6120 s,
    // and the energy stays there.
    const struct {
        int64_t afterSec;
        int energy;
    } steps[] = {{0, 25},    {359, 25},  {360, 26},  {3599, 34}, {3600, 35},
                 {6119, 41}, {6120, 42}, {7200, 42}, {86400, 42}};
    for (const auto& step : steps) {
        eng::Clock::setNowSec(kNow + step.afterSec);
        EXPECT_EQ(Store::getUserPowerValue(), step.energy) << step.afterSec << " s";
    }
}

TEST_F(UserDataManagerProgressTest, EnergyAboveTheMaximumStaysAndDoesNotGrow) {
    // An hour would be worth 10 points, but 45 already lies above the maximum of 41, so nothing
    // grows and nothing is cut on reading.
    storeEnergy(45, kNow - 3600);
    EXPECT_EQ(Store::getUserPowerValue(), 45);
    Store::setUserPowerValue(1, true);
    EXPECT_EQ(Store::getUserPowerValue(), 46);
    // The cap applies to the result and not just to the added point, so this addition lowers the
    // energy from 46 to 41.
    Store::setUserPowerValue(1, false);
    EXPECT_EQ(Store::getUserPowerValue(), 41) << "an addition without allowAboveMax caps";
}

TEST_F(UserDataManagerProgressTest, AClockSetBackGrowsNoEnergy) {
    // The stored time lies in the future. The negative span must neither add energy nor take any
    // away.
    storeEnergy(20, kNow + 3600);
    EXPECT_EQ(Store::getUserPowerValue(), 20);
}

TEST_F(UserDataManagerProgressTest, AnAdditionCountsPastGrowthOnceAndKeepsPartialProgress) {
    storeEnergy(30, kNow - 1000);  // two whole periods and 280 s of the third
    EXPECT_EQ(Store::getUserPowerValue(), 32);
    // The addition stores 33 with the growth included, so the stored time must move on by the two
    // whole periods only. Moving it to the present would lose the 280 s, and leaving it would
    // count 720 s twice.
    Store::setUserPowerValue(1, true);
    EXPECT_EQ(Store::getUserPowerValue(), 33) << "the two grown points are not counted twice";
    eng::Clock::setNowSec(kNow + 79);
    EXPECT_EQ(Store::getUserPowerValue(), 33);
    // 280 + 80 = 360 s completes the third period; at 79 s one second was still lacking.
    eng::Clock::setNowSec(kNow + 80);
    EXPECT_EQ(Store::getUserPowerValue(), 34) << "the 280 s already waited still count";
}

TEST_F(UserDataManagerProgressTest, SpendingMoreThanThereIsEmptiesTheEnergy) {
    storeEnergy(3, kNow);
    // 3 - 5 would be -2, but the energy stops at 0.
    Store::setUserPowerValue(-5, false);
    EXPECT_EQ(Store::getUserPowerValue(), 0);
}

struct LevelCase {
    const char* name;
    int level;
    int storedExp;
    int gain;
    bool leveledUp;
    int levelAfter;
    // The rest after the need has been taken off, or the whole sum when no level was gained.
    int expAfter;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelUps : public UserDataManagerProgressTest,
                 public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelUps, RaiseAtMostOneLevelPerGain) {
    const LevelCase& c = GetParam();
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", c.level);
    Store::setUserNowExp(c.storedExp);
    std::vector<long long> posted;
    // Only the address of this variable matters: it is the key under which the observer is added
    // and later removed.
    int observer = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        &observer,
        [&posted](eng::Ref* payload) {
            if (auto* level = dynamic_cast<eng::Integer*>(payload))
                posted.push_back(level->getValue());
        },
        Store::kLevelUpNotification);
    EXPECT_EQ(Store::setUserLevelPercent(c.gain), c.leveledUp) << c.name;
    EXPECT_EQ(Store::getUserLevel(), c.levelAfter) << c.name;
    EXPECT_EQ(Store::getUserNowExp(), c.expAfter) << c.name;
    std::vector<long long> expected;
    // Exactly one notification is expected for a level-up and none otherwise, so the whole list is
    // compared.
    if (c.leveledUp) expected.push_back(c.levelAfter);
    EXPECT_EQ(posted, expected) << c.name << ": a level-up is posted with the new level";
    // The handler refers to the local list "posted", so it must be gone from the shared center
    // before this test returns.
    eng::NotificationCenter::getInstance()->removeAllObservers(&observer);
}

// Level 3 needs 300: 100 + 150 stays below, and 100 + 200 meets it and leaves 0. Level 12 needs
// 1200, so 1000 + 1400 leaves 1200 at level 13. A missing row needs 0, but a gain of 0 still
// raises nothing. Level 50 goes on collecting, 100 + 20000, without a further level.
INSTANTIATE_TEST_SUITE_P(
    UserDataManager, LevelUps,
    ::testing::Values(LevelCase{"below the need", 3, 100, 150, false, 3, 250},
                      LevelCase{"exactly the need", 3, 100, 200, true, 4, 0},
                      LevelCase{"a big gain raises one level only", 12, 1000, 1400, true, 13, 1200},
                      LevelCase{"a missing row needs nothing", 4, 0, 5, true, 5, 5},
                      LevelCase{"nothing gained on a missing row", 4, 0, 0, false, 4, 0},
                      LevelCase{"top level never levels up", 50, 100, 20000, false, 50, 20100}),
    eng::testsupport::CaseName());

TEST_F(UserDataManagerProgressTest, ALevelUpIsReportedToAnalytics) {
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 2);
    // Level 2 needs 200, so this gain is just enough. The report carries the new level, 3.
    ASSERT_TRUE(Store::setUserLevelPercent(200));
    ASSERT_EQ(umeng::MobClickCpp::getEvents().size(), 1u);
    EXPECT_EQ(umeng::MobClickCpp::getEvents()[0].text, "3");
}

TEST_F(UserDataManagerProgressTest, LevelPercentIsBoundedAndNeverDividesByZero) {
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 2);
    Store::setUserNowExp(50);
    // 50 of the 200 that level 2 needs. Values outside the range are cut: 900 shows 100 and -40
    // shows 0.
    EXPECT_FLOAT_EQ(Store::getUserLevelPercent(), 25.0f);
    Store::setUserNowExp(900);
    EXPECT_FLOAT_EQ(Store::getUserLevelPercent(), 100.0f);
    Store::setUserNowExp(-40);
    EXPECT_FLOAT_EQ(Store::getUserLevelPercent(), 0.0f);
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 4);  // no row
    Store::setUserNowExp(50);
    EXPECT_FLOAT_EQ(Store::getUserLevelPercent(), 0.0f);
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 50);
    // The experience is still 50 of a need of 5000, yet the top level shows a full bar.
    EXPECT_FLOAT_EQ(Store::getUserLevelPercent(), 100.0f);
}

// TopDataLayerTest.cpp has a type of the same name; the unnamed namespaces keep the two apart
// within one program.
struct VipCase {
    const char* name;
    int vipLevel;
    int storedExp;
    // A negative gain leaves the stored experience as it was: at VIP 1, 25 stays 25 and is not
    // turned into 20.
    int gain;
    bool raised;
    int vipAfter;
    int expAfter;
};

void PrintTo(const VipCase& c, std::ostream* out) {
    *out << c.name;
}

class VipGains : public UserDataManagerProgressTest,
                 public ::testing::WithParamInterface<VipCase> {};

TEST_P(VipGains, WalkUpTheVipRows) {
    const VipCase& c = GetParam();
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", c.vipLevel);
    UserXmlEncryption::setUserDataIntegerForKey("lastSaveVipExp", c.storedExp);
    // Unlike a player level-up, one gain may climb several rows, each taking its need off. From 0,
    // a gain of 35 pays 10 and 20 and leaves 5 at VIP 2. On reaching VIP 6 the rest is replaced by
    // the full 60, so 55 + 10 ends at 60 and not at 5.
    EXPECT_EQ(Store::setUserVipPercent(c.gain), c.raised) << c.name;
    EXPECT_EQ(Store::getUserVipLevel(), c.vipAfter) << c.name;
    EXPECT_EQ(storedVipExp(), c.expAfter) << c.name;
}

// Needs: 10 to VIP 1, 20 more to VIP 2, 30, 40, 50, 60 to VIP 6 (210 in all from 0).
INSTANTIATE_TEST_SUITE_P(
    UserDataManager, VipGains,
    ::testing::Values(VipCase{"below the need", 0, 3, 5, false, 0, 8},
                      VipCase{"exactly one level", 0, 0, 10, true, 1, 0},
                      VipCase{"one level and a rest", 0, 4, 20, true, 1, 14},
                      VipCase{"two levels", 0, 0, 35, true, 2, 5},
                      VipCase{"from five to six fills the bar", 5, 55, 10, true, 6, 60},
                      VipCase{"a climb to the top", 1, 0, 5000, true, 6, 60},
                      VipCase{"nothing beyond six", 6, 60, 500, false, 6, 60},
                      VipCase{"a gain of zero re-evaluates the level", 0, 15, 0, true, 1, 5},
                      VipCase{"a gain of zero below the need", 0, 3, 0, false, 0, 3},
                      VipCase{"a negative gain never raises", 1, 25, -5, false, 1, 25}),
    eng::testsupport::CaseName());

TEST_F(UserDataManagerProgressTest, AMissingVipTableNeverRaisesTheVipLevel) {
    // Drops rows that may already be in memory, so that the empty file written next is what
    // counts.
    UserDataManager::unloadVipData();
    writeResource("vipUpdate.json", "");
    EXPECT_FALSE(Store::setUserVipPercent(0));
    EXPECT_FALSE(Store::setUserVipPercent(100));
    EXPECT_EQ(Store::getUserVipLevel(), 0);
    EXPECT_EQ(storedVipExp(), 100) << "the experience is kept for when the table is back";
}

TEST_F(UserDataManagerProgressTest, TheClimbStopsAtARowThatNeedsNothing) {
    UserDataManager::unloadVipData();
    writeVipTable({{1, 10, 1}, {2, 20, 2}, {3, 0, 3}, {4, 40, 4}});
    // 100 - 10 - 20 leaves 70 at VIP 2. Row 3 needs 0 and ends the climb, although a player level
    // with a missing row is passed. More experience does not get past it either.
    EXPECT_TRUE(Store::setUserVipPercent(100));
    EXPECT_EQ(Store::getUserVipLevel(), 2);
    EXPECT_EQ(storedVipExp(), 70);
    EXPECT_FALSE(Store::setUserVipPercent(100));
    EXPECT_EQ(Store::getUserVipLevel(), 2);
}

TEST_F(UserDataManagerProgressTest, VipProgressAndMoneyStillNeeded) {
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", 2);
    UserXmlEncryption::setUserDataIntegerForKey("lastSaveVipExp", 6);
    // VIP 2 works towards row 3, which needs 30: 6 of 30 is 20 percent, and 24 are still missing.
    EXPECT_FLOAT_EQ(Store::getUserVipPercent(), 20.0f);
    EXPECT_EQ(Store::getUserNeedMoneyToUpdate(), 24);
    // The setter stores the experience that leaves the given need: 30 - 10 = 20.
    Store::setUserNeedMoneyToUpdate(10);
    EXPECT_EQ(storedVipExp(), 20);

    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", 5);
    UserXmlEncryption::setUserDataIntegerForKey("lastSaveVipExp", 30);
    EXPECT_FLOAT_EQ(Store::getUserVipPercent(), 50.0f);

    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", 6);
    EXPECT_FLOAT_EQ(Store::getUserVipPercent(), 100.0f);
    EXPECT_EQ(Store::getUserNeedMoneyToUpdate(), 0);
    // With nothing left to pay at the top level, the full 60 of the last row is stored in place of
    // the earlier 30.
    Store::setUserNeedMoneyToUpdate(0);
    EXPECT_EQ(storedVipExp(), 60) << "the top level keeps a full bar";
}

TEST_F(UserDataManagerProgressTest, VipPercentIsBoundedAndNeverDividesByZero) {
    UserXmlEncryption::setUserDataIntegerForKey("lastSaveVipExp", 25);
    EXPECT_FLOAT_EQ(Store::getUserVipPercent(), 100.0f) << "25 of 10 shows a full bar";
    UserDataManager::unloadVipData();
    // An empty array is a valid file without rows, so there is no need to divide by and both
    // values come out as 0.
    writeResource("vipUpdate.json", "[]");
    EXPECT_FLOAT_EQ(Store::getUserVipPercent(), 0.0f);
    EXPECT_EQ(Store::getUserNeedMoneyToUpdate(), 0);
}

TEST_F(UserDataManagerProgressTest, SettingAVipLevelTopsUpTheDaysTickets) {
    Store::setUserVipLevel(2);
    EXPECT_EQ(Store::getUserVipLevel(), 2);
    // The row's tickets are added to the day's starting counts, which are 1 for endless, arena and
    // gold mine and 0 for the other two, as the next test shows.
    EXPECT_EQ(Store::getUserEndlessNum(), 1 + 2);
    EXPECT_EQ(Store::getUserArenaNum(), 1 + 4);
    EXPECT_EQ(Store::getUserGoldmineNum(), 1 + 6);
    EXPECT_EQ(Store::getUserFreeTurntableNum(), 8);
    EXPECT_EQ(Store::getUserFreeRelive(), 10);

    Store::setUserVipLevel(0);  // no row 0: nothing is added
    EXPECT_EQ(Store::getUserVipLevel(), 0);
    // The tickets added for VIP 2 are kept when the level goes back to 0.
    EXPECT_EQ(Store::getUserEndlessNum(), 3);
}

TEST_F(UserDataManagerProgressTest, AVipLevelOutsideTheTableIsClampedAndTopsUpNothing) {
    // The rounds share one store, so tickets added by mistake in one of them would still show in
    // the next. Levels 9 and 7 become 6 but do not get the tickets of row 6, because the level
    // asked for has no row.
    for (int asked : {9, 7, -2}) {
        Store::setUserVipLevel(asked);
        EXPECT_EQ(Store::getUserVipLevel(), asked > 0 ? 6 : 0) << asked;
        EXPECT_EQ(Store::getUserEndlessNum(), 1) << asked;
        EXPECT_EQ(Store::getUserArenaNum(), 1) << asked;
        EXPECT_EQ(Store::getUserGoldmineNum(), 1) << asked;
        EXPECT_EQ(Store::getUserFreeTurntableNum(), 0) << asked;
        EXPECT_EQ(Store::getUserFreeRelive(), 0) << asked;
    }
}

TEST_F(UserDataManagerProgressTest, TheVipTableIsCheckedWhereItIsRead) {
    UserDataManager::unloadVipData();
    // The number 7 is no object and level 9 lies outside the range, so both are dropped. That
    // leaves levels 1 and 2.
    writeResource("vipUpdate.json",
                  "[{\"Vip_Level\":1,\"Vip_Exp\":\"ten\",\"VIP_Action\":2},"
                  " 7,"
                  " {\"Vip_Level\":9,\"Vip_Exp\":10},"
                  " {\"Vip_Level\":2,\"Vip_Exp\":20,\"VIP_Action\":1.5},"
                  " {\"Vip_Level\":2,\"Vip_Exp\":25,\"VIP_Revive\":3}]");
    std::map<int, vipUpdate> table = Store::loadVipData();
    // The size is checked before the rows are read, because operator[] on a map would add a
    // missing level with zeros.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].Vip_Exp, 0) << "a text where a number belongs reads 0";
    EXPECT_EQ(table[1].VIP_Action, 2);
    EXPECT_EQ(table[2].Vip_Exp, 25) << "a repeated level takes the later row";
    // The later row replaces the earlier one as a whole: it has no VIP_Action, so the field reads
    // 0 and takes nothing over from the first row.
    EXPECT_EQ(table[2].VIP_Action, 0);
    EXPECT_EQ(table[2].VIP_Revive, 3);

    writeResource("vipUpdate.json", "{\"Vip_Level\":3}");
    // The two rows from the previous load are still returned, and the level 3 in this file is not
    // added.
    EXPECT_EQ(Store::loadVipData().size(), 2u) << "a root that is no array changes nothing";
}

}  // namespace
