/*
 * Checks the data object built from one monster record: numbered frame names, the doubled values
 * under the second constructor argument, the attack timer, and the fallbacks for table values that
 * can't be used. Each test builds its own object from record(), so a timer set in one test does
 * not reach another. The number cases overwrite three fields of that record, build the object and
 * compare what its getters return.
 */
#include "game/battle/MonsterData.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// Eleven frames make the numbering cross from 09 to 10, and the interval of 3.0 is what the timer
// test counts up to.
ConfigMonsterData record() {
    ConfigMonsterData config;
    config.id = 4;
    config.move_tex = "m_orc_move_%d.png";
    config.move_num = 11;
    config.hp = 300;
    config.aggression = 12;
    config.weight = 150;
    config.speed = 30;
    config.interval = 3.0f;
    config.atk_pos = 0.7f;
    return config;
}

TEST(MonsterData, FramesAreNumberedWithTwoDigitsBelowTen) {
    const MonsterData data(record(), false);
    const std::vector<std::string> frames = data.getMoveAnimateFrames();
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_EQ(frames[0], "m_orc_move_01.png");
    EXPECT_EQ(frames[8], "m_orc_move_09.png");
    EXPECT_EQ(frames[9], "m_orc_move_10.png");
    // The count passed here decides the size, not the record's 11.
    EXPECT_EQ(data.getMoveAnimateFrames("", 2).size(), 2u);
    // A second "%d" in a table text is copied, never read as a format.
    EXPECT_EQ(MonsterData::frameName("a%d_%d%s.png", 3), "a03_%d%s.png");
}

TEST(MonsterData, MineralStagesDoubleHitPointsAndAttack) {
    const MonsterData plain(record(), false);
    const MonsterData mineral(record(), true);
    EXPECT_EQ(plain.getHp(), 300);
    EXPECT_EQ(mineral.getHp(), 600);
    EXPECT_EQ(mineral.getMaxHp(), 600);
    EXPECT_EQ(mineral.getBaseHp(), 600);
    EXPECT_EQ(plain.getAtk(), 12);
    EXPECT_EQ(mineral.getAtk(), 24);
}

TEST(MonsterData, AttackIsReadyOnceTheTimerReachesTheInterval) {
    MonsterData data(record(), false);
    // A new object starts below its interval. 2.9 is still short of 3.0, while 3.0 itself is
    // enough, so the limit is included.
    EXPECT_FALSE(data.enableLaunch());
    data.setAttackTimer(2.9f);
    EXPECT_FALSE(data.enableLaunch());
    data.setAttackTimer(3.0f);
    EXPECT_TRUE(data.enableLaunch());
}

struct NumberCase {
    const char* name;
    float atkPos;
    int weight;
    int speed;
    float launch;
    float weightRead;
    float speedRead;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class MonsterNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(MonsterNumbers, NeverDivideByZero) {
    const NumberCase& c = GetParam();
    ConfigMonsterData config = record();
    config.atk_pos = c.atkPos;
    config.weight = c.weight;
    config.speed = c.speed;
    const MonsterData data(config, false);
    EXPECT_FLOAT_EQ(data.getLaunchPosPercent(), c.launch) << c.name;
    EXPECT_FLOAT_EQ(data.getWeight(), c.weightRead) << c.name;
    EXPECT_FLOAT_EQ(data.getMoveVelocity(), c.speedRead) << c.name;
}

// An atk_pos of 0, -0.2 or 1.5 reads as 1, a weight of 0 or -5 reads as 1, and a speed of 0 reads
// as 0.1. The first case shows that usable values pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Data, MonsterNumbers,
    ::testing::Values(NumberCase{"as in the table", 0.7f, 150, 30, 0.7f, 150.0f, 30.0f},
                      NumberCase{"missing atk_pos and weight", 0.0f, 0, 30, 1.0f, 1.0f, 30.0f},
                      NumberCase{"atk_pos above one", 1.5f, -5, 30, 1.0f, 1.0f, 30.0f},
                      NumberCase{"negative atk_pos, no speed", -0.2f, 1, 0, 1.0f, 1.0f, 0.1f}),
    eng::testsupport::CaseName());

}  // namespace
