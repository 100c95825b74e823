/*
 * Checks the player store from two sides: through the typed getters and setters of
 * UserDataManager, and through the raw entries that UserXmlEncryption keeps beneath them. Tables
 * of lambdas pin the defaults and the key names, single tests pin clamping, adding and reporting,
 * and two parameterized suites cover the stage markers and the arena ranks. Where a setter would
 * clamp or refuse a starting value, the test writes the raw entry instead and then reads it
 * through the manager. The expectations need a store without entries and an empty event record
 * when a test begins.
 */
#include "game/player/UserDataManager.h"

#include "PlayerStoreFixture.h"
#include "game/player/UserXmlEncryption.h"

#include <functional>

#include <ostream>
#include "tests/support/CaseName.h"

namespace {

using Store = UserDataManager;

class UserDataManagerTest : public PlayerStoreFixture {};

// Wrapping each getter in a function that returns int lets getters with different arguments share
// one table.
struct DefaultCase {
    const char* name;
    std::function<int()> read;
    int expected;
};

TEST_F(UserDataManagerTest, AFreshStoreReadsItsDefaults) {
    // Level, the two stage markers and the three ticket counters start at 1, which matters to
    // setters that add to the old value. The line-up slot row passes 100002 as the fallback for
    // slot 2 and gets it back because nothing is stored there. The two times are cast to int only
    // to fit the table's signature.
    const DefaultCase cases[] = {
        {"level", [] { return Store::getUserLevel(); }, 1},
        {"experience", [] { return Store::getUserNowExp(); }, 0},
        {"vip level", [] { return Store::getUserVipLevel(); }, 0},
        {"gold", [] { return Store::getUserGold(); }, 0},
        {"diamonds", [] { return Store::getUserDiamond(); }, 0},
        {"energy props", [] { return Store::getUserProNumber(0); }, 0},
        {"refresh props", [] { return Store::getUserProNumber(1); }, 0},
        {"mushroom props", [] { return Store::getUserProNumber(2); }, 0},
        {"paid spins", [] { return Store::getUserTurntableNum(); }, 0},
        {"free spins", [] { return Store::getUserFreeTurntableNum(); }, 0},
        {"free revivals", [] { return Store::getUserFreeRelive(); }, 0},
        {"gold-miner tickets", [] { return Store::getUserGoldmineNum(); }, 1},
        {"endless tickets", [] { return Store::getUserEndlessNum(); }, 1},
        {"arena tickets", [] { return Store::getUserArenaNum(); }, 1},
        {"boss tries", [] { return Store::getChallengeBossTimes(); }, 0},
        {"boss score", [] { return Store::getChallengeBossScore(); }, 0},
        {"portrait", [] { return Store::getUserChoosedHead(); }, 13},
        {"fairy level", [] { return Store::getUserFairyLevel(100013); }, 1},
        {"line-up slot", [] { return Store::getUserFairyId(2, 100002); }, 100002},
        {"stage stars", [] { return Store::getUserCopyStar(3); }, 0},
        {"mineral stars", [] { return Store::getUserMinerCopyStar(3); }, 0},
        {"stage score", [] { return Store::getUserCopyScore(3); }, 0},
        {"mineral score", [] { return Store::getUserMinerCopyScore(3); }, 0},
        {"stage rank", [] { return Store::getUserCopyRank(3); }, 0},
        {"mineral rank", [] { return Store::getUserMinerCopyRank(3); }, 0},
        {"endless score", [] { return Store::getUserInfiniteScore(); }, 0},
        {"endless rank", [] { return Store::getUserInfiniteRank(); }, 0},
        {"score by type", [] { return Store::getUserScoreType(2); }, 0},
        {"stage reached", [] { return Store::getUserNowCopyId(); }, 1},
        {"mineral stage reached", [] { return Store::getUserNowMineralCopyId(); }, 1},
        {"arena rank", [] { return Store::getUserArenaRank(); }, 0},
        {"best arena rank", [] { return Store::getUserBestArenaRank(); }, 0},
        {"arena opponent setting", [] { return Store::getUserChallenge(); }, 0},
        {"network time", [] { return static_cast<int>(Store::getUserNetTime()); }, 0},
        {"energy time", [] { return static_cast<int>(Store::getUserLastUserPowerTime()); }, 0},
    };
    for (const DefaultCase& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
    // Text and bool getters do not fit the int table, so they are checked on their own. The player
    // id is text too, even though its default consists of digits.
    EXPECT_EQ(Store::getUserName(), "");
    EXPECT_EQ(Store::getUserId(), "1000001");
    EXPECT_FALSE(Store::getUserHadFairy(100013));
    EXPECT_FALSE(Store::getGameResetCopyData());
}

// The expected number is what the raw entry holds after the write, which is not always the number
// passed to the setter.
struct KeyCase {
    const char* name;
    std::function<void()> write;
    const char* key;
    int expected;
};

// Peers and saved data rely on the key names: each setter is checked against the raw key.
TEST_F(UserDataManagerTest, EachSetterWritesItsOwnKey) {
    // The ticket rows expect sums, because those setters add to a starting value of 1: adding 1
    // gives 2, adding 2 gives 3, adding -1 gives 0. The stage rows offer 6 and 4, both above the
    // starting 1, since a stage that is not higher would not be stored. Keys such as
    // "userMierCopy12" or "lastSaveExp" differ from the accessor names and must stay as they are,
    // or values already saved would no longer be found.
    const KeyCase cases[] = {
        {"level", [] { Store::setUserLevel(7); }, "userLevel", 7},
        {"experience", [] { Store::setUserNowExp(55); }, "lastSaveExp", 55},
        {"energy props", [] { Store::setUserProNumber(0, 3); }, "Energy", 3},
        {"refresh props", [] { Store::setUserProNumber(1, 4); }, "Reel", 4},
        {"mushroom props", [] { Store::setUserProNumber(2, 5); }, "Saint", 5},
        {"paid spins", [] { Store::setUserTurntableNum(2); }, "userTurnTableNum", 2},
        {"free spins", [] { Store::setUserFreeTurntableNum(1); }, "userFreeTurnTableNum", 1},
        {"free revivals", [] { Store::setUserFreeRelive(2); }, "userFreeReliveNum", 2},
        {"gold-miner tickets", [] { Store::setUserGoldmineNum(1); }, "userGoldmineNum", 2},
        {"endless tickets", [] { Store::setUserEndlessNum(2); }, "userEndlessNum", 3},
        {"arena tickets", [] { Store::setUserArenaNum(-1); }, "userArenaNum", 0},
        {"boss tries", [] { Store::setChallengeBossTimes(5); }, "userChallengeBossTimes", 5},
        {"boss score", [] { Store::setChallengeBossScore(900); }, "userChallengeBossScore", 900},
        {"portrait", [] { Store::setUserChoosedHead(4); }, "userHead", 4},
        {"fairy level", [] { Store::setUserFairyLevel(100013, 9); }, "userFairyLevel100013", 9},
        {"line-up slot", [] { Store::setUserFairyId(3, 100007); }, "userFairyId3", 100007},
        {"stage stars", [] { Store::setUserCopyStar(12, 3); }, "userCopy12", 3},
        {"mineral stars", [] { Store::setUserMinerCopyStar(12, 2); }, "userMierCopy12", 2},
        {"stage score", [] { Store::setUserCopyScore(12, 4100); }, "userCopyScore12", 4100},
        {"mineral score", [] { Store::setUserMinerCopyScore(12, 10); }, "userMierCopyScore12", 10},
        {"stage rank", [] { Store::setUserCopyRank(12, 8); }, "userCopyRank12", 8},
        {"mineral rank", [] { Store::setUserMinerCopyRank(12, 9); }, "userMierCopyRank12", 9},
        {"endless score", [] { Store::setUserInfiniteScore(777); }, "userInfiniteScore", 777},
        {"endless rank", [] { Store::setUserInfiniteRank(31); }, "userInfiniteRank", 31},
        {"score by type, value first", [] { Store::setUserScoreType(640, 2); }, "userScore2", 640},
        {"stage reached", [] { Store::setUserNowCopyId(6); }, "userNowCopyId", 6},
        {"mineral reached", [] { Store::setUserNowMineralCopyId(4); }, "userNowMineralCopyId", 4},
        {"arena rank", [] { Store::setUserArenaRank(20); }, "userArenaRank", 20},
        {"best arena rank", [] { Store::setUserBestArenaRank(3); }, "userBestArenaRank", 3},
        {"opponent setting", [] { Store::setUserChallenge(2); }, "userChallenge", 2},
        {"network time", [] { Store::setUserNetTime(1773144000); }, "userNetTime", 1773144000},
    };
    for (const KeyCase& c : cases) {
        c.write();
        // The fallback -12345 is expected by no row, so a setter that wrote to another key fails
        // here instead of matching by chance.
        EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey(c.key, -12345), c.expected) << c.name;
    }
    Store::setUserName("Brave Otter");
    EXPECT_EQ(UserXmlEncryption::getUserDataStringForKey("userName", ""), "Brave Otter");
    Store::setUserId("2000042");
    EXPECT_EQ(UserXmlEncryption::getUserDataStringForKey("userUUID", ""), "2000042");
    // In this key the fairy's id comes first, unlike "userFairyLevel100013", and a stored true
    // means the fairy is owned, whatever the key's wording suggests.
    Store::setUserHadFairy(100013, true);
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("100013userFairyIsLock", false));
    Store::setGameResetCopyData(true);
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("userGameCopyData", false));
}

TEST_F(UserDataManagerTest, CountersAddSignedAmountsAndResetByAddingMinusTheirValue) {
    // The setter adds its argument: the counter starts at 1, so 1 + 4 gives 5.
    Store::setUserEndlessNum(4);
    EXPECT_EQ(Store::getUserEndlessNum(), 5);
    // Passing 0 would leave the counter at 5. To empty it, a caller has to add the negated current
    // value, 5 + -5 = 0.
    Store::setUserEndlessNum(-Store::getUserEndlessNum());
    EXPECT_EQ(Store::getUserEndlessNum(), 0);
    // The score starts at 0, so this first call brings it exactly to INT_MAX. The 10 added next
    // would overflow an int, and the sum must stop at the bound instead of wrapping to a negative
    // score.
    Store::setChallengeBossScore(INT_MAX);
    Store::setChallengeBossScore(10);
    EXPECT_EQ(Store::getChallengeBossScore(), INT_MAX) << "a sum past the range saturates";
}

// Prop types run from 0 to 2, so 3 and -1 are the nearest values outside on either side.
TEST_F(UserDataManagerTest, UnknownPropTypesAreNeitherReadNorStored) {
    Store::setUserProNumber(3, 5);
    Store::setUserProNumber(-1, 5);
    EXPECT_EQ(Store::getUserProNumber(3), 0);
    EXPECT_EQ(Store::getUserProNumber(-1), 0);
    // Reading the unknown types back as 0 does not prove that nothing was written. The sum over
    // the known types would show a 5 that had landed under one of them.
    EXPECT_EQ(Store::getUserProNumber(0) + Store::getUserProNumber(1) + Store::getUserProNumber(2),
              0);
}

TEST_F(UserDataManagerTest, FairyOwnershipIsKeptPerFairy) {
    Store::setUserHadFairy(100013, true);
    EXPECT_TRUE(Store::getUserHadFairy(100013));
    // A second fairy is read to show that the flag belongs to one id and not to the whole
    // collection.
    EXPECT_FALSE(Store::getUserHadFairy(100001));
    Store::setUserHadFairy(100013, false);
    EXPECT_FALSE(Store::getUserHadFairy(100013));
}

TEST_F(UserDataManagerTest, LevelsStayWithinOneToFiftyAndAreReported) {
    // The setter is clamped at both ends: 70 is stored as 50 and -3 as 1.
    Store::setUserLevel(70);
    EXPECT_EQ(Store::getUserLevel(), 50);
    Store::setUserLevel(-3);
    EXPECT_EQ(Store::getUserLevel(), 1);
    // Writing the raw entry goes around the setter's clamp, so the 50 read next can only come from
    // a clamp in the getter.
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 99);
    EXPECT_EQ(Store::getUserLevel(), 50) << "a damaged entry reads as the nearest bound";

    const auto& events = umeng::MobClickCpp::getEvents();
    // Two setter calls make two events; the raw write and the reads add none. The size is
    // asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "setUserLevel");
    // The level is reported after clamping, as "50" and not the 70 that was passed, so the
    // analytics agree with the store.
    EXPECT_EQ(events[0].text, "50");
    EXPECT_EQ(events[1].text, "1");
}

TEST_F(UserDataManagerTest, SettingThePlayerIdSignsItIn) {
    Store::setUserId("2000042");
    const auto& events = umeng::MobClickCpp::getEvents();
    // Storing the id reports exactly one event, which carries the new id as its text.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "profileSignIn");
    EXPECT_EQ(events[0].text, "2000042");
}

TEST_F(UserDataManagerTest, VipLevelsReadAtMostSix) {
    // Both bounds are tried with raw entries, so it is the getter that brings 9 down to 6 and -2
    // up to 0.
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", 9);
    EXPECT_EQ(Store::getUserVipLevel(), 6);
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", -2);
    EXPECT_EQ(Store::getUserVipLevel(), 0);
}

TEST_F(UserDataManagerTest, NetworkTimesBeyond2038AreKept) {
    // The value is above 2147483647, the largest 32-bit signed number of seconds, reached in
    // January 2038. Narrowing to int anywhere between setter and getter would change it.
    const int64_t year2100 = 4102444800;
    Store::setUserNetTime(year2100);
    EXPECT_EQ(Store::getUserNetTime(), year2100);
}

struct CopyIdCase {
    const char* name;
    int stored;
    int offered;
    // A setter that raises the marker returns 0; one that leaves it alone returns the stage
    // already stored.
    int returned;
    int after;
};

// GoogleTest finds this overload by argument type and prints the case's name with it; otherwise it
// would show the struct as raw bytes.
void PrintTo(const CopyIdCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class RaiseOnlyMarkers : public PlayerStoreFixture,
                         public ::testing::WithParamInterface<CopyIdCase> {};

TEST_P(RaiseOnlyMarkers, StoreOnlyAHigherStage) {
    const CopyIdCase& c = GetParam();
    // Both markers get the same start before either setter runs, which also shows that they are
    // separate. With 4 stored and 5 offered, a shared entry would already hold 5 at the second
    // setter, which would then return 5 instead of 0.
    UserXmlEncryption::setUserDataIntegerForKey("userNowCopyId", c.stored);
    UserXmlEncryption::setUserDataIntegerForKey("userNowMineralCopyId", c.stored);
    EXPECT_EQ(Store::setUserNowCopyId(c.offered), c.returned) << c.name;
    EXPECT_EQ(Store::getUserNowCopyId(), c.after) << c.name;
    EXPECT_EQ(Store::setUserNowMineralCopyId(c.offered), c.returned) << c.name;
    EXPECT_EQ(Store::getUserNowMineralCopyId(), c.after) << c.name;
}

// With 4 stored, offering 5 returns 0 and stores 5, while offering 4 or 2 returns 4 and changes
// nothing. An equal stage therefore counts as not higher.
INSTANTIATE_TEST_SUITE_P(UserDataManager, RaiseOnlyMarkers,
                         ::testing::Values(CopyIdCase{"higher", 4, 5, 0, 5},
                                           CopyIdCase{"same", 4, 4, 4, 4},
                                           CopyIdCase{"lower", 4, 2, 4, 4}),
                         eng::testsupport::CaseName());

// A smaller rank number is better, and 0 means no rank. When hasBest is false the best entry stays
// absent and the best field is not used.
struct ArenaCase {
    const char* name;
    bool hasBest;
    int best;
    int current;
    int offered;
    int bestAfter;
};

void PrintTo(const ArenaCase& c, std::ostream* out) {
    *out << c.name;
}

class ArenaRanks : public PlayerStoreFixture, public ::testing::WithParamInterface<ArenaCase> {};

TEST_P(ArenaRanks, KeepTheBestRankEver) {
    const ArenaCase& c = GetParam();
    // The current rank is written raw because the setter would update the best rank as well and so
    // disturb the starting state.
    UserXmlEncryption::setUserDataIntegerForKey("userArenaRank", c.current);
    if (c.hasBest) Store::setUserBestArenaRank(c.best);
    Store::setUserArenaRank(c.offered);
    // The current rank follows the offer even when it is worse or 0; only the best rank is
    // selective.
    EXPECT_EQ(Store::getUserArenaRank(), c.offered) << c.name;
    EXPECT_EQ(Store::getUserBestArenaRank(), c.bestAfter) << c.name;
}

// The last two rows keep 0 from being taken for the best possible rank. Offering 0 against a best
// of 5 leaves 5, and offering 12 against a stored 0 gives 12, whereas a plain minimum would give 0
// both times.
INSTANTIATE_TEST_SUITE_P(
    UserDataManager, ArenaRanks,
    ::testing::Values(ArenaCase{"first rank", false, 0, 0, 40, 40},
                      ArenaCase{"better than the best", true, 5, 10, 3, 3},
                      ArenaCase{"worse than the best keeps it", true, 5, 10, 8, 5},
                      ArenaCase{"no rank offered keeps the best", true, 5, 10, 0, 5},
                      ArenaCase{"best of none is replaced", true, 0, 0, 12, 12}),
    eng::testsupport::CaseName());

TEST_F(UserDataManagerTest, BestArenaRankFallsBackToTheCurrentRank) {
    // Only the current rank is stored here, so the 17 read as the best rank has to come from that
    // entry.
    UserXmlEncryption::setUserDataIntegerForKey("userArenaRank", 17);
    EXPECT_EQ(Store::getUserBestArenaRank(), 17);
}

}  // namespace
