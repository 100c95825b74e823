// The player's skills on the arena opponent: green 1 and blue 2 slow the opponent board's pace
// for their time, overlapping slows, slows under a pause or a hold; and the opponent's flags the
// scene reads when shots fly: red 2 keeps one list from charging, the drain heals the opponent,
// the red percent raises its red shots while the player's red boost runs.
#include "ArenaFixture.h"
#include "tests/support/CaseName.h"

#include <cmath>

namespace {

constexpr float kFrameSec = 0.05f;

// When the first `count` moves of a board of interval `base` fall, slowed x factor for the first
// `slowSec` seconds: the board's own seconds run at 1 / factor meanwhile.
std::vector<float> slowedMoveTimes(float base, float factor, float slowSec, int count) {
    std::vector<float> times;
    for (int k = 1; k <= count; ++k) {
        const float progress = static_cast<float>(k) * base;
        times.push_back(progress <= slowSec / factor ? progress * factor
                                                     : slowSec + (progress - slowSec / factor));
    }
    return times;
}

struct SlowCase {
    const char* label;
    int skill;
    float factor;
    float seconds;
};

class ArenaSlow : public ::testing::TestWithParam<SlowCase> {};

TEST_P(ArenaSlow, StretchesTheIntervalForItsTimeAndTheMovesFollow) {
    const SlowCase& c = GetParam();
    ArenaBattle battle(37);
    const float base = battle.base();
    ASSERT_FLOAT_EQ(base, 2.0f);
    ASSERT_FLOAT_EQ(battle.scene->getOpponentMoveInterval(), base);
    const int before = battle.scene->getOpponentMoves();
    battle.scene->dispatchSkill(c.skill);
    EXPECT_FLOAT_EQ(battle.scene->getOpponentMoveInterval(), base * c.factor);
    std::vector<float> moves;
    float t = 0.0f;
    float intervalNearEnd = 0.0f;
    while (moves.size() < 3 && t < 20.0f) {
        battle.harness.step(kFrameSec);
        t += kFrameSec;
        if (std::fabs(t - (c.seconds - 0.1f)) < kFrameSec / 2) {
            intervalNearEnd = battle.scene->getOpponentMoveInterval();
        }
        const int made = battle.scene->getOpponentMoves() - before;
        if (made > static_cast<int>(moves.size())) moves.push_back(t);
    }
    EXPECT_FLOAT_EQ(intervalNearEnd, base * c.factor) << "the slow lasts its whole time";
    EXPECT_FLOAT_EQ(battle.scene->getOpponentMoveInterval(), base) << "and then ends";
    const std::vector<float> expected = slowedMoveTimes(base, c.factor, c.seconds, 3);
    ASSERT_EQ(moves.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(moves[k], expected[k], kFrameSec * 1.5f) << "move " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Arena, ArenaSlow,
                         ::testing::Values(SlowCase{"green 1", 2, 1.5f, 4.0f},
                                           SlowCase{"blue 2", 5, 1.3f, 3.0f}),
                         eng::testsupport::CaseName());

struct OverlapCase {
    const char* label;
    int first;
    int second;
    float secondAfterSec;
    // (seconds after the first slow, the factor then)
    std::vector<std::pair<float, float>> checks;
};

class ArenaOverlappingSlows : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ArenaOverlappingSlows, TheStrongestRunningSetsThePace) {
    const OverlapCase& c = GetParam();
    ArenaBattle battle(37);
    const float base = battle.base();
    battle.scene->dispatchSkill(c.first);
    float t = 0.0f;
    bool secondCast = false;
    for (const auto& [at, factor] : c.checks) {
        while (t + kFrameSec / 2 < at) {
            if (!secondCast && t + kFrameSec / 2 >= c.secondAfterSec) {
                battle.scene->dispatchSkill(c.second);
                secondCast = true;
            }
            battle.harness.step(kFrameSec);
            t += kFrameSec;
        }
        EXPECT_FLOAT_EQ(battle.scene->getOpponentMoveInterval(), base * factor) << "at " << at;
    }
    EXPECT_TRUE(secondCast);
}

INSTANTIATE_TEST_SUITE_P(
    Arena, ArenaOverlappingSlows,
    ::testing::Values(
        // green 1: x1.5 for 4 s; blue 2: x1.3 for 3 s.
        OverlapCase{
            "stronger first", 2, 5, 2.0f, {{1.0f, 1.5f}, {3.5f, 1.5f}, {4.5f, 1.3f}, {5.5f, 1.0f}}},
        OverlapCase{
            "weaker first", 5, 2, 1.0f, {{0.5f, 1.3f}, {2.0f, 1.5f}, {4.5f, 1.5f}, {5.5f, 1.0f}}},
        OverlapCase{"same skill twice", 5, 5, 2.0f, {{2.5f, 1.3f}, {3.5f, 1.3f}, {5.5f, 1.0f}}}),
    eng::testsupport::CaseName());

struct StillCase {
    const char* label;
    int holdSkill;  // 0: the pause menu instead
};

class ArenaSlowWhileStill : public ::testing::TestWithParam<StillCase> {};

TEST_P(ArenaSlowWhileStill, ThePauseOrHoldWinsAndTheSlowRunsOnTheEngineClock) {
    const StillCase& c = GetParam();
    ArenaBattle battle(37);
    const float base = battle.base();
    BoardLayer* board = battle.scene->getOpponentBoard();
    if (c.holdSkill != 0) {
        battle.scene->dispatchSkill(c.holdSkill);  // holds 2 s
        EXPECT_TRUE(battle.scene->isOpponentBoardHeld());
    } else {
        battle.scene->setGameScenePause();
    }
    battle.scene->dispatchSkill(5);  // x1.3 for 3 s
    const int moves = battle.scene->getOpponentMoves();
    battle.seconds(0.5f);
    if (c.holdSkill != 0) {
        // A pause that ends during the hold leaves the board held.
        battle.scene->setGameScenePause();
        battle.scene->setGameSceneResume();
        EXPECT_TRUE(board->isPaused());
    }
    battle.seconds(1.4f);
    EXPECT_EQ(battle.scene->getOpponentMoves(), moves) << "no move while still";
    EXPECT_FLOAT_EQ(battle.scene->getOpponentMoveInterval(), base * 1.3f);
    battle.seconds(1.3f);  // 3.2 s: the slow ran out meanwhile
    EXPECT_FLOAT_EQ(battle.scene->getOpponentMoveInterval(), base);
    if (c.holdSkill != 0) {
        EXPECT_FALSE(battle.scene->isOpponentBoardHeld());
        EXPECT_FALSE(board->isPaused());
        EXPECT_EQ(battle.scene->getOpponentMoves(), moves) << "the board lost its held time";
        battle.seconds(1.2f);
        EXPECT_EQ(battle.scene->getOpponentMoves(), moves + 1);
    } else {
        EXPECT_EQ(battle.scene->getOpponentMoves(), moves);
        battle.scene->setGameSceneResume();
        battle.seconds(base + 0.1f);
        EXPECT_EQ(battle.scene->getOpponentMoves(), moves + 1) << "the normal pace returns";
    }
}

INSTANTIATE_TEST_SUITE_P(Arena, ArenaSlowWhileStill,
                         ::testing::Values(StillCase{"yellow 2 hold", 7},
                                           StillCase{"blue 4 hold", 13},
                                           StillCase{"pause menu", 0}),
                         eng::testsupport::CaseName());

// A list of the opponent's board reported to the scene; its bullet, if any, flies at the
// player's board.
void opponentList(ArenaBattle& battle, const std::vector<ELE_TYPE>& types) {
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, types), 1, battle.scene->getOpponentBoard(),
                               1, 1, 1);
}

TEST(ArenaOpponentFlags, RedTwoKeepsOneListOfTheOpponentBoardFromChargingAndClears) {
    ArenaBattle battle(1);
    PodbotData* opponent = battle.opponent;
    EXPECT_FALSE(opponent->getIsRed2Skill());
    opponent->setIsRed2Skill(true);
    // The player's own lists neither charge the opponent nor use its flag up.
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    EXPECT_TRUE(opponent->getIsRed2Skill());
    opponentList(battle, {ELE_BLUE, ELE_BLUE, ELE_BLUE});
    EXPECT_EQ(opponent->getSkillValue(1), 0);
    EXPECT_FALSE(opponent->getIsRed2Skill());
    opponentList(battle, {ELE_BLUE, ELE_BLUE, ELE_BLUE});
    EXPECT_EQ(opponent->getSkillValue(1), 30);
}

TEST(ArenaOpponentFlags, TheOpponentBoardsOwnBoardSkillsLeaveThePlayersFlagsAlone) {
    ArenaBattle battle(1);
    GameScene* scene = battle.scene;
    BoardLayer* board = scene->getOpponentBoard();
    // Its yellow 3: a capped report, no gold attack for the player's next list.
    scene->onBoardSkillRemoval(11, 2, board);
    EXPECT_FALSE(scene->isGoldAttacks());
    opponentList(battle, {ELE_BLUE, ELE_BLUE, ELE_BLUE});
    EXPECT_EQ(scene->getBulletCapB(), 0) << "the cap went with that report";
    EXPECT_EQ(battle.opponent->getSkillValue(1), 30);
    // Its red 2: its own report charges nothing; the player's power is not blocked.
    scene->onBoardSkillRemoval(8, 3, board);
    EXPECT_TRUE(battle.opponent->getIsRed2Skill());
    EXPECT_FALSE(scene->isEnergyBlocked());
    opponentList(battle, {ELE_BLUE, ELE_BLUE, ELE_BLUE});
    EXPECT_EQ(battle.opponent->getSkillValue(1), 30);
    EXPECT_FALSE(battle.opponent->getIsRed2Skill());
    EXPECT_EQ(scene->getBulletCapA(), 0);
    scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_RED, ELE_RED, ELE_RED}), 1,
                        scene->getPlayerBoard(), 1, 1, 1);
    EXPECT_EQ(scene->getSkillLayer()->getPower(ELE_RED), 30);
}

struct ShotCase {
    const char* label;
    bool opponentDrains;
    bool playerDrains;  // the player's green 2 runs
    bool redBoost;      // the player's red 4 runs
    bool shield;        // the player's yellow 1 runs
    float redPercent;   // the opponent's
    ELE_TYPE gem;
    int opponentGain;  // hit points the opponent heals
    int wallLoss;      // before the wall's random extra
};

class ArenaOpponentShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ArenaOpponentShot, StrikesTheWallAndHealsTheOpponentOnlyWhenItDrains) {
    const ShotCase& c = GetParam();
    ArenaBattle battle(1);
    PodbotData* opponent = battle.opponent;
    EXPECT_FALSE(opponent->getHpbyAttack());
    EXPECT_FLOAT_EQ(opponent->getRedPercent(), 0.0f);
    battle.scene->getSkillLayer()->setPodbotHp(1000, 0, false, false);  // 200 down
    opponent->setHpbyAttack(c.opponentDrains);
    opponent->setRedPercent(c.redPercent);
    if (c.playerDrains) battle.scene->dispatchSkill(6);
    if (c.redBoost) battle.scene->dispatchSkill(16);
    if (c.shield) battle.scene->dispatchSkill(3);
    ASSERT_EQ(battle.scene->isDrainActive(), c.playerDrains);
    ASSERT_EQ(battle.scene->isRedBoost(), c.redBoost);
    ASSERT_EQ(battle.scene->getWallLayer()->isShielded(), c.shield);
    const int hp = opponent->getCurHp();
    WallLayer* wall = battle.scene->getWallLayer();
    if (!c.shield) wall->beAttacked(500, 1, false, false);  // room for a heal to show
    const int wallHp = wall->getHp();
    opponentList(battle, {c.gem, c.gem, c.gem});  // one bullet of 50
    battle.seconds(1.0f);
    EXPECT_EQ(opponent->getCurHp(), hp + c.opponentGain);
    // The wall takes a fifth of the shot and a random 0 to 5 more, nothing behind its shield.
    EXPECT_GE(wallHp - wall->getHp(), c.wallLoss);
    EXPECT_LE(wallHp - wall->getHp(), c.shield ? 0 : c.wallLoss + 5);
    EXPECT_EQ(battle.scene->getOpponentMoves(), 0) << "the opponent board played no move";
}

INSTANTIATE_TEST_SUITE_P(
    Arena, ArenaOpponentShot,
    ::testing::Values(ShotCase{"plain shot", false, false, false, false, 0.0f, ELE_BLUE, 0, 10},
                      ShotCase{"draining shot", true, false, false, false, 0.0f, ELE_BLUE, 50, 10},
                      ShotCase{"draining shot while the player drains", true, true, false, false,
                               0.0f, ELE_BLUE, 50, 10},
                      ShotCase{"draining shot on a shielded wall", true, false, false, true, 0.0f,
                               ELE_BLUE, 0, 0},
                      ShotCase{"red shot with red percent and red boost", false, false, true, false,
                               1.0f, ELE_RED, 0, 20},
                      ShotCase{"red shot with red percent without red boost", false, false, false,
                               false, 1.0f, ELE_RED, 0, 10},
                      ShotCase{"blue shot with red percent and red boost", false, false, true,
                               false, 1.0f, ELE_BLUE, 0, 10},
                      ShotCase{"raised draining red shot", true, false, true, false, 1.0f, ELE_RED,
                               100, 20}),
    eng::testsupport::CaseName());

TEST(ArenaOpponentFlags, TheClockDecidesOnTheOpponentsHitPoints) {
    ArenaBattle battle(1);
    // The opponent (1000 at level 1) down to 5 against a wall of 1000 that its board's shots
    // wear down far less in 90 s: the player wins when the countdown runs out.
    battle.scene->getSkillLayer()->setPodbotHp(4975, 0, false, false);
    ASSERT_EQ(battle.opponent->getCurHp(), 5);
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 100.0f));
    EXPECT_TRUE(battle.scene->isGameWon());
    const int moves = battle.scene->getOpponentMoves();
    battle.seconds(12.0f);
    EXPECT_EQ(battle.scene->getOpponentMoves(), moves) << "the opponent board stops at the end";
}

}  // namespace
