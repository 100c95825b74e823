// The hazards' rules on letter boards: viruses, ice and wood candidates, the stone clock.
#include "tests/game/board/ModelFixture.h"
#include "tests/support/CaseName.h"

#include <cstdlib>

namespace {

// Six rows of ordinary gems, no run.
const std::vector<std::string> kCalm = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G", "B G Y B G Y",
                                        "G Y B G Y B", "Y B G Y B G", "B G Y B G Y"};

// A gem's place and the full list of slots to try. The order is part of the expectation, since the
// first free slot in it becomes the target.
struct SpreadCase {
    const char* name;
    int row, col;
    std::vector<int> order;  // slots, row * 6 + col
};

void PrintTo(const SpreadCase& c, std::ostream* out) {
    *out << c.name;
}

class SpreadOrder : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadOrder, TriesTheNeighboursInTheirOrder) {
    const SpreadCase& c = GetParam();
    EXPECT_EQ(BoardModel::spreadOrder(c.row, c.col), c.order) << c.name;
}

// Inside the board the order is up, down, right, left: (3,2) is slot 20 and gives 26, 14, 21, 19.
// On the left or right edge the inward neighbour comes first, then up, then down: (3,0) is slot 18
// and gives 19, 24, 12.
INSTANTIATE_TEST_SUITE_P(
    Board, SpreadOrder,
    ::testing::Values(SpreadCase{"bottom_left", 0, 0, {6, 1}},  // up, right; never left
                      SpreadCase{"bottom_middle", 0, 3, {9, 4, 2}},
                      SpreadCase{"top_right", 6, 5, {35, 40}},  // down, left
                      SpreadCase{"inside", 3, 2, {26, 14, 21, 19}},
                      SpreadCase{"left_side", 3, 0, {19, 24, 12}},
                      SpreadCase{"right_side", 2, 5, {16, 23, 11}}),
    eng::testsupport::CaseName());

TEST(BoardVirus, SpreadTakesTheFirstFreeNeighbourOfItsCandidate) {
    ModelFixture f(kCalm);
    ASSERT_TRUE(f.model.infect(f.at(0, 0)));
    EXPECT_EQ(f.model.findSpreadTarget(), 6);  // row 1, column 0
    ASSERT_TRUE(f.model.infect(f.at(1, 0)));
    // Two viruses are candidates now. From (0,0) slot 6 is infected, which leaves slot 1; from
    // (1,0) the inward neighbour, slot 7, is free. The check accepts either, so it does not depend
    // on the draw.
    srand48(3);
    // Whichever candidate is drawn first, the free neighbour it finds is (0,1) or (2,0)/(1,1).
    const int target = f.model.findSpreadTarget();
    EXPECT_TRUE(target == 1 || target == 12 || target == 7) << target;
}

TEST(BoardVirus, NoFreeNeighbourAnywhereSpreadsNothing) {
    ModelFixture f({"R R"});  // row 0: two gems
    ASSERT_TRUE(f.model.infect(f.at(0, 0)));
    ASSERT_TRUE(f.model.infect(f.at(0, 1)));
    // The slots around the two gems are empty, so -1 also shows that an empty slot is no target.
    EXPECT_EQ(f.model.findSpreadTarget(), -1);
}

TEST(BoardVirus, StrikesFallByTenUntilTheyStayAtFive) {
    BoardModel model;
    // Each strike is a tenth of the one before: 300 gives 30 and 30 gives 3. The 3 is still dealt
    // as it is, and the value 5 takes over only after it.
    model.virusStrength = 300;
    EXPECT_EQ(model.nextVirusStrike(), 30);
    EXPECT_EQ(model.nextVirusStrike(), 3);
    EXPECT_EQ(model.nextVirusStrike(), 5);
    EXPECT_EQ(model.nextVirusStrike(), 5);
}

TEST(BoardVirus, AGemIsInfectedOnceAndCuredBackToAMatchingColour) {
    ModelFixture f({"R R B G Y B"});
    GemState* red = f.at(0, 1);
    EXPECT_TRUE(f.model.infect(red));
    EXPECT_FALSE(f.model.infect(red));  // a second planting on the same gem
    EXPECT_EQ(f.model.virusGems.size(), 1u);
    EXPECT_EQ(red->type, ELE_VIRUS);
    // The old colour is kept in the record, because infecting overwrites type and cure needs a
    // colour to go back to.
    EXPECT_EQ(red->typeBeforeVirus, ELE_RED);
    // Set by hand, so that the check after cure can see the flag being cleared.
    f.model.virusActive = true;
    EXPECT_TRUE(f.model.cure(red));
    EXPECT_EQ(red->type, ELE_RED);
    EXPECT_FALSE(f.model.virusActive);  // the list became empty
    EXPECT_FALSE(f.model.cure(red));
}

TEST(BoardVirus, ARemovalNextToAVirusCuresIt) {
    ModelFixture f({"Y G B Y B G", "G R Y S Y B", "R R R B O Y"});
    ASSERT_TRUE(f.model.infect(f.at(1, 1)));
    f.model.virusActive = true;
    ASSERT_TRUE(f.markWave());
    const RemovalWave wave = f.model.removeWave();
    // The virus at (1,1) lies right above the run in row 0. It is listed as cured and stays in its
    // slot as a red gem; it is not removed with the run.
    EXPECT_EQ(ModelFixture::slots(wave.cured), "1,1");
    EXPECT_EQ(f.at(1, 1)->type, ELE_RED);
    EXPECT_TRUE(f.model.virusGems.empty());
}

TEST(BoardVirus, PlantingChoosesAnySlotFirstThenOrdinaryGems) {
    ModelFixture f({"S S S S S S", "S S S S S R"});
    srand48(5);
    // With no virus on the board the choice is open to stones too, so only the range can be
    // checked.
    const int first = f.model.chooseVirusSlot();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, BoardModel::kVisibleSlots);
    // Infects a stone, which succeeds. From now on only ordinary gems qualify, and R in slot 5 is
    // the one left.
    ASSERT_TRUE(f.model.infect(f.at(0, 0)));
    EXPECT_EQ(f.model.chooseVirusSlot(), 5);  // the only ordinary gem
}

TEST(BoardVirus, PlacedAgainOnAtMostTheVisibleGems) {
    ModelFixture f({"R G B"});
    srand48(2);
    // Five are asked for but three gems exist, so the draw must end at three instead of repeating
    // gems or running on.
    const GemStateList picks = f.model.drawVirusGems(5);
    EXPECT_EQ(picks.size(), 3u);
    EXPECT_NE(picks[0], picks[1]);
    EXPECT_NE(picks[1], picks[2]);
}

TEST(BoardIce, CandidatesAreUnfrozenOrdinaryGemsAndARowTakesSpecialsToo) {
    ModelFixture f({"R B* W S G Y"});
    // Freezes the Y in slot 5. It drops out of both ice lists but remains a candidate for wood,
    // while the special B* counts only for the ice row.
    f.model.addIce(5);
    EXPECT_EQ(ModelFixture::slots(f.model.iceCandidates()), "0,0 0,4");
    const std::vector<int> row = f.model.iceRowSlots(0);
    EXPECT_EQ(row, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(ModelFixture::slots(f.model.woodCandidates()), "0,0 0,4 0,5");
}

struct MineralCase {
    const char* name;
    bool busy, automaticMoves, full;
    BoardModel::MineralStep atTwelve;
};

void PrintTo(const MineralCase& c, std::ostream* out) {
    *out << c.name;
}

class MineralClock : public ::testing::TestWithParam<MineralCase> {};

TEST_P(MineralClock, PushesAtTwelveOnlyWhenFullIdleAndFreeOfAutomaticMoves) {
    const MineralCase& c = GetParam();
    ModelFixture f(kCalm);
    // A hole at the top of column 0 is what makes the board not full.
    if (!c.full) f.model.setCell(6, 0, nullptr);
    for (int second = 1; second <= 11; ++second) {
        EXPECT_EQ(f.model.updateMineral(1.0f, false, false), BoardModel::MineralStep::kNone);
    }
    // This half second brings the clock to 11.5 s, where a full and idle board is locked ahead of
    // the push. Automatic moves do not prevent the lock, only the push at 12 s.
    EXPECT_EQ(f.model.updateMineral(0.5f, c.busy, c.automaticMoves),
              c.full && !c.busy ? BoardModel::MineralStep::kLock : BoardModel::MineralStep::kNone)
        << c.name;
    EXPECT_EQ(f.model.updateMineral(0.5f, c.busy, c.automaticMoves), c.atTwelve) << c.name;
    if (c.atTwelve == BoardModel::MineralStep::kPush) {
        EXPECT_EQ(f.model.mineralTimer, 0.0f);
    } else {
        // It waits, and pushes at the first tick that finds the board ready.
        if (!c.full) f.model.setCell(6, 0, f.at(5, 1));
        EXPECT_EQ(f.model.updateMineral(1.0f, false, false), BoardModel::MineralStep::kPush);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, MineralClock,
    ::testing::Values(
        MineralCase{"idle", false, false, true, BoardModel::MineralStep::kPush},
        MineralCase{"busy", true, false, true, BoardModel::MineralStep::kNone},
        MineralCase{"automatic_moves", false, true, true, BoardModel::MineralStep::kLock},
        MineralCase{"refilling", false, false, false, BoardModel::MineralStep::kNone}),
    eng::testsupport::CaseName());

TEST(BoardMineral, APushMovesTheColumnUpAndDropsTheTopGem) {
    ModelFixture f({"S", "B", "G", "Y", "B", "G", "S"});  // column 0, top first
    GemState* top = f.at(6, 0);
    GemState stone(ELE_STONE);
    // The caller gets back the gem that left the top. The model stores the pointer it was given
    // without copying, and the moved gems have their row updated: blue goes from row 5 to row 6.
    EXPECT_EQ(f.model.pushColumn(0, &stone), top);
    EXPECT_EQ(f.at(0, 0), &stone);
    EXPECT_EQ(f.at(1, 0)->type, ELE_STONE);  // the old stone row moved up
    EXPECT_EQ(f.at(6, 0)->type, ELE_BLUE);
    EXPECT_EQ(f.at(6, 0)->row, 6);
}

}  // namespace
