// The board demo: an autoplaying board plays on its own and sums up what it did.
#include "game/board/BoardDemoScene.h"

#include "engine/storage/UserDefault.h"
#include "game/board/BoardLayer.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(BoardDemo, AutoplayPlaysAndSumsUp) {
    eng::testsupport::GameHarness harness;
    // Seeded before the demo is created, so the deal and the moves that follow are the same on
    // each run.
    srand48(2);
    BoardDemoScene* demo = BoardDemoScene::create(true);
    ASSERT_NE(demo, nullptr);
    harness.runScene(demo);
    harness.stepSeconds(60.0f);
    const BoardStats& stats = demo->getBoard()->getStats();
    EXPECT_GT(stats.moves, 20);
    EXPECT_GE(stats.waves, stats.moves);
    // In whole numbers this means at least three gems for each wave: 10 waves need more than 29.
    EXPECT_GT(stats.gems, 3 * stats.waves - 1);
    EXPECT_EQ(demo->getSummaryLine(), BoardDemoScene::summaryLine(stats));
    // Five different values show that each number lands behind its own label.
    EXPECT_EQ(BoardDemoScene::summaryLine(BoardStats{3, 4, 12, 1, 2}),
              "board: moves 3, waves 4, gems 12, specials made 1, specials fired 2");
}

TEST(BoardDemo, WithoutAutoplayTheBoardWaitsForThePlayer) {
    eng::testsupport::GameHarness harness;
    BoardDemoScene* demo = BoardDemoScene::create(false);
    harness.runScene(demo);
    // Ten seconds without a touch must leave every count at zero; the board may not start a move
    // by itself.
    harness.stepSeconds(10.0f);
    EXPECT_EQ(demo->getSummaryLine(),
              "board: moves 0, waves 0, gems 0, specials made 0, specials fired 0");
}

}  // namespace
