/*
 * Drives the wall of a battle scene through hits, healing, a shield and the arena rules, and
 * checks its hit points, its picture and what it reports. Each scene test builds its own
 * BattleFixture, takes the wall from the scene and calls it directly, so no monster has to reach
 * it. Results are read back from the wall, the scene and the battle log. A hit can take a few
 * points more than asked, so several checks accept a range instead of one value.
 */
#include "BattleFixture.h"

#include "engine/scene/Sprite.h"
#include "tests/support/CaseName.h"

namespace {

struct PictureCase {
    int hp;
    const char* picture;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << "hp " << c.hp << " " << c.picture;
}

class WallPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(WallPictures, FollowTheHitPointsLeft) {
    const PictureCase& c = GetParam();
    EXPECT_EQ(WallLayer::wallImageFor(c.hp, 1000), c.picture) << c.hp;
}

// The pairs sit on both sides of each limit: 660 of 1000 keeps the first picture and 659 takes the
// second, 330 keeps the second and 329 takes the third.
INSTANTIATE_TEST_SUITE_P(
    WallLayer, WallPictures,
    ::testing::Values(PictureCase{1000, "railFirst01.png"}, PictureCase{660, "railFirst01.png"},
                      PictureCase{659, "railFirst02.png"}, PictureCase{330, "railFirst02.png"},
                      PictureCase{329, "railFirst03.png"}, PictureCase{0, "railFirst03.png"}),
    eng::testsupport::CaseName());

TEST(WallLayer, PictureChangesOnTheHitAfterTheOneThatCrossedTheLine) {
    BattleFixture battle(oneMonster());
    WallLayer* wall = battle.scene->getWallLayer();
    ASSERT_EQ(wall->getHp(), 1000);
    wall->beAttacked(345, 0, false, false);  // 345..350 off: just below 66 %
    EXPECT_LT(wall->getHp(), 660);
    // The picture lags one hit behind: the wall is already below 660 here, and only the next hit,
    // of a single point, brings the second picture.
    EXPECT_EQ(wall->getWallImage(), "railFirst01.png");
    wall->beAttacked(1, 0, false, false);
    EXPECT_EQ(wall->getWallImage(), "railFirst02.png");
}

TEST(WallLayer, HitsReportTheirDamageAndOutsideLanesStillCount) {
    BattleFixture battle(oneMonster());
    WallLayer* wall = battle.scene->getWallLayer();
    wall->beAttacked(100, 7, true, false);
    EXPECT_LE(wall->getHp(), 900);
    EXPECT_GE(wall->getHp(), 895);
    ASSERT_FALSE(battle.log.lines.empty());
    // The line holds the damage really taken, then the hit points left, so both are derived from
    // getHp() instead of the 100 asked for.
    EXPECT_EQ(battle.log.lines.back(),
              "wall " + std::to_string(1000 - wall->getHp()) + " " + std::to_string(wall->getHp()));
    EXPECT_EQ(battle.scene->getSkillLayer()->getShownHp(), wall->getHp());
    EXPECT_EQ(wall->getWallByRowIndex(7), nullptr);
    EXPECT_NE(wall->getWallByRowIndex(3), nullptr);
}

TEST(WallLayer, HealingStopsAtTheStartAndAFullWallReportsNothing) {
    BattleFixture battle(oneMonster());
    WallLayer* wall = battle.scene->getWallLayer();
    const size_t before = battle.log.lines.size();
    wall->recovery(50, true);
    EXPECT_EQ(wall->getHp(), 1000);
    EXPECT_EQ(battle.log.lines.size(), before);
    wall->beAttacked(700, 0, false, false);
    // About 300 points are left, so 5000 would overshoot; the total is capped at 1000 and the
    // picture returns with this same call, without the lag that hits have.
    wall->recovery(5000, false);
    EXPECT_EQ(wall->getHp(), 1000);
    EXPECT_EQ(wall->getWallImage(), "railFirst01.png");
    wall->recovery(-5, false);
    EXPECT_EQ(wall->getHp(), 1000);
}

TEST(WallLayer, ShieldTakesEveryHitUntilItsTimeIsUp) {
    BattleFixture battle(oneMonster());
    WallLayer* wall = battle.scene->getWallLayer();
    wall->raiseShield(2.0f);
    EXPECT_TRUE(wall->isShielded());
    EXPECT_NE(battle.scene->getPlayerBoard()->getChildByName("Protection"), nullptr);
    EXPECT_NE(wall->getWallByRowIndex(2)->getChildByName("sp"), nullptr);
    wall->beAttacked(300, 1, true, true);
    EXPECT_EQ(wall->getHp(), 1000);
    // Half a second more than the shield's 2 s, so the same hit that did nothing before must now
    // count.
    battle.seconds(2.5f);
    EXPECT_FALSE(wall->isShielded());
    EXPECT_EQ(battle.scene->getPlayerBoard()->getChildByName("Protection"), nullptr);
    wall->beAttacked(300, 1, true, true);
    EXPECT_LT(wall->getHp(), 1000);
}

TEST(WallLayer, FallingWallEndsTheBattleAndNeverGoesBelowZero) {
    BattleFixture battle(oneMonster());
    WallLayer* wall = battle.scene->getWallLayer();
    wall->beAttacked(99999, 0, false, false);
    EXPECT_EQ(wall->getHp(), 0);
    EXPECT_TRUE(battle.scene->isGameOver());
}

TEST(WallLayer, ArenaDividesDamageByFive) {
    BattleFixture battle(oneMonster());
    // The arena scene takes the place of the fixture's scene, so the observer is detached first
    // and the fixture's pointer is cleared afterwards.
    battle.scene->setBattleObserver(nullptr);
    GameScene* arena = GameScene::create(-1, false, true, false);
    ASSERT_NE(arena, nullptr);
    battle.harness.runScene(arena);
    battle.scene = nullptr;
    battle.harness.step();
    WallLayer* wall = arena->getWallLayer();
    EXPECT_FALSE(wall->isVisible());
    wall->beAttacked(4, 0, false, false);
    EXPECT_EQ(wall->getHp(), 1000);  // 4 / 5 = 0: nothing
    wall->beAttacked(100, 0, false, false);
    // 100 / 5 = 20, and up to 5 extra points leave 975 to 980.
    EXPECT_LE(wall->getHp(), 980);
    EXPECT_GE(wall->getHp(), 975);
}

}  // namespace
