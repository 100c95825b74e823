// The board rules on plain gem records: shapes, blasts, the removal report, the move search,
// gravity and refill.
#include "tests/game/board/ModelFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include "tests/support/CaseName.h"

namespace {

// A special gem that must exist after marking. The test collects them row by row from the bottom,
// left to right, so a case with several has to list them in that order.
struct Special {
    int row, col;
    GemCellModifier modifier;
};

// One board, the way its match comes about, and what marking and removal must give. The order of
// slots in report counts, because the texts are compared as a whole.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    int swap[4];                    // r1 c1 r2 c2 of the player's swap, or -1: a cascade
    std::vector<Special> specials;  // every special gem after marking
    const char* report;             // "key:r,c r,c|key:..." in report order
    int multiplier;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

// Turns the report into one line, with keys in the map's order and slots in the order they were
// recorded, for example "5:0,2 0,3 0,0".
std::string reportText(const RemovalWave& wave) {
    std::string text;
    for (const auto& [key, list] : wave.report) {
        if (!text.empty()) text += '|';
        text += std::to_string(key) + ":" + ModelFixture::slots(list);
    }
    return text;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, MakeTheirSpecialGemAndReport) {
    const ShapeCase& c = GetParam();
    ModelFixture f(c.rows);
    f.model.comboCount = 1;
    // A negative first entry means a cascade: the board is marked as it stands, without a moved
    // gem. This matters because the moved gem decides where a special gem appears.
    const bool marked =
        c.swap[0] >= 0 ? f.swapAndMark(c.swap[0], c.swap[1], c.swap[2], c.swap[3]) : f.markWave();
    ASSERT_TRUE(marked);
    std::vector<Special> specials;
    for (int row = 0; row < BoardModel::kVisibleRows; ++row) {
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            GemState* gem = f.at(row, col);
            // The invincible flag marks a special gem made in this wave, so gems that merely match
            // are left out. They have to be collected before removeWave empties the slots.
            if (gem != nullptr && gem->invincible) specials.push_back({row, col, gem->modifier});
        }
    }
    // An ASSERT, since the loop below indexes both lists with the same i.
    ASSERT_EQ(specials.size(), c.specials.size());
    for (size_t i = 0; i < specials.size(); ++i) {
        EXPECT_EQ(specials[i].row, c.specials[i].row) << i;
        EXPECT_EQ(specials[i].col, c.specials[i].col) << i;
        EXPECT_EQ(specials[i].modifier, c.specials[i].modifier) << i;
    }
    const RemovalWave wave = f.model.removeWave();
    EXPECT_EQ(reportText(wave), c.report);
    EXPECT_EQ(wave.multiplier, c.multiplier);
    // No special gem fires on these boards, so 1 is the resting value of the three counts, not a
    // sign that something went off.
    EXPECT_EQ(wave.explosiveCount, 1);
    EXPECT_EQ(wave.rowColumnCount, 1);
    EXPECT_EQ(wave.hypercubeCount, 1);
    // Only the new special gems stay; every other marked gem left its slot.
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        GemState* gem = f.model.safeGetCell(slot);
        if (gem != nullptr) {
            EXPECT_TRUE(!gem->marked || gem->invincible) << slot;
        }
    }
    EXPECT_EQ(f.model.validate(false), "");
}

// A special gem stays in its slot and is missing from the report. In "five" it sits at (0,2), and
// the others follow outwards, first right (0,3 0,4), then left (0,1 0,0). In a cascade of four it
// is the second gem; in L, T and cross it is the crossing. Up to five gems give multiplier 1, six
// and seven give 2, nine give 3. The swap need not join neighbours: "two_runs_of_three_by_swap"
// brings R from (1,3) to (0,2).
INSTANTIATE_TEST_SUITE_P(
    Board, Shapes,
    ::testing::Values(ShapeCase{"three_by_swap",
                                {"Y G B Y B G", "B R Y G Y B", "R G R B O Y"},
                                {1, 1, 0, 1},
                                {},
                                "0:0,0 0,1 0,2",
                                1},
                      ShapeCase{"four_by_swap_moved_second",
                                {"Y B G B G R", "B R Y G Y B", "R G R R B Y"},
                                {1, 1, 0, 1},
                                {{0, 1, MODIFIER_EXPLOSIVE}},
                                "5:0,2 0,3 0,0",
                                1},
                      // The moved gem ends the run: two gems slide in, the far one is removed
                      // unreported, and so is a plain run elsewhere in the wave.
                      ShapeCase{"four_by_swap_moved_at_end",
                                {"O O O G B G", "R B Y G Y B", "G R R R B Y"},
                                {1, 0, 0, 0},
                                {{0, 0, MODIFIER_EXPLOSIVE}},
                                "5:0,1 0,2",
                                1},
                      ShapeCase{"four_by_cascade",
                                {"Y G B Y B G", "G B Y G Y B", "R R R R B Y"},
                                {-1, -1, -1, -1},
                                {{0, 1, MODIFIER_EXPLOSIVE}},
                                "5:0,2 0,3 0,0",
                                1},
                      ShapeCase{"five",
                                {"G B Y G Y B", "B Y R Y B Y", "R R G R R B"},
                                {1, 2, 0, 2},
                                {{0, 2, MODIFIER_HYPERCUBE}},
                                "7:0,3 0,4 0,1 0,0",
                                1},
                      ShapeCase{"l_shape",
                                {"R G B G Y B", "R B G Y B G", "R R R B G Y"},
                                {-1, -1, -1, -1},
                                {{0, 0, MODIFIER_ROW_COLUMN}},
                                "6:0,1 0,2 1,0 2,0",
                                1},
                      ShapeCase{"t_shape",
                                {"Y G R B Y B", "G B R Y B G", "B R R R G Y"},
                                {-1, -1, -1, -1},
                                {{0, 2, MODIFIER_ROW_COLUMN}},
                                "6:0,3 0,1 1,2 2,2",
                                1},
                      ShapeCase{"cross",
                                {"Y B R G B Y", "G R R R Y B", "B G R Y B G"},
                                {-1, -1, -1, -1},
                                {{1, 2, MODIFIER_ROW_COLUMN}},
                                "6:1,3 1,1 2,2 0,2",
                                1},
                      ShapeCase{"six",
                                {"G Y B G Y B", "B G Y B G Y", "R R R R R R"},
                                {-1, -1, -1, -1},
                                {},
                                "4:0,0 0,1 0,2 0,3 0,4 0,5",
                                2},
                      ShapeCase{"seven",
                                {"R Y O B G Y", "R G Y O B G", "R B G Y O B", "R O B G Y O",
                                 "R Y O B G Y", "R G Y O B G", "R B G Y O B"},
                                {-1, -1, -1, -1},
                                {},
                                "4:0,0 1,0 2,0 3,0 4,0 5,0 6,0",
                                2},
                      ShapeCase{"two_runs_of_three_by_swap",
                                {"G Y B G Y B", "B G Y R G Y", "R R O B B B"},
                                {1, 3, 0, 2},
                                {},
                                "0:0,0 0,1 0,2 0,3 0,4 0,5",
                                2},
                      ShapeCase{"nine_gems",
                                {"O O O G Y B", "G Y O G Y O", "R R R B B B"},
                                {-1, -1, -1, -1},
                                {},
                                "4:0,0 0,1 0,2 0,3 0,4 0,5 2,0 2,1 2,2",
                                3}),
    eng::testsupport::CaseName());

TEST(BoardBlasts, RowSweepFiresAnExplosiveItCrosses) {
    // In the letter rows = marks a row/column gem and * an explosive one. The red run at the left
    // sets off R= at (0,0).
    ModelFixture f({"Y G B Y B G", "G B Y G Y B", "R= R R B G* Y"});
    ASSERT_TRUE(f.markWave());
    const RemovalWave wave = f.model.removeWave();
    // The sweep reaches the explosive at (0,4) before (0,5): its square takes (0,5) first.
    EXPECT_EQ(reportText(wave), "1:0,4 0,5 1,3 1,4 1,5|2:0,0 0,1 0,2 0,3 1,0 2,0");
    // One explosive fired and the count is 1, the same as in a wave where none fires.
    EXPECT_EQ(wave.explosiveCount, 1);
    EXPECT_EQ(wave.rowColumnCount, 1);
}

TEST(BoardBlasts, SquareFiresARowColumnGemItReaches) {
    // The explosive R* in the run blows its square, which holds the row/column gem G=.
    ModelFixture f({"Y B G Y B G", "G= O Y G Y B", "R* R R B O Y"});
    // The run R R R in row 0 starts the wave; its first gem is the explosive, so the blasts are
    // worked out while marking, before removeWave collects them.
    ASSERT_TRUE(f.markWave());
    const RemovalWave wave = f.model.removeWave();
    // Square of (0,0): (0,1) R, then (1,0) G=, which fires and sweeps row 1 (taking (1,1)
    // before the square does) and column 0; the run's third gem (0,2) stays a plain cascade
    // gem, reported because no special gem was made.
    EXPECT_EQ(reportText(wave), "1:0,0 0,1|2:1,0 1,1 1,2 1,3 1,4 1,5 2,0|4:0,2");
    EXPECT_EQ(wave.explosiveCount, 1);
    EXPECT_EQ(wave.rowColumnCount, 1);
}

TEST(BoardBlasts, HypercubeHitTwiceTakesTwoRandomColours) {
    ModelFixture f({"O G B Y O G", "G* H Y* G Y B", "R* R R Y Y G"});
    // Draws the two colours ahead with the formula the model is expected to use, which gives 1 to
    // 5, and then seeds again so that markWave gets the same numbers. An extra random draw in the
    // marking before these two would shift them and break the test.
    srand48(7);
    const auto first = static_cast<ELE_TYPE>(lrand48() % 5 + 1);
    const auto second = static_cast<ELE_TYPE>(lrand48() % 5 + 1);
    srand48(7);
    ASSERT_TRUE(f.markWave());
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        GemState* gem = f.model.safeGetCell(slot);
        // Only the two drawn colours are checked. Gems of other colours can be marked too, because
        // the squares of R* and G* take them; both squares cover the hypercube at (1,1), hence two
        // hits. The two draws may also give the same colour.
        if (gem != nullptr && (gem->type == first || gem->type == second)) {
            EXPECT_TRUE(gem->marked) << slot;
        }
    }
    EXPECT_EQ(f.at(1, 1)->removeType, REMOVE_HYPERCUBE);
    const RemovalWave wave = f.model.removeWave();
    // Two hits on one hypercube still count as one.
    EXPECT_EQ(wave.hypercubeCount, 1);
    ASSERT_EQ(wave.report.count(REMOVE_HYPERCUBE), 1u);
}

TEST(BoardBlasts, NewSpecialGemIsNotBlownUpInItsWave) {
    // A cascade four in row 0 makes an explosive at (0,1); the row/column gem of the run in
    // row 1 sweeps column 1 but leaves the new gem.
    ModelFixture f({"Y G B Y B G", "B= B B O Y G", "R R R R G Y"});
    ASSERT_TRUE(f.markWave());
    // Marking sets this flag, and it is what lets a gem keep its slot when removeWave clears the
    // marked ones.
    EXPECT_TRUE(f.at(0, 1)->invincible);
    f.model.removeWave();
    // Stops the test when the slot is empty, as the next line reads through the pointer.
    ASSERT_NE(f.at(0, 1), nullptr);
    EXPECT_EQ(f.at(0, 1)->modifier, MODIFIER_EXPLOSIVE);
}

TEST(BoardHypercube, SwappedWithAGemTakesItsColour) {
    ModelFixture f({"R G B Y B G", "G B R G Y B", "H R Y R B Y"});
    // The swap is described to the model by hand: both slots and the flag that a player made it.
    // markCombo works from these three, and the gems themselves are not moved, so the hypercube is
    // still at (0,0).
    f.model.swapIndexA = BoardModel::getGemIndex(0, 0);
    f.model.swapIndexB = BoardModel::getGemIndex(0, 1);
    f.model.userMove = true;
    ASSERT_TRUE(f.model.markCombo());
    int reds = 0;
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        GemState* gem = f.model.safeGetCell(slot);
        if (gem == nullptr) continue;
        const bool taken = gem->type == ELE_RED || gem->isHypercube();
        // Compares in both directions: each red gem and the hypercube must be marked, and a gem of
        // another colour must not be.
        EXPECT_EQ(gem->marked, taken) << slot;
        if (gem->type == ELE_RED) {
            EXPECT_EQ(gem->removeType, REMOVE_HYPERCUBE);
            ++reds;
        }
    }
    // Guards against a loop that passes without meeting a red gem. The four are at (0,1), (0,3),
    // (1,2) and (2,0).
    EXPECT_EQ(reds, 4);
}

TEST(BoardHypercube, SwappedWithWoodTakesEveryWood) {
    ModelFixture f({"W G B Y B G", "G B W G Y B", "H W Y R B Y"});
    f.model.swapIndexA = BoardModel::getGemIndex(0, 0);
    f.model.swapIndexB = BoardModel::getGemIndex(0, 1);
    f.model.userMove = true;
    ASSERT_TRUE(f.model.markCombo());
    // The woods at (2,0) and (1,2) do not touch the hypercube, so they can only be marked through
    // the swap. The yellow gem at (0,2) is the check that nothing else is taken.
    EXPECT_TRUE(f.at(2, 0)->marked);
    EXPECT_TRUE(f.at(1, 2)->marked);
    EXPECT_TRUE(f.at(0, 1)->marked);
    EXPECT_FALSE(f.at(0, 2)->marked);
}

TEST(BoardHazards, RemovalNextToWoodAndStoneTakesThem) {
    ModelFixture f({"Y G B Y B G", "G W Y S Y B", "R R R B O Y"});
    // Set by hand to 2 although the board has one wood, so that the count has to go down by
    // exactly one to give 1.
    f.model.woodCount = 2;
    ASSERT_TRUE(f.markWave());
    const RemovalWave wave = f.model.removeWave();
    EXPECT_EQ(ModelFixture::slots(wave.brokenWood), "1,1");
    EXPECT_EQ(f.model.woodCount, 1);
    // Removal leaves the slot empty; nothing falls into it until shuffleDown is called.
    EXPECT_EQ(f.at(1, 1), nullptr);
    EXPECT_NE(f.at(1, 3), nullptr);  // the stone is not next to the run
    EXPECT_TRUE(wave.stones.empty());
}

// A board and the move the search must give: index is the slot of the gem to move, partner the
// slot it changes places with. Both are -1 and not compared when there is no move.
struct MoveCase {
    const char* name;
    std::vector<std::string> rows;
    bool found;
    int index, partner;  // slots
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveSearch : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveSearch, GivesBothSlotsOfTheMove) {
    const MoveCase& c = GetParam();
    ModelFixture f(c.rows);
    int index = -1, partner = -1;
    EXPECT_EQ(f.model.hasPossibleCombos(index, partner), c.found);
    if (c.found) {
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(partner, c.partner);
        // Playing exactly that swap makes a match.
        GemState* a = f.model.safeGetCell(index);
        GemState* b = f.model.safeGetCell(partner);
        // A hypercube can be played against a neighbour without making a run, so it passes before
        // the trial swap is asked for.
        EXPECT_TRUE(a->isHypercube() || f.model.findCombosIfSwitchGem(a, b));
    }
    // The search must leave the grid as it found it, also when it finds nothing.
    EXPECT_EQ(f.model.validate(false), "");
}

// In "right_swap" the red gem at (1,1), slot 7, drops to (0,1), slot 1, and completes R R R. In
// "hypercube" the gem above, slot 6, is the partner, and no run is needed.
INSTANTIATE_TEST_SUITE_P(
    Board, MoveSearch,
    ::testing::Values(
        MoveCase{"right_swap",
                 {"Y G B Y B G", "B R Y G Y B", "R G R B O Y"},
                 true,
                 1 * 6 + 1,
                 0 * 6 + 1},
        MoveCase{"none", {"B G Y O B G", "G Y O B G Y", "Y O B G Y O"}, false, -1, -1},
        // The only "move" would pull R into the hole at (0,5): not a move.
        MoveCase{"never_into_a_hole", {"B G Y O B R", "G Y O B G Y", "Y O B R R ."}, false, -1, -1},
        MoveCase{"hypercube", {"B G Y O B G", "G Y O B G Y", "H O B G Y O"}, true, 0, 6}),
    eng::testsupport::CaseName());

TEST(BoardGravity, GemsFallAndRefillSpawnsAboveEachColumn) {
    ModelFixture f({"R G B Y B G", ". B Y G Y B", "R . R B O Y"});
    EXPECT_TRUE(f.model.isNeedFillBoard());
    const GemStateList moved = f.model.shuffleDown();
    // Lists where the gems land, column by column from the bottom. In column 0 the R from row 2
    // falls to row 1; in column 1 both gems fall by one. Gems that keep their place are not
    // listed.
    EXPECT_EQ(ModelFixture::slots(moved), "1,0 0,1 1,1");
    // Has to follow shuffleDown: only after the fall are the empty slots of a column together at
    // its top.
    const auto spawns = f.model.fillSlots();
    // Column 0 now misses row 2 and up: k-th empty slot from the top gets row 7 + k.
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(spawns[0].row, 7);
    EXPECT_EQ(spawns[0].col, 0);
    EXPECT_EQ(spawns[0].startRow, 0);
    EXPECT_EQ(spawns[1].row, 8);
    EXPECT_EQ(spawns[1].startRow, 1);
    int column0 = 0;
    for (const SpawnSlot& s : spawns) column0 += s.col == 0 ? 1 : 0;
    // Column 0 keeps two gems after the fall, so 7 - 2 = 5 are needed. The first two start in rows
    // 7 and 8, one above the other outside the visible board.
    EXPECT_EQ(column0, 5);  // rows 2 to 6 of column 0
}

TEST(BoardSwapValidation, OnlyASwapThatMakesARunIsPlayed) {
    ModelFixture f({"Y G B Y B G", "B R Y G Y B", "R G R B O Y"});
    // The red gem at (1,1) would fall into the gap at (0,1) and complete R R R. The second pair
    // exchanges Y and G in row 1, which lines up nothing.
    EXPECT_TRUE(f.model.findCombosIfSwitchGem(f.at(1, 1), f.at(0, 1)));
    EXPECT_FALSE(f.model.findCombosIfSwitchGem(f.at(1, 2), f.at(1, 3)));
    // The swap is only tried and then undone; playing it is left to the caller.
    EXPECT_EQ(f.at(1, 1)->type, ELE_RED);  // the grid is as it was
    // The gems of the run found, and those above them, cannot be touched until they fall.
    EXPECT_FALSE(f.at(0, 0)->settled);
    EXPECT_FALSE(f.at(2, 0)->settled);
    EXPECT_TRUE(f.at(0, 4)->settled);
}

}  // namespace
