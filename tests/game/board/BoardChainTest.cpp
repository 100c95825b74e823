// Whole chains on the real board: automatic moves, every wave's report, determinism, one
// chain at a time, the destruction path and re-deals.
#include "game/online/RequestServer.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/game/board/BoardFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include "tests/support/CaseName.h"

namespace {

// Plays automatic moves until they are all played and the board has settled.
void autoplay(BoardFixture& f, int moves) {
    f.board->quickCombo(moves);
    for (int frame = 0; frame < 600 * 60; ++frame) {
        // Both conditions are needed: the counter can reach zero while the last move's chain is
        // still falling. The frame limit, ten minutes of stepped time, keeps a stuck board from
        // hanging the test.
        if (f.board->getQuickCombosLeft() == 0 && f.board->isSettled()) break;
        f.harness.step();
    }
}

// Cross-checks three records of the same run: the board's own statistics, the calls the scene
// received and the explosion reports. Every wave must appear in all three, and each report must be
// consistent in itself.
TEST(BoardChain, EveryWaveOfAutomaticMovesIsReportedWhole) {
    BoardFixture f({}, 3);
    autoplay(f, 40);
    const BoardStats& stats = f.board->getStats();
    EXPECT_EQ(stats.moves, 40);
    // Each move starts at least one wave, and cascades add more, so 40 moves give 40 waves or
    // more.
    EXPECT_GE(stats.waves, 40);
    ASSERT_EQ(static_cast<int>(f.scene->explosions.size()), stats.waves);
    int combos = 0;
    // Only calls that begin with "onCombo" count; "onExplosiveCombo" does not match. The
    // comparison adds 1 or 0.
    for (const std::string& call : f.scene->calls) combos += call.rfind("onCombo", 0) == 0;
    EXPECT_EQ(combos, stats.waves);  // one combo count per wave
    int reported = 0;
    for (const auto& wave : f.scene->explosions) {
        EXPECT_GE(wave.multiplier, 1);
        EXPECT_GE(wave.explosive, 1);
        EXPECT_GE(wave.rowColumn, 1);
        EXPECT_GE(wave.hypercube, 1);
        EXPECT_FALSE(wave.report.empty());
        int plainOrMerge = 0;
        for (const auto& [key, gems] : wave.report) {
            EXPECT_FALSE(gems.empty());
            // A report groups its gems by the cause of their removal. The plain match and the keys
            // from REMOVE_CASCADE upwards exclude each other, so a wave may hold one such key at
            // most.
            if (key == REMOVE_MATCH || key >= REMOVE_CASCADE) ++plainOrMerge;
            for (const auto& gem : gems) {
                // The first two numbers are the row, 0 to 6, and the column, 0 to 5.
                EXPECT_TRUE(gem[0] >= 0 && gem[0] < 7 && gem[1] >= 0 && gem[1] < 6);
                ++reported;
            }
        }
        EXPECT_LE(plainOrMerge, 1);
        std::set<std::array<int, 2>> slots;  // a gem leaves once per wave
        for (const auto& [key, gems] : wave.report) {
            // One set is shared by all causes, so a slot listed under two keys fails the insertion
            // just as a slot listed twice under one key does.
            for (const auto& gem : gems) EXPECT_TRUE(slots.insert({gem[0], gem[1]}).second);
        }
    }
    EXPECT_LE(reported, stats.gems);
    EXPECT_FALSE(f.harness.hasLogLine("inconsistent grid"));
    EXPECT_EQ(f.board->getModel().validate(true), "");
    EXPECT_FALSE(f.board->isBusy());
}

TEST(BoardChain, SeededRunsAreTheSame) {
    auto run = []() {
        // The fixture seeds the random numbers again each time it is built, so both runs draw the
        // same deal and the same refills. The trace ends with the final rows, which catches a
        // difference that no call would show.
        BoardFixture f({}, 9);
        autoplay(f, 15);
        std::vector<std::string> trace = f.scene->calls;
        for (const std::string& row : f.rows()) trace.push_back(row);
        return trace;
    };
    EXPECT_EQ(run(), run());
}

TEST(BoardChain, AutomaticMoveAskedDuringAChainWaitsForItsEnd) {
    const std::vector<std::string> redThree = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G",
                                               "B G Y B G Y", "G Y B G Y B", "Y B R O B G",
                                               "R R O R G Y"};
    BoardFixture f(redThree);
    // The last string is row 0, R R O R G Y. The first tap selects the red at column 3 and the
    // second, on its neighbour, swaps it with the orange, which completes three reds in columns 0
    // to 2.
    f.tap(0, 3);
    f.tap(0, 2);
    f.harness.stepSeconds(0.2f);
    ASSERT_TRUE(f.board->isBusy());
    f.board->quickCombo(1);
    // The count of 1 is the player's own swap; the automatic move is only queued.
    EXPECT_EQ(f.board->getStats().moves, 1);  // not played while the chain runs
    f.settle();
    f.settle();
    EXPECT_EQ(f.board->getStats().moves, 2);
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

TEST(BoardChain, AWinDuringAChainIsHandedOverWhenTheBoardSettles) {
    const std::vector<std::string> redThree = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G",
                                               "B G Y B G Y", "G Y B G Y B", "Y B R O B G",
                                               "R R O R G Y"};
    BoardFixture f(redThree);
    // Dragging 30 units to the left swaps (0,3) with (0,2) and starts the red chain, just as the
    // two taps do in the test above.
    f.drag(0, 3, -30, 0);
    f.harness.stepSeconds(0.3f);
    ASSERT_TRUE(f.board->isBusy());
    f.scene->gameWin(false);
    EXPECT_FALSE(f.harness.hasLogLine("won"));  // postponed: the board is busy
    f.settle();
    // The postponed win reaches the scene as a forced one, and exactly once.
    EXPECT_EQ(f.scene->count("gameWin forced"), 1);
    EXPECT_TRUE(f.harness.hasLogLine("won"));
    EXPECT_FALSE(f.board->isBusy());
}

TEST(BoardChain, GemsCanBeSelectedWhileAChainRunsButSwapOnlyOnceItSettled) {
    // Swapping (3,5) and (4,5) makes three yellows in row 4; the red chain of the bottom row
    // does not reach columns 3 to 5.
    const std::vector<std::string> twoMoves = {"B G Y B G Y", "G Y B G Y B", "Y B G Y Y G",
                                               "B G Y B G Y", "G Y B G Y B", "Y B R O B G",
                                               "R R O R G Y"};
    BoardFixture f(twoMoves);
    f.drag(0, 3, -30, 0);
    f.harness.stepSeconds(0.15f);
    ASSERT_TRUE(f.board->isBusy());
    // A running chain does not lock the gems it leaves alone: they accept touches, but no swap may
    // follow from them.
    EXPECT_FALSE(f.board->gemRefusesTouch(f.gem(3, 5)));
    f.drag(3, 5, 0, 30);  // a drag plays no swap
    f.tap(3, 5);
    f.tap(4, 5);  // nor does a tap on a neighbour: it moves the selection
    ASSERT_TRUE(f.board->isBusy());
    EXPECT_EQ(f.board->getStats().moves, 1);
    EXPECT_EQ(f.gem(3, 5)->getChildByTag(GemCellEx::kSelectionTag), nullptr);
    // The second tap carried the selection from (3,5) to (4,5). It must outlast the chain, because
    // the swap further down starts from it with a single tap.
    EXPECT_NE(f.gem(4, 5)->getChildByTag(GemCellEx::kSelectionTag), nullptr);
    f.settle();
    EXPECT_EQ(f.board->getStats().moves, 1);
    EXPECT_EQ(f.scene->explosions.size(), 1u);
    EXPECT_EQ(f.gem(4, 5)->type, ELE_GREEN);  // nothing was swapped meanwhile
    f.harness.stepSeconds(1.0f);              // the update ends the first chain's count
    f.tap(3, 5);                              // the kept selection and its neighbour swap now
    f.settle();
    EXPECT_EQ(f.board->getStats().moves, 2);
    ASSERT_EQ(f.scene->explosions.size(), 2u);
    // Row 4 was Y B G Y Y G; the yellow coming up from (3,5) fills its last column, so columns 3,
    // 4 and 5 leave together.
    const std::vector<std::array<int, 3>> yellows = {{4, 3, 3}, {4, 4, 3}, {4, 5, 3}};
    EXPECT_EQ(f.scene->explosions[1].report.at(REMOVE_MATCH), yellows);
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

TEST(BoardChain, CountHoldsThroughAWaveWhosePicturesOutlastAnUpdate) {
    // The explosive red fires: its fire pictures hold the wave 0.9 s, longer than the 0.75 s
    // between two updates, yet the chain has not ended.
    const std::vector<std::string> explosiveThree = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G",
                                                     "B G Y B G Y", "G Y B G Y B", "Y B R O B G",
                                                     "R R O R* G Y"};
    // The starred red at (0,3) is the explosive one, and the drag brings it into the run of three
    // in the bottom row.
    BoardFixture f(explosiveThree);
    f.drag(0, 3, -30, 0);
    int frames = 0;
    for (; frames < 10 * 60 && !f.board->isSettled(); ++frames) {
        f.harness.step();
        if (f.board->isBusy()) {
            // Checked on each busy frame, since a count dropped by an update in the middle of the
            // wave could be restored before the end and go unnoticed.
            ASSERT_GE(f.board->getComboCount(), 1) << "frame " << frames;
        }
    }
    // 60 frames are one second, longer than the 0.75 s between updates, so at least one update
    // fell inside the chain.
    EXPECT_GT(frames, 60);  // the wave did span more than one update
    EXPECT_EQ(f.scene->count("onExplosiveCombo"), 1);
    EXPECT_EQ(f.scene->calls.front(), "onCombo 1");
}

TEST(BoardDestruction, RefillsOnceAfterItsLastGem) {
    const std::vector<std::string> noMove = {"Y O R B G Y", "B G Y O R B", "O R B G Y O",
                                             "G Y O R B G", "R B G Y O R", "Y O R B G Y",
                                             "B G Y O R B"};
    BoardFixture f(noMove, 4);
    // The gems are remembered by address, so the loop after the refill can tell which slots hold a
    // gem that was not there before.
    std::set<const GemCellEx*> before;
    for (int slot = 0; slot < 42; ++slot) before.insert(f.board->safeGetCell(slot));
    f.board->destoryGemRand(3);
    EXPECT_TRUE(f.board->isBusy());
    f.settle();
    int fresh = 0;
    for (int slot = 0; slot < 42; ++slot) fresh += before.count(f.board->safeGetCell(slot)) == 0;
    // At least 3 and not exactly 3, because the refill may form runs that cascade and replace more
    // gems.
    EXPECT_GE(fresh, 3);
    EXPECT_EQ(f.board->getModel().validate(true), "");
    EXPECT_FALSE(f.board->isBusy());
    // Destroyed gems are not reported: any report comes from a cascade of the refill.
    for (const auto& wave : f.scene->explosions) EXPECT_EQ(wave.report.count(REMOVE_MATCH), 0u);
}

TEST(BoardDestruction, SpecialGemsAskedForDuringAChainGoAfterIt) {
    const std::vector<std::string> rows = {"B G Y B G Y",  "G Y B G Y B", "Y B G Y B G",
                                           "B G* Y B G Y", "G Y B G Y B", "Y B R O B G",
                                           "R R O R G Y"};
    BoardFixture f(rows);
    // The reference keeps the gem alive after it leaves the board, so its last row and column can
    // still be read for the final check.
    eng::RefPtr<GemCellEx> special = f.gem(3, 1);
    f.drag(0, 3, -30, 0);
    f.harness.stepSeconds(0.3f);
    ASSERT_TRUE(f.board->isBusy());
    // The request comes in the middle of a chain; it must be kept and carried out later, neither
    // dropped nor run at once.
    f.board->destoryGemSpecial();
    // Still on the board while the chain runs.
    EXPECT_EQ(f.board->safeGetCell(special->row, special->col), special.get());
    for (int i = 0; i < 4; ++i) f.settle();
    EXPECT_NE(f.board->safeGetCell(special->row, special->col), special.get());
    EXPECT_EQ(f.board->getModel().validate(true), "");
    EXPECT_FALSE(f.board->isBusy());
}

TEST(BoardArena, OpponentBoardPlaysOnItsUpdateAndTakesNoInput) {
    BoardFixture f;
    // The fourth argument makes this an opponent's board, which plays by itself. With no challenge
    // set, it moves every 3 s.
    BoardLayer* opponent = BoardLayer::create(5, false, ConfigCopyData{}, true, f.scene);
    opponent->setPosition(500, 0);
    f.scene->addChild(opponent);
    EXPECT_FLOAT_EQ(opponent->getAutoMoveInterval(), 3.0f);
    f.harness.stepSeconds(0.5f);
    EXPECT_TRUE(opponent->gemRefusesTouch(opponent->safeGetCell(0, 0)));
    for (int tick = 0; tick < 5; ++tick) {
        // Each update passes one full interval and is followed by as much stepped time, so every
        // move can finish before the next; five rounds give exactly five moves.
        opponent->update(opponent->getAutoMoveInterval());
        f.harness.stepSeconds(opponent->getAutoMoveInterval());
    }
    EXPECT_EQ(opponent->getStats().moves, 5);
    EXPECT_GE(f.scene->count("onGemExplode"), 5);
    // The opponent's explosions reach the scene, but its combos must not, or they would count as
    // the player's.
    for (const std::string& call : f.scene->calls) EXPECT_NE(call.rfind("onCombo", 0), 0u);
    EXPECT_EQ(opponent->getModel().validate(true), "");
}

struct PaceCase {
    const char* name;
    // The rank being challenged, by which the opponent's record is looked up; 0 means no
    // challenge.
    int challengeRank;
    int storedRank;  // the rank whose opponent the server client holds; 0 for none
    int level;
    float intervalSec;
};

void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardArenaPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(BoardArenaPace, FollowsTheOpponentsLevel) {
    const PaceCase& c = GetParam();
    BoardFixture f;
    // The rank and the record must be in place before the board is created, since the interval is
    // read right after creation, without any update in between.
    UserXmlEncryption::setUserDataIntegerForKey("challengeRank", c.challengeRank);
    if (c.storedRank != 0) {
        arenaRankData opponent;
        opponent.level = c.level;
        RequestServer::getInstance()->setArenaRankData(c.storedRank, opponent);
    }
    BoardLayer* board = BoardLayer::create(5, false, ConfigCopyData{}, true, f.scene);
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->getAutoMoveInterval(), c.intervalSec) << c.name;
}

// Higher levels move more often, from 4.76 s at level 1 down to 1 s at level 50. Levels outside
// that range take the value of the nearer end: 99 plays like 50 and -5 like 1. Without a
// challenge, or with no record under the challenged rank, the interval is 3 s whatever level is
// stored.
INSTANTIATE_TEST_SUITE_P(Board, BoardArenaPace,
                         ::testing::Values(PaceCase{"no challenge", 0, 7, 50, 3.0f},
                                           PaceCase{"level 50", 7, 7, 50, 1.0f},
                                           PaceCase{"level 1", 7, 7, 1, 4.76f},
                                           PaceCase{"level 20", 3, 3, 20, 3.3f},
                                           PaceCase{"no record for the rank", 7, 8, 50, 3.0f},
                                           PaceCase{"level beyond the range", 7, 7, 99, 1.0f},
                                           PaceCase{"level below the range", 7, 7, -5, 4.76f}),
                         eng::testsupport::CaseName());

// New gems must not be mistaken for a move: after an ordinary re-deal the scene has received no
// call and the board is idle.
TEST(BoardDeal, ReDealStartsNoChainStep) {
    BoardFixture f;
    f.board->refresh(false);
    f.settle();
    EXPECT_TRUE(f.scene->calls.empty());
    EXPECT_FALSE(f.board->isBusy());
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

}  // namespace
