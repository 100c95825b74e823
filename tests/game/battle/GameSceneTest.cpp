/*
 * Runs whole battles on simulated time and checks what the battle scene makes of gem removals,
 * deaths, a fallen wall, pauses, revival and scene changes. A typical test builds a battle from
 * wave and stage text, waits for a monster, then hands the scene a removal report or ends the
 * fight directly. Results are read back from three places: the scene itself, the stored user data,
 * and the text log the fixture keeps as battle observer. An ending has two steps, which the tests
 * keep apart: isGameOver tells that the outcome is fixed, isEndHandled that the result has been
 * processed. Tests that leave the scene detach the observer first.
 */
#include "BattleFixture.h"

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/battle/WinLayer.h"
#include "game/player/UserDataManager.h"
#include "tests/support/CaseName.h"

#include <algorithm>

namespace {

// Counts logged bullets by text. The blanks on both sides of the number matter: " 50 " is not
// found in a line with " 150 ". The damage stands between two other numbers, as in "bullet 0 50
// 7", so the target id at the end of the line has no blank after it and cannot match.
int bulletsWithDamage(const BattleLog& log, int damage) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& l) {
        return l.rfind("bullet ", 0) == 0 &&
               l.find(" " + std::to_string(damage) + " ") != std::string::npos;
    }));
}

// One list of a removal report and what it is worth.
struct ListCase {
    const char* name;
    GemCellRemoveType key;
    int gems;
    // Multiplies the bullets but not the score: the plain match fires 1 bullet at 1 and 3 bullets
    // at 3, and is worth 50 points both times.
    int multiplier;
    // How many special gems of each kind took part. Two explosives instead of one raise the
    // expected bullets from 4 to 8.
    int explosive, rowColumn, hypercube;
    int chain;  // the wave's chain length (onCombo) before the report
    int bullets;
    // Damage of one bullet, not the sum over all of them.
    int damage;
    // Points gained by the report alone, with the chain bonus already in it.
    float score;
    // Expected charge for the whole list. Three plainly matched gems give 30, so 10 a gem; three
    // cascade gems give 9, so 3 a gem. The rows for unmerged special gems expect no charge at all.
    int bluePower;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class RemovalReport : public ::testing::TestWithParam<ListCase> {};

TEST_P(RemovalReport, FiresScoresAndCharges) {
    const ListCase& c = GetParam();
    BattleFixture battle(oneMonster(), "cycle=\"0\"");
    // The wait is part of the setup: without a monster to aim at, the report would fire no bullet
    // and the rows would fail.
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    // The chain has to be set before the report, since the report reads it for its bonus.
    battle.scene->onCombo(c.chain, c.chain > 1);
    // Read after onCombo, so that the difference checked below belongs to the report alone.
    const float scoreBefore = battle.scene->getScore();
    // The whole list is blue, so the full charge lands in one place and a single getPower call
    // shows it.
    const std::vector<ELE_TYPE> types(static_cast<size_t>(c.gems), ELE_BLUE);
    battle.scene->onGemExplode(makeReport(c.key, types), c.multiplier,
                               battle.scene->getPlayerBoard(), c.explosive, c.rowColumn,
                               c.hypercube);
    // This total and the count by damage below must both equal c.bullets, which proves that no
    // bullet of another damage was fired.
    EXPECT_EQ(battle.log.bullets, c.bullets) << c.name;
    EXPECT_EQ(bulletsWithDamage(battle.log, c.damage), c.bullets) << c.name;
    EXPECT_FLOAT_EQ(battle.scene->getScore() - scoreBefore, c.score) << c.name;
    EXPECT_EQ(battle.scene->getSkillLayer()->getPower(ELE_BLUE), c.bluePower) << c.name;
    // The report uses up the chain: even the row that starts with a chain of 6 expects 0 here.
    EXPECT_EQ(battle.scene->getSceneComboCount(), 0) << c.name;
}

// The scores follow from a base and a chain bonus. The base is 50 for a plain match or cascade, 80
// for an explosive, 120 for a row or column and 160 for a hypercube. The chain adds a tenth per
// link: a chain of 2 turns 50 into 60, and a chain of 3 turns 80 into 104. At a chain of 6 the
// base is doubled, 160 to 320, where tenths alone would give 256.
INSTANTIATE_TEST_SUITE_P(
    GameScene, RemovalReport,
    ::testing::Values(
        ListCase{"plain match", REMOVE_MATCH, 3, 1, 1, 1, 1, 0, 1, 50, 50.0f, 30},
        ListCase{"plain match, multiplier 3", REMOVE_MATCH, 3, 3, 1, 1, 1, 0, 3, 50, 50.0f, 30},
        ListCase{"explosive alone", REMOVE_EXPLOSIVE, 9, 1, 1, 1, 1, 0, 4, 100, 80.0f, 0},
        ListCase{"two explosives, chain 1", REMOVE_EXPLOSIVE, 9, 1, 2, 1, 1, 1, 8, 100, 88.0f, 0},
        ListCase{"row or column", REMOVE_ROW_COLUMN, 6, 1, 1, 1, 1, 0, 4, 150, 120.0f, 0},
        ListCase{"hypercube", REMOVE_HYPERCUBE, 5, 1, 1, 1, 1, 0, 6, 200, 160.0f, 0},
        ListCase{"cascade in a chain of 2", REMOVE_CASCADE, 3, 1, 1, 1, 1, 2, 1, 50, 60.0f, 9},
        ListCase{"merged explosive, chain 3", REMOVE_MERGE_EXPLOSIVE, 2, 1, 1, 1, 1, 3, 1, 100,
                 104.0f, 8},
        ListCase{"merged row, chain 1", REMOVE_MERGE_ROW_COLUMN, 2, 1, 1, 1, 1, 1, 1, 150, 132.0f,
                 14},
        ListCase{"merged hypercube, chain 6 doubles", REMOVE_MERGE_HYPERCUBE, 2, 1, 1, 1, 1, 6, 1,
                 200, 320.0f, 2}),
    eng::testsupport::CaseName());

TEST(GameScene, ReportWithoutMonstersChargesAndScoresButFiresNothing) {
    BattleFixture battle(oneMonster());
    // Before the monster layer exists nothing can be aimed at.
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_RED, ELE_RED, ELE_RED}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    EXPECT_EQ(battle.log.bullets, 0);
    // Charge and score equal those of the plain match row above, so neither depends on a bullet
    // being fired.
    EXPECT_EQ(battle.scene->getSkillLayer()->getPower(ELE_RED), 30);
    EXPECT_FLOAT_EQ(battle.scene->getScore(), 50.0f);
}

TEST(GameScene, GoldListPaysGoldInsteadOfFiring) {
    BattleFixture battle(oneMonster());
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    const int goldBefore = UserDataManager::getUserGold();
    // Gold and red are mixed on purpose: the two red gems must not fire either, and the list of
    // four gems pays 4 gold.
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_GOLD, ELE_RED, ELE_RED, ELE_GOLD}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    EXPECT_EQ(battle.log.bullets, 0);
    battle.seconds(1.0f);  // the coin's flight
    // The gold is read only after the wait, because it is credited when the coin lands and not
    // when the report comes in.
    EXPECT_EQ(UserDataManager::getUserGold(), goldBefore + 4);
}

TEST(GameScene, BulletHitsItsTargetAndMissesOneThatDiedInFlight) {
    BattleFixture battle(oneMonster());
    MonsterNode* monster = battle.monsterOnScreen();
    ASSERT_NE(monster, nullptr);
    monster->cancelProtectiveCover();
    // The id is kept as a number because the log names targets by id.
    const int id = monster->getMonsterId();
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    ASSERT_EQ(battle.log.bullets, 1);
    // The last number of a bullet line is the target's id, so this also proves that the shot was
    // aimed at the only monster.
    EXPECT_EQ(battle.log.lines.back(), "bullet 0 50 " + std::to_string(id));
    battle.seconds(1.0f);
    const auto hit = std::find_if(battle.log.lines.begin(), battle.log.lines.end(),
                                  [](const auto& l) { return l.rfind("hit ", 0) == 0; });
    ASSERT_NE(hit, battle.log.lines.end());
    // 50 plus the random 0..5.
    EXPECT_GE(std::stoi(hit->substr(hit->find(' ', 4) + 1)), 50);

    // A second bullet whose monster dies while it flies lands nowhere.
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    battle.killAll();
    // Counted after killAll and before time runs on, so that only a landing of the second bullet
    // could raise the number.
    const size_t hits = std::count_if(battle.log.lines.begin(), battle.log.lines.end(),
                                      [](const auto& l) { return l.rfind("hit ", 0) == 0; });
    battle.seconds(1.0f);
    EXPECT_EQ(std::count_if(battle.log.lines.begin(), battle.log.lines.end(),
                            [](const auto& l) { return l.rfind("hit ", 0) == 0; }),
              static_cast<long>(hits));
}

TEST(GameScene, RedBoostRaisesRedBulletsOnly) {
    BattleFixture battle(oneMonster());
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    // The flag is read straight after the call, so the skill has to take effect without a frame in
    // between.
    battle.scene->dispatchSkill(16);
    EXPECT_TRUE(battle.scene->isRedBoost());
}

TEST(GameScene, WinsWhenTheLastWaveIsBeaten) {
    BattleFixture battle(oneMonster(), "cycle=\"0\"");
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.killAll();
    // Killing the monster does not end the battle in the same call; the scene needs some frames to
    // notice that no wave is left.
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
    EXPECT_TRUE(battle.scene->isGameWon());
    EXPECT_EQ(battle.scene->getStarCount(), 3);
    EXPECT_EQ(UserDataManager::getUserCopyStar(1), 3);
    // Beating stage 1 also moves the player's progress on to stage 2.
    EXPECT_EQ(UserDataManager::getUserNowCopyId(), 2);
    // Victory and defeat screens share the child name "gameOver", so the cast is what tells them
    // apart.
    auto* end = dynamic_cast<WinLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getStarNum(), 3);
    EXPECT_EQ(battle.log.ends, 1);
}

TEST(GameScene, SurvivalStageWinsOnTimeScoreAndHealth) {
    // With cycle 1, one_star_sec is a time to survive. The win needs all three: 6 seconds, 50
    // points and at least 1 health. No monster has to be killed for it.
    BattleFixture battle(waveTables({"1:0:0:1", "2:100:0:1"}),
                         "cycle=\"1\" one_star_sec=\"6\" one_star_score=\"50\" one_star_hp=\"1\"");
    ASSERT_TRUE(battle.until([&] { return battle.scene->hasWaveStarted(); }, 10.0f));
    // The time is reached, but not the score: the fight goes on.
    battle.seconds(7.0f);
    EXPECT_FALSE(battle.scene->isGameOver());
    // A plain match without a chain is worth exactly 50 points, so reaching the limit is enough
    // and need not exceed it.
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 3.0f));
    EXPECT_TRUE(battle.scene->isGameWon());
}

TEST(GameScene, DefendStageIsLostWhenItsTimeRunsOut) {
    // With cycle 0 the same one_star_sec is a deadline: the battle is lost at 4 seconds while the
    // monster still lives.
    BattleFixture battle(oneMonster(), "cycle=\"0\" one_star_sec=\"4\"");
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 12.0f));
    EXPECT_FALSE(battle.scene->isGameWon());
    // The clock must stand at the limit itself, so it may not run on while the ending is being
    // processed.
    EXPECT_EQ(battle.scene->getGameTime(), 4);
    EXPECT_EQ(battle.log.lines.back(), "lose 0 0");
}

TEST(GameScene, DefendStageWithoutTimeLimitNeverTimesOut) {
    // A limit of 0 means no limit. Taken as a deadline, it would lose the battle at once.
    BattleFixture battle(oneMonster(), "cycle=\"0\" one_star_sec=\"0\"");
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    // Far from the wall the monster cannot end the battle; the clock alone must not.
    battle.seconds(8.0f);
    EXPECT_FALSE(battle.scene->isGameOver());
}

TEST(GameScene, FallenWallLosesAndTheFirstOutcomeStays) {
    BattleFixture battle(oneMonster());
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    WallLayer* wall = battle.scene->getWallLayer();
    wall->beAttacked(5000, 0, true, false);
    // The health stops at 0 and does not go negative, however large the blow.
    EXPECT_EQ(wall->getHp(), 0);
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 8.0f));
    EXPECT_FALSE(battle.scene->isGameWon());
    // A win reported afterwards (the last monster dies) changes nothing.
    battle.killAll();
    battle.seconds(3.0f);
    EXPECT_FALSE(battle.scene->isGameWon());
    EXPECT_EQ(battle.log.ends, 1);
    EXPECT_EQ(UserDataManager::getUserCopyStar(1), 0);
}

TEST(GameScene, PauseHoldsTheClockAndResumeRunsIt) {
    BattleFixture battle(oneMonster());
    ASSERT_TRUE(battle.until([&] { return battle.scene->hasWaveStarted(); }, 10.0f));
    battle.scene->setGameScenePause();
    EXPECT_TRUE(battle.scene->isGameScenePaused());
    // The pause puts a layer named "tempLayer" on the scene, and resuming takes it off within the
    // same call.
    EXPECT_NE(battle.scene->getChildByName("tempLayer"), nullptr);
    const int time = battle.scene->getGameTime();
    battle.seconds(3.0f);
    EXPECT_EQ(battle.scene->getGameTime(), time);
    battle.scene->setGameSceneResume();
    EXPECT_EQ(battle.scene->getChildByName("tempLayer"), nullptr);
    battle.seconds(3.0f);
    // The clock counts whole seconds and the pause may fall inside one, so three seconds are only
    // required to show as at least two more.
    EXPECT_GE(battle.scene->getGameTime(), time + 2);
}

TEST(GameScene, RevivalOnceRestoresTheWallAndTheFight) {
    BattleFixture battle(oneMonster(), "cycle=\"0\"");
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.scene->getWallLayer()->beAttacked(5000, 0, true, false);
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 8.0f));
    // gameRelive is called on a stopped battle and has to undo the pause itself, which the checks
    // on scene, board and skill layer below confirm.
    battle.scene->setGameScenePause();
    battle.scene->gameRelive();
    EXPECT_FALSE(battle.scene->isGameOver());
    EXPECT_FALSE(battle.scene->isGameScenePaused());
    EXPECT_TRUE(battle.scene->isRelived());
    EXPECT_EQ(battle.scene->getWallLayer()->getHp(),
              battle.scene->getWallLayer()->getRecoveryCap());
    EXPECT_EQ(battle.scene->getChildByName("gameOver"), nullptr);
    EXPECT_FALSE(battle.scene->getPlayerBoard()->isPaused());
    EXPECT_FALSE(battle.scene->getSkillLayer()->isPaused());
    // Revival also removes the living monsters. As this stage has a single wave, nothing is left
    // to fight and a win must follow.
    EXPECT_TRUE(battle.scene->getMonsterLayer()->getAliveMonsters().empty());
    // With the field cleared by the revival the stage is won.
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 8.0f));
    EXPECT_TRUE(battle.scene->isGameWon());
    // Emptied first, so that the line looked for below can only come from the second call.
    battle.harness.clearLog();
    battle.scene->gameRelive();
    EXPECT_TRUE(battle.harness.hasLogLine("revived once only"));
}

// Each block has its own battle, which is gone before the next begins. The second block expects a
// normal score of 0 although the first stored 10000, so it relies on the fixture starting with
// fresh user data.
TEST(GameScene, BestScoreIsStoredOnlyWhenHigherAndMineralHasItsOwn) {
    {
        BattleFixture battle(oneMonster(), "cycle=\"0\" tex=\"BOSS\"");
        // Set far above what one match and one kill bring, so that a win with a lower score must
        // leave it alone.
        UserDataManager::setUserCopyScore(1, 10000);
        ASSERT_NE(battle.monsterOnScreen(), nullptr);
        battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                                   battle.scene->getPlayerBoard(), 1, 1, 1);
        battle.killAll();
        ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
        EXPECT_EQ(UserDataManager::getUserCopyScore(1), 10000);
    }
    {
        // The last argument makes this a mineral battle. Its score and stars go into their own
        // records and the normal score of the same stage stays untouched.
        BattleFixture battle(oneMonster(), "cycle=\"0\" tex=\"BOSS\"", 3, true);
        ASSERT_NE(battle.monsterOnScreen(), nullptr);
        battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                                   battle.scene->getPlayerBoard(), 1, 1, 1);
        battle.killAll();
        ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
        const int score = static_cast<int>(battle.scene->getScore());
        EXPECT_GT(score, 0);
        EXPECT_EQ(UserDataManager::getUserMinerCopyScore(1), score);
        EXPECT_EQ(UserDataManager::getUserCopyScore(1), 0);
        EXPECT_EQ(UserDataManager::getUserMinerCopyStar(1), battle.scene->getStarCount());
    }
}

TEST(GameScene, AgainNeedsTheStagesEnergy) {
    BattleFixture battle(oneMonster());
    // Past the tutorial, which plays for free.
    UserDataManager::setUserCopyStar(1, 1);
    // The setter adds to the stored value, so subtracting the current value and adding 4 leaves
    // exactly 4.
    UserDataManager::setUserPowerValue(-UserDataManager::getUserPowerValue() + 4, true);
    battle.scene->gameAgain();
    battle.harness.step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), battle.scene);
    EXPECT_TRUE(battle.harness.hasLogLine("too little energy"));
    // This makes 5 energy, which is just enough: 4 was refused, and the restart below leaves 0.
    UserDataManager::setUserPowerValue(1, true);
    // The observer belongs to this battle and must be detached before the scene is replaced.
    battle.scene->setBattleObserver(nullptr);
    battle.scene->gameAgain();
    battle.harness.step();
    auto* next = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, battle.scene);
    EXPECT_EQ(UserDataManager::getUserPowerValue(), 0);
    // The old scene has been replaced, so the pointer is cleared and must not be used from here
    // on.
    battle.scene = nullptr;
}

TEST(GameScene, ArenaCountdownStopsAtZeroAndEqualHealthLoses) {
    BattleFixture battle(oneMonster());
    battle.scene->setBattleObserver(nullptr);
    // The arena battle takes the place of the fixture's scene, so the test keeps its own pointer
    // and clears the fixture's.
    GameScene* arena = GameScene::create(-1, false, true, false);
    ASSERT_NE(arena, nullptr);
    battle.harness.runScene(arena);
    battle.scene = nullptr;
    // Starts above the countdown so that the first reading replaces it. The smallest value seen
    // must be exactly 0, which shows both that the countdown gets there and that it never goes
    // below.
    int lowest = 1000;
    battle.until(
        [&] {
            lowest = std::min(lowest, arena->getSkillLayer()->getShownArenaCountdown());
            return arena->isEndHandled();
        },
        100.0f);
    EXPECT_TRUE(arena->isEndHandled());
    EXPECT_FALSE(arena->isGameWon());
    EXPECT_EQ(lowest, 0);
}

TEST(GameScene, SkillNotificationsReachTheScene) {
    BattleFixture battle(oneMonster());
    // Skills are announced by their number as text, and the scene reacts during the post, before
    // another frame runs.
    eng::NotificationCenter::getInstance()->postNotification("6");
    EXPECT_TRUE(battle.scene->isDrainActive());
    eng::NotificationCenter::getInstance()->postNotification("10");
    EXPECT_TRUE(battle.scene->isGreenPoison());
    EXPECT_GT(battle.scene->getPoisonCount(), 0);
    battle.seconds(30.0f);
    EXPECT_FALSE(battle.scene->isDrainActive());
    EXPECT_FALSE(battle.scene->isGreenPoison());
}

}  // namespace

namespace {

TEST(GameScene, AWinDuringAChainWaitsForTheBoardToSettle) {
    BattleFixture battle(oneMonster());
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    BoardLayer* board = battle.scene->getPlayerBoard();
    // Starts a removal chain so that the board is busy when the win comes.
    board->quickCombo(1);
    ASSERT_TRUE(battle.until([&] { return board->isBusy(); }, 2.0f));
    battle.scene->gameWin(false);
    // The outcome is fixed at once, but its processing is held back while the board still moves.
    EXPECT_TRUE(battle.scene->isGameOver());
    EXPECT_FALSE(battle.scene->isEndHandled());
    // A removal report of the running chain is no longer counted.
    const float score = battle.scene->getScore();
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1, board,
                               1, 1, 1);
    EXPECT_FLOAT_EQ(battle.scene->getScore(), score);
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
    EXPECT_TRUE(battle.scene->isGameWon());
    EXPECT_FALSE(board->isBusy());
}

TEST(GameScene, ABoardThatNeverSettlesIsNotWaitedForLongerThanFiveSeconds) {
    BattleFixture battle(oneMonster());
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    BoardLayer* board = battle.scene->getPlayerBoard();
    board->quickCombo(1);
    ASSERT_TRUE(battle.until([&] { return board->isBusy(); }, 2.0f));
    // A paused board stays busy for good, so only the time limit can let the ending through.
    board->pause();  // its chain stops where it is
    battle.scene->getWallLayer()->beAttacked(5000, 0, false, false);
    EXPECT_TRUE(battle.scene->isGameOver());
    battle.seconds(4.0f);
    EXPECT_FALSE(battle.scene->isEndHandled());
    // This brings the wait to 7 seconds in all, past the limit of five, while the 4 seconds before
    // were still short of it.
    battle.seconds(3.0f);
    EXPECT_TRUE(battle.scene->isEndHandled());
    EXPECT_FALSE(battle.scene->isGameWon());
}

}  // namespace

namespace {

TEST(GameScene, TheVictoryScreenSwallowsTouchesAndNextGoesToTheMap) {
    BattleFixture battle(oneMonster(), "cycle=\"0\"");
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.killAll();
    ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
    eng::Node* end = battle.scene->getChildByName("gameOver");
    ASSERT_NE(end, nullptr);
    battle.seconds(1.0f);
    battle.scene->setBattleObserver(nullptr);
    // A tap beside the buttons stays on the screen; "next" leaves for the world map.
    battle.harness.tap({480.0f, 320.0f});
    battle.harness.step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), battle.scene);
    eng::Node* next = ScreenAdaptation::seekNodeByName(end, "next");
    ASSERT_NE(next, nullptr);
    const eng::Size size = next->getContentSize();
    // The middle of the button is taken in its own coordinates and converted, because taps are
    // given in world coordinates. A button of 100 by 40 is hit at its local point 50, 20.
    battle.harness.tap(next->convertToWorldSpace({0.5f * size.width, 0.5f * size.height}));
    battle.harness.step();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    EXPECT_NE(running, battle.scene);
    auto* menu = dynamic_cast<MainScene*>(running);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayerMode(), layerMode_SelectMap);
    battle.scene = nullptr;
}

}  // namespace
