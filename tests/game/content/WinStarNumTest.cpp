/*
 * Checks how a won stage is rated with one to three stars from the wall's hit points, the time
 * taken and the score. Most tests pass a ConfigCopyData built by ratedStage(), in some cases with
 * single thresholds changed; the last one loads a stage into DataPool and rates by its id. A
 * result has to pass all three measures to reach a tier, and the worst case still gives one star.
 */
#include "game/content/WinStarNum.h"

#include "game/content/ConfigCopy.h"
#include "game/content/DataPool.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include "tests/support/CaseName.h"

namespace {

// Thresholds: hit points 10 / 50 / 90, seconds 60 / 120 / 180, scores 100 / 500 / 900.
ConfigCopyData ratedStage() {
    ConfigCopyData copy;
    copy.id = 20;
    copy.one_star_hp = 10;
    copy.two_star_hp = 50;
    copy.three_star_hp = 90;
    // The time limits grow with the star number, so the shortest one, one_star_sec, guards the
    // third star: 61 seconds give two stars, and 130 seconds, beyond two_star_sec, give one.
    copy.one_star_sec = 60;
    copy.two_star_sec = 120;
    copy.three_star_sec = 180;
    copy.one_star_score = 100;
    copy.two_star_score = 500;
    copy.three_star_score = 900;
    return copy;
}

struct StarCase {
    const char* name;
    int hp;
    float seconds;
    int score;
    int stars;
};

void PrintTo(const StarCase& c, std::ostream* out) {
    *out << c.name;
}

class StarRating : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarRating, RatesAgainstTheStageThresholds) {
    const StarCase& c = GetParam();
    EXPECT_EQ(base::getWinStarNum(c.hp, c.seconds, c.score, ratedStage()), c.stars) << c.name;
}

// Each case spoils one measure of a perfect result, apart from the first and the last. Scores must
// be above their threshold: 900 misses the third star and 501 earns the second, which 500 does
// not. Times may equal their limit, so 60.0 still gives three stars.
INSTANTIATE_TEST_SUITE_P(
    WinStarNum, StarRating,
    ::testing::Values(StarCase{"every goal met", 100, 50.0f, 1000, 3},
                      StarCase{"score equal to the top threshold", 100, 50.0f, 900, 2},
                      StarCase{"slower than the two-star limit", 100, 130.0f, 1000, 1},
                      StarCase{"slower than the one-star limit only", 100, 61.0f, 1000, 2},
                      StarCase{"exactly on the one-star limit", 100, 60.0f, 1000, 3},
                      StarCase{"slower than the three-star limit", 100, 181.0f, 1000, 1},
                      StarCase{"wall below the top hit points", 89, 50.0f, 1000, 2},
                      StarCase{"wall below the middle hit points", 49, 50.0f, 1000, 1},
                      StarCase{"wall below the lowest hit points", 5, 50.0f, 1000, 1},
                      StarCase{"score at the middle threshold", 100, 50.0f, 500, 1},
                      StarCase{"score just above the middle", 100, 50.0f, 501, 2},
                      StarCase{"nothing met still wins one star", 0, 999.0f, 0, 1}),
    eng::testsupport::CaseName());

TEST(WinStarNum, ZeroTimeLimitsAreNotChecked) {
    ConfigCopyData copy = ratedStage();
    copy.three_star_sec = 0;
    // Without the three-star limit the lowest tier looks at two_star_sec only.
    EXPECT_EQ(base::getWinStarNum(100, 150.0f, 1000, copy), 1);
    // With two_star_sec gone as well, 150 seconds only exceed the 60 of one_star_sec, which costs
    // the third star alone. Once that limit is 0 too, even 5000 seconds do not matter.
    copy.two_star_sec = 0;
    EXPECT_EQ(base::getWinStarNum(100, 150.0f, 1000, copy), 2);
    copy.one_star_sec = 0;
    EXPECT_EQ(base::getWinStarNum(100, 5000.0f, 1000, copy), 3);
}

TEST(WinStarNum, ComparesHitPointsAndScoresUnsigned) {
    ConfigCopyData copy = ratedStage();
    // A negative threshold is a huge unsigned value that no result reaches.
    copy.three_star_hp = -1;
    // 100 hit points fail the top tier alone and the result drops to two stars. A signed
    // comparison would find 100 above -1 and give three.
    EXPECT_EQ(base::getWinStarNum(100, 50.0f, 1000, copy), 2);
}

TEST(WinStarNum, ReadsTheStageById) {
    eng::testsupport::GameHarness world;
    // one_star_sec and three_star_sec are left out and so are not checked; the 130 seconds below
    // lose their stars to two_star_sec alone.
    ASSERT_TRUE(DataPool::getInstance()->loadFromXml(
        "<basedata><copy><item id=\"20\" one_star_hp=\"10\" two_star_hp=\"50\" "
        "three_star_hp=\"90\" two_star_sec=\"120\" one_star_score=\"100\" two_star_score=\"500\" "
        "three_star_score=\"900\"/></copy></basedata>",
        false));
    EXPECT_EQ(base::getWinStarNum(100, 50.0f, 1000, 20), 3);
    EXPECT_EQ(base::getWinStarNum(100, 130.0f, 1000, 20), 1);
    // An unknown stage has all thresholds at 0: any positive score earns three stars.
    EXPECT_EQ(base::getWinStarNum(1, 1.0f, 1, 77), 3);
    // The score must be above its threshold, and 0 is not above 0, so only the guaranteed star
    // remains.
    EXPECT_EQ(base::getWinStarNum(1, 1.0f, 0, 77), 1);
}

}  // namespace
