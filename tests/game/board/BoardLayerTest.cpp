// The real board driven by touches and stepped time in a recording scene.
#include "tests/game/board/BoardFixture.h"

#include "engine/scene/ParticleSystem.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/engine/platform/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include "tests/support/CaseName.h"

namespace {

// No run and no move anywhere (a diagonal pattern of five colours).
const std::vector<std::string> kNoMove = {"Y O R B G Y", "B G Y O R B", "O R B G Y O",
                                          "G Y O R B G", "R B G Y O R", "Y O R B G Y",
                                          "B G Y O R B"};

// kNoMove with its bottom row replaced.
std::vector<std::string> withBottom(const std::string& bottom,
                                    const std::string& above = "Y O R B G Y") {
    // Row strings are listed top row first, so index 6 is board row 0 and index 5 is row 1. The
    // default for above equals the row kNoMove already has there, so passing only a bottom changes
    // a single row.
    std::vector<std::string> rows = kNoMove;
    rows[6] = bottom;
    rows[5] = above;
    return rows;
}

// Moves: R at (0,3) to the left, or R at (1,2) down, makes R R R in row 0.
const std::vector<std::string> kRedThree = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G",
                                            "B G Y B G Y", "G Y B G Y B", "Y B R O B G",
                                            "R R O R G Y"};

// Looks only right and up from a cell, which is enough because a run is met at its leftmost or
// lowest gem. The limits keep the reads on the 7 by 6 board: column 3 reads up to column 5, row 4
// up to row 6.
bool hasRun(const BoardFixture& f) {
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 6; ++col) {
            const ELE_TYPE t = f.board->safeGetCellType(row, col);
            // Cells without a colour would otherwise match each other. A hypercube has this type
            // too, so three of them side by side do not count as a run.
            if (t == ELE_NONE) continue;
            if (col < 4 && t == f.board->safeGetCellType(row, col + 1) &&
                t == f.board->safeGetCellType(row, col + 2)) {
                return true;
            }
            if (row < 5 && t == f.board->safeGetCellType(row + 1, col) &&
                t == f.board->safeGetCellType(row + 2, col)) {
                return true;
            }
        }
    }
    return false;
}

// Reads the selection from the child node that marks it. A null gem counts as not selected, so the
// gem of an empty slot can be passed in directly.
bool isSelected(const GemCellEx* gem) {
    return gem != nullptr && gem->getChildByTag(GemCellEx::kSelectionTag) != nullptr;
}

TEST(BoardDeal, NeverHoldsARunAndAlwaysHasAMove) {
    for (long seed = 1; seed <= 12; ++seed) {
        // No letter rows are given, so the gems come from the deal under this seed. Streaming the
        // seed into the checks tells which deal to replay after a failure.
        BoardFixture f({}, seed);
        EXPECT_FALSE(hasRun(f)) << seed;
        int index = -1;
        EXPECT_TRUE(f.board->hasPossibleCombos(index)) << seed;
        // validate answers with a text and the empty one is the passing result, so a failed check
        // prints what it found.
        EXPECT_EQ(f.board->getModel().validate(true), "") << seed;
        // The deal's fall is no chain step.
        EXPECT_TRUE(f.scene->calls.empty()) << seed;
        EXPECT_FALSE(f.board->isBusy());
    }
}

TEST(BoardDeal, TutorialUsesTheFixedLayout) {
    eng::testsupport::GameHarness harness;
    BoardRecorder* scene = BoardRecorder::create();
    // The scene is put together by hand instead of through BoardFixture, so that the tutorial flag
    // is already on when create receives the scene.
    scene->setTutorialActive(true);
    BoardLayer* board = BoardLayer::create(5, false, ConfigCopyData{}, false, scene);
    scene->setPlayerBoard(board);
    harness.runScene(scene);
    harness.stepSeconds(0.5f);
    const std::vector<std::string> expected = {"G G B Y Y O", "Y O O B R R", "R R B G G Y",
                                               "G B Y Y O O", "O B O R R G", "R R G G Y Y",
                                               "Y Y R R G G"};
    // Walks from the top row down to match the order of the list: row 6 is compared with
    // expected[0] and row 0 with expected[6].
    for (int row = 6; row >= 0; --row) {
        std::string line;
        for (int col = 0; col < 6; ++col) {
            line += (col > 0 ? " " : "") + BoardText::token(board->safeGetCell(row, col));
        }
        EXPECT_EQ(line, expected[6 - row]) << row;
    }
}

TEST(BoardDeal, NoMoveLeftDealsAgain) {
    BoardFixture f(kNoMove);
    f.board->quickCombo(1);  // finds no move: the board is dealt again
    f.settle();
    // The new gems are random, so the test can only ask that they differ from kNoMove, and then
    // holds them to the rules of a first deal: no run, a move to play, a valid model.
    EXPECT_NE(f.rows(), kNoMove);
    EXPECT_FALSE(hasRun(f));
    int index = -1;
    EXPECT_TRUE(f.board->hasPossibleCombos(index));
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

// One drag: the gem touched, the offset of the finger in units, and whether a match must follow.
// Row 0 is the bottom row, so a negative dy drags down and a negative dx drags left.
struct DragCase {
    const char* name;
    int row, col;
    float dx, dy;
    bool played;
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(BoardDrag, SwapsOnlyBeyondTenUnits) {
    const DragCase& c = GetParam();
    BoardFixture f(kRedThree);
    f.drag(c.row, c.col, c.dx, c.dy);
    f.settle();
    // An explosion is the proof that the swap was played, since both straight drags in the table
    // complete R R R in row 0.
    EXPECT_EQ(f.scene->count("onGemExplode") > 0, c.played) << c.name;
    if (!c.played) {
        EXPECT_EQ(f.rows(), kRedThree) << c.name;
    }
}

// The pairs of 10 and 11 pin the limit to the left and downwards: exactly 10 units plays nothing,
// 11 does. Moving 11 on both axes at once plays no match either.
INSTANTIATE_TEST_SUITE_P(Board, BoardDrag,
                         ::testing::Values(DragCase{"left_10", 0, 3, -10, 0, false},
                                           DragCase{"left_11", 0, 3, -11, 0, true},
                                           DragCase{"down_10", 1, 2, 0, -10, false},
                                           DragCase{"down_11", 1, 2, 0, -11, true},
                                           DragCase{"diagonal_11", 0, 3, -11, 11, false}),
                         eng::testsupport::CaseName());

TEST(BoardTap, SelectsDeselectsMovesTheSelectionAndSwaps) {
    BoardFixture f(kRedThree);
    f.tap(0, 3);
    EXPECT_TRUE(isSelected(f.gem(0, 3)));
    f.tap(0, 3);  // tapping the selected gem deselects it
    EXPECT_FALSE(isSelected(f.gem(0, 3)));
    f.tap(0, 3);
    f.tap(0, 5);  // two cells away: the selection moves
    EXPECT_FALSE(isSelected(f.gem(0, 3)));
    EXPECT_TRUE(isSelected(f.gem(0, 5)));
    // The selection sits on (0,5), again two cells away, so this tap carries it back to (0,3) and
    // does not swap. Only then is (0,2) a neighbour of the selected gem.
    f.tap(0, 3);
    f.tap(0, 2);  // a neighbour: the swap is played
    f.settle();
    // Must be an ASSERT, as front() on an empty list below would be undefined.
    ASSERT_EQ(f.scene->explosions.size() >= 1, true);
    EXPECT_EQ(f.scene->calls.front(), "onCombo 1");
    // Only the first explosion belongs to the swap itself. Refilled gems may match by chance and
    // add later ones, whose content the test cannot know.
    const auto& first = f.scene->explosions.front().report;
    ASSERT_EQ(first.count(REMOVE_MATCH), 1u);
    EXPECT_EQ(first.at(REMOVE_MATCH).size(), 3u);
}

TEST(BoardFrame, NothingFallingInFromAboveIsDrawnOverTheFrameOrOutsideTheBoard) {
    BoardFixture f(kNoMove);
    // A red gem waiting in the spawn area, straddling the board's top edge.
    const eng::Size size = f.board->getBgSize();
    const float x = f.at(6, 2).x;
    // The gem is only a child node of the board and is put in no grid slot by the test. Centred on
    // the top edge, it has one part above the board and one part within it.
    GemCellEx* waiting = GemCellEx::create(ELE_RED, BoardLayer::kCellSize);
    waiting->setPosition(x, size.height);
    f.board->addChild(waiting);
    auto renderer = eng::Renderer::createOffscreen(960, 640);
    eng::Image picture;
    ASSERT_TRUE(renderer->renderToImage(f.scene, picture));
    // A pixel near the picture's upper right corner serves as the reference for "nothing drawn",
    // so the check above the edge needs no fixed background colour.
    const eng::Color4B empty = eng::pixelAt(picture, 950, 630);
    // Three heights on the same x are compared: 10 above the edge must look empty, 3 below it must
    // show the frame's colour, and 14 below it must be red from the gem.
    EXPECT_TRUE(eng::near(eng::pixelAt(picture, x, size.height + 10), empty));
    EXPECT_TRUE(
        eng::near(eng::pixelAt(picture, x, size.height - 3), eng::Color4B{95, 108, 170, 255}))
        << eng::pixelAt(picture, x, size.height - 3);
    // Inside the frame the gem shows.
    EXPECT_GT(eng::pixelAt(picture, x, size.height - 14).r, 150);
}

TEST(BoardTap, BouncedSwapIsNoMove) {
    BoardFixture f(kRedThree);
    f.tap(3, 0);
    f.tap(3, 1);
    // Checked before any time is stepped, so the refused swap must leave no trace in the model at
    // once; -1 in swapIndexA stands for no swap. Exchanging B and G in row 3 makes no run.
    EXPECT_FALSE(f.board->getModel().userMove);
    EXPECT_EQ(f.board->getModel().swapIndexA, -1);
    f.settle();
    EXPECT_TRUE(f.scene->calls.empty());
    EXPECT_EQ(f.rows(), kRedThree);
    EXPECT_EQ(f.board->getStats().moves, 0);
}

TEST(BoardTouch, GemAboveAHoleCannotBeTouched) {
    std::vector<std::string> rows = kRedThree;
    // Opens a hole at (0,0). Column 0 is then incomplete under (3,0), while column 1 is full,
    // which makes (3,1) the counter-example.
    rows[6] = ". R O R G Y";
    BoardFixture f(rows);
    EXPECT_TRUE(f.board->gemRefusesTouch(f.gem(3, 0)));
    f.tap(3, 0);
    EXPECT_FALSE(isSelected(f.gem(3, 0)));
    EXPECT_FALSE(f.board->gemRefusesTouch(f.gem(3, 1)));
}

int countType(const BoardFixture& f, ELE_TYPE type) {
    int n = 0;
    // The 42 slots are 7 rows of 6 columns. Empty slots come back as null and are skipped.
    for (int slot = 0; slot < 42; ++slot) {
        const GemCellEx* gem = f.board->safeGetCell(slot);
        n += gem != nullptr && gem->type == type ? 1 : 0;
    }
    return n;
}

TEST(BoardHypercube, TappedWithARedGemTakesEveryRedAtOnce) {
    BoardFixture f(withBottom("H R Y O R B"));
    // Counted before the taps, since the wave removes them. This layout holds 9 reds: 2 in the
    // bottom row, 1 in row 1, 2 in row 2 and 1 in each of the four rows above.
    const int reds = countType(f, ELE_RED);
    f.tap(0, 0);
    f.tap(0, 1);
    // Fired in place: no swap move, the reds are marked now.
    EXPECT_EQ(f.gem(0, 0)->getActionByTag(GemCellEx::kSwapTag), nullptr);
    // Read before settle, because the gem is gone once the wave has run.
    EXPECT_TRUE(f.gem(0, 1)->marked);
    f.settle();
    ASSERT_FALSE(f.scene->explosions.empty());
    const auto& report = f.scene->explosions.front().report;
    ASSERT_EQ(report.count(REMOVE_HYPERCUBE), 1u);
    // The size must equal the reds alone, so the hypercube itself is not listed under this key.
    // Element 2 of an entry is the gem's type.
    EXPECT_EQ(static_cast<int>(report.at(REMOVE_HYPERCUBE).size()), reds);
    for (const auto& gem : report.at(REMOVE_HYPERCUBE)) EXPECT_EQ(gem[2], ELE_RED);
    EXPECT_EQ(f.scene->count("onHypercubeCombo"), 1);
}

TEST(BoardHypercube, DraggedOntoWoodTakesEveryWood) {
    // The wood left of the hypercube: it is reported before the hypercube's own removal
    // would break it as a neighbour.
    std::vector<std::string> rows = withBottom("W H Y O R B");
    // Puts a second wood at (4,1), far from the hypercube at (0,1), so breaking neighbours could
    // not reach it. With the wood at (0,0) the report must hold 2 entries.
    rows[2] = "O W B G Y O";
    BoardFixture f(rows);
    f.drag(0, 1, -30, 0);
    f.settle();
    ASSERT_FALSE(f.scene->explosions.empty());
    const auto& report = f.scene->explosions.front().report;
    ASSERT_EQ(report.count(REMOVE_HYPERCUBE), 1u);
    EXPECT_EQ(report.at(REMOVE_HYPERCUBE).size(), 2u);
    for (const auto& gem : report.at(REMOVE_HYPERCUBE)) EXPECT_EQ(gem[2], ELE_WOOD);
}

TEST(BoardHypercube, DraggedOntoAHypercubeClearsTheBoardTappedDoesNothing) {
    {
        // Each half has a block and a fixture of its own, so the tapped board is gone before the
        // dragged one is built from the same rows.
        BoardFixture f(withBottom("H H Y O R B"));
        f.tap(0, 0);
        f.tap(0, 1);
        f.settle();
        EXPECT_TRUE(f.scene->calls.empty());
        EXPECT_FALSE(f.board->getModel().userMove);
    }
    {
        BoardFixture f(withBottom("H H Y O R B"));
        f.drag(0, 0, 30, 0);
        f.settle();
        ASSERT_FALSE(f.scene->explosions.empty());
        const auto& wave = f.scene->explosions.front();
        ASSERT_EQ(wave.report.count(REMOVE_HYPERCUBE), 1u);
        // 42 is the whole board, so both hypercubes are listed as well, unlike in the wave a
        // hypercube makes with a coloured gem.
        EXPECT_EQ(wave.report.at(REMOVE_HYPERCUBE).size(), 42u);
        EXPECT_EQ(wave.hypercube, 2);
    }
}

TEST(BoardHint, ShownOnTheThirdIdleTickAndRemovedByTheNextChainStep) {
    BoardFixture f(kRedThree);
    // Captures the fixture by reference, so each call counts the hints on the board as it is at
    // that moment.
    auto hinted = [&f]() {
        int n = 0;
        for (int slot = 0; slot < 42; ++slot) {
            const GemCellEx* gem = f.board->safeGetCell(slot);
            n += gem != nullptr && gem->getChildByTag(GemCellEx::kHintTag) != nullptr ? 1 : 0;
        }
        return n;
    };
    f.scene->setBattleClockRunning(true);
    // Stops one frame short of 1.5 s. The next step adds 0.75 s and that frame, which makes 2.25
    // s, or three ticks of 0.75 s. Both steps must change together if the tick length does.
    f.harness.stepSeconds(1.5f - 1.0f / 60);
    EXPECT_EQ(hinted(), 0);
    f.harness.stepSeconds(0.75f + 1.0f / 60);
    EXPECT_EQ(hinted(), 3);  // the gem to move and its two partners
    EXPECT_NE(f.gem(0, 3)->getChildByTag(GemCellEx::kHintTag), nullptr);  // the gem to move
    // Plays the hinted move. The match it makes is the chain step that has to clear the three
    // hints.
    f.drag(0, 3, -30, 0);
    f.harness.stepSeconds(0.2f);
    EXPECT_EQ(hinted(), 0);
}

struct GradeCase {
    int combo;
    const char* picture;  // null: none
};

void PrintTo(const GradeCase& c, std::ostream* out) {
    *out << "combo " << c.combo;
}

class BoardGrade : public ::testing::TestWithParam<GradeCase> {};

TEST_P(BoardGrade, ChainLengthGivesItsPicture) {
    const GradeCase& c = GetParam();
    BoardFixture f(kNoMove);
    // The count is written directly, so no chain of that length has to be played. kNoMove has no
    // run, so removeAll finds nothing and closes the chain at this count.
    f.board->getModel().comboCount = c.combo;
    // The chain step that finds nothing to mark ends the count; the picture lasts 0.8 s.
    f.board->removeAll();
    std::set<std::string> shown;
    // Looks at each frame for 3 s, well beyond the 0.8 s a picture lasts, so it is seen whenever
    // it appears. The set keeps repeated sightings as one entry, so its size is the number of
    // different pictures.
    for (int frame = 0; frame < 3 * 60; ++frame) {
        f.harness.step();
        for (const char* picture : {"good.png", "great.png", "pertect.png"}) {
            if (f.board->getChildByName(picture) != nullptr) shown.insert(picture);
        }
    }
    EXPECT_EQ(shown.size(), c.picture != nullptr ? 1u : 0u) << c.combo;
    if (c.picture != nullptr) {
        EXPECT_EQ(shown.count(c.picture), 1u) << c.combo;
    }
    EXPECT_EQ(f.board->getComboCount(), 0);
}

// The values sit on the borders: 2 gives nothing, 3 and 4 the first picture, 5 and 6 the second,
// and 7 starts the last, which 9 still gets.
INSTANTIATE_TEST_SUITE_P(Board, BoardGrade,
                         ::testing::Values(GradeCase{2, nullptr}, GradeCase{3, "good.png"},
                                           GradeCase{4, "good.png"}, GradeCase{5, "great.png"},
                                           GradeCase{6, "great.png"}, GradeCase{7, "pertect.png"},
                                           GradeCase{9, "pertect.png"}),
                         eng::testsupport::CaseName());

TEST(BoardGrade, AtMostOncePerTwoSecondsAcrossBattles) {
    BoardFixture f(kNoMove);
    const int64_t now = 1700000000;
    f.harness.setClock(now);
    // The time of the last picture lives in the stored user data and not in the board, which is
    // why the limit carries over to a new battle. One second ago is refused, two seconds ago is
    // allowed.
    UserXmlEncryption::setUserDataLongForKey("lastComboTime", now - 1);
    f.board->addComboImage(STAUT_GOOD);
    EXPECT_EQ(f.board->getChildByName("good.png"), nullptr);
    UserXmlEncryption::setUserDataLongForKey("lastComboTime", now - 2);
    f.board->addComboImage(STAUT_GOOD);
    EXPECT_NE(f.board->getChildByName("good.png"), nullptr);
    // An accepted picture writes the current time back, and that is what refuses the next call.
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastComboTime", 0), now);
    f.board->addComboImage(STAUT_GREAT);  // the same second: refused
    EXPECT_EQ(f.board->getChildByName("great.png"), nullptr);
}

TEST(BoardGrade, AStoredTimeAheadOfTheClockHoldsNothingBack) {
    BoardFixture f(kNoMove);
    const int64_t now = 1700000000;
    f.harness.setClock(now);
    // One day ahead, in seconds. The difference to now is negative and so below two seconds, yet
    // it must not block the picture; the stored time is then pulled back to now.
    UserXmlEncryption::setUserDataLongForKey("lastComboTime", now + 86400);
    f.board->addComboImage(STAUT_GREAT);
    EXPECT_NE(f.board->getChildByName("great.png"), nullptr);
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastComboTime", 0), now);
}

TEST(BoardDecoration, HypercubeGlowsWithItsParticleAndMovesWithIt) {
    BoardFixture f(withBottom("H R G B Y O"));
    GemCellEx* cube = f.gem(0, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->type, ELE_NONE);
    // The gem's own picture is fully transparent, so the glow is what the player sees of a
    // hypercube.
    EXPECT_EQ(cube->getOpacity(), 0);
    // The child carries the name of the method that adds it. The cast gives null for a missing
    // child as well as for one that is no particle system, so a single ASSERT covers both.
    auto* glow = dynamic_cast<eng::ParticleSystem*>(cube->getChildByName("onGemHypercubeModifier"));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getLocalZOrder(), 10);
    EXPECT_EQ(glow->getPosition(),
              eng::Vec2(cube->getContentSize().width / 2, cube->getContentSize().height / 2));
    EXPECT_EQ(glow->getPositionType(), eng::ParticleSystem::PositionType::GROUPED);
    f.harness.stepSeconds(0.5f);
    EXPECT_GT(glow->getParticleCount(), 0u);
    f.board->onGemHypercubeModifier(cube);  // a second call adds nothing
    int glows = 0;
    for (eng::Node* child : cube->getChildren())
        glows += child->getName() == "onGemHypercubeModifier";
    EXPECT_EQ(glows, 1);
    // Replaces the glow, so the glow pointer must not be used after this call; the checks below
    // look the children up by name.
    f.board->onGemExplosiveModifier(cube);  // one decoration at a time
    EXPECT_EQ(cube->getChildByName("onGemHypercubeModifier"), nullptr);
    EXPECT_NE(cube->getChildByName("onGemExplosiveModifier"), nullptr);
}

}  // namespace

namespace {

TEST(BoardDeal, MineralStoneRowSurvivesOrdinaryReDeals) {
    eng::testsupport::GameHarness harness;
    srand48(6);
    BoardRecorder* scene = BoardRecorder::create();
    BoardLayer* board = BoardLayer::create(5, true, ConfigCopyData{}, false, scene);
    scene->setPlayerBoard(board);
    harness.runScene(scene);
    harness.stepSeconds(0.5f);
    std::vector<const GemCellEx*> stones;
    for (int col = 0; col < 6; ++col) {
        ASSERT_EQ(board->safeGetCellType(0, col), ELE_STONE) << col;
        // Keeps the pointers, not just the types, so the check after refresh(false) proves that
        // the very same stones stayed and not that equal ones were dealt. After refresh(true) they
        // are no longer used.
        stones.push_back(board->safeGetCell(0, col));
        EXPECT_TRUE(board->gemRefusesTouch(board->safeGetCell(0, col)));
    }
    EXPECT_EQ(board->getModel().validate(true), "");
    board->refresh(false);
    harness.stepSeconds(0.5f);
    for (int col = 0; col < 6; ++col) EXPECT_EQ(board->safeGetCell(0, col), stones[col]) << col;
    board->refresh(true);  // a full re-deal takes them; the first deal's stones do not return
    harness.stepSeconds(0.5f);
    for (int col = 0; col < 6; ++col) EXPECT_NE(board->safeGetCellType(0, col), ELE_STONE) << col;
}

}  // namespace
