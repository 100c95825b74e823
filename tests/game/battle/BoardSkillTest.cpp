// The fairy skills carried out on the board, and the arena opponent's hit points.
#include "SkillFixture.h"
#include "engine/scene/Scene.h"
#include "game/battle/PodbotData.h"

// Fixes five red gems on the board, fires the skill through its button and compares the logged
// cells. It then follows the board from busy to settled and checks that the explosion gave no
// energy back.
TEST(BoardSkill, RedTwoDetonatesTheFirstRedGemsInSlotOrder) {
    SkillBattle battle({5, 6, 3, 8});
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    const int count = battle.scene->getBoardSkillCount(8, false);
    ASSERT_GE(count, 1);
    // Five red gems; the first `count` in slot order (bottom row first) are taken.
    battle.fixBoard(ELE_RED, ELE_RED, {{4, 3}, {0, 4}, {2, 1}, {0, 0}, {0, 2}});
    // The gems were placed in a different order, so the log can only match if the skill goes
    // through the slots by row and then by column. With a count of 2 it reads "detonate 8 0,0
    // 0,2".
    const std::vector<std::string> order = {"0,0", "0,2", "0,4", "2,1", "4,3"};
    std::string expected = "detonate 8";
    // The count from the table may exceed the five red gems on the board.
    for (int i = 0; i < std::min(count, 5); ++i) expected += " " + order[static_cast<size_t>(i)];
    const int blue = battle.skills->getPower(ELE_BLUE);
    battle.skills->addEnergy(100, {}, ELE_RED);
    battle.pressSkill(4);
    ASSERT_TRUE(battle.until([&] { return battle.skillLog.count("detonate 8") == 1; }, 5.0f));
    EXPECT_TRUE(battle.skillLog.has(expected));
    EXPECT_TRUE(battle.board()->isBusy());
    // The report of those gems alone is capped and charges nothing.
    ASSERT_TRUE(battle.until([&] { return !battle.scene->isEnergyBlocked(); }, 5.0f));
    // The press emptied the red bar, and the red gems it blew up must not refill it.
    EXPECT_EQ(battle.skills->getPower(ELE_RED), 0);
    EXPECT_EQ(battle.skills->getPower(ELE_BLUE), blue);
    EXPECT_EQ(battle.scene->getBulletCapA(), 0);
    EXPECT_TRUE(battle.until([&] { return battle.board()->isSettled(); }, 10.0f));
    EXPECT_FALSE(battle.board()->isBusy());
}

// Only two blue gems are on the board while the skill wants at least three. It takes both and
// records the rest as pending: a count of 5 would leave 3 owed.
TEST(BoardSkill, BlueOneOwesWhatTheBoardLacksAndTakesItLater) {
    SkillBattle battle({1, 6, 3, 4}, 3);
    const int count = battle.scene->getBoardSkillCount(1, false);
    ASSERT_GE(count, 3) << "the table's blue 1 takes at least three gems at level 3";
    battle.fixBoard(ELE_BLUE, ELE_BLUE, {{0, 0}, {0, 2}});
    battle.skills->addEnergy(100, {}, ELE_BLUE);
    battle.pressSkill(1);
    ASSERT_TRUE(battle.until([&] { return battle.skillLog.count("convert 1") >= 1; }, 5.0f));
    EXPECT_TRUE(battle.skillLog.has("convert 1 0,0 0,2"));
    EXPECT_TRUE(battle.skillLog.has("pending 1 " + std::to_string(count - 2)));
    // While gems are owed the blue button refuses, even with a full bar.
    battle.harness.stepSeconds(0.75f, 0.05f);
    // Falling gems may already have paid the debt during the wait, and then there is no refusal to
    // check.
    if (battle.board()->getPendingSkillCount(1) > 0) {
        battle.skills->addEnergy(100, {}, ELE_BLUE);
        battle.pressSkill(1);
        EXPECT_TRUE(battle.skillLog.has("refused skillB"));
    }
    // New blue gems fall in; the debt is paid off settle by settle and no board stays busy.
    EXPECT_TRUE(battle.until(
        [&] { return battle.board()->getPendingSkillCount(1) == 0 && battle.board()->isSettled(); },
        30.0f));
    EXPECT_FALSE(battle.board()->isBusy());
}

TEST(BoardSkill, ASkillOnABusyBoardWaitsForTheSettledStep) {
    SkillBattle battle({5, 14, 3, 4});
    battle.fixBoard(ELE_GREEN, ELE_GREEN, {{0, 0}});
    battle.board()->quickCombo(1);  // a move is running
    ASSERT_TRUE(battle.board()->isChainRunning());
    // Called on the board directly, so neither the button nor its energy plays a part. While the
    // chain runs nothing may be converted; the request has to be worked off once the board
    // settles.
    battle.board()->onTouchGreenSpriteNum4(battle.skills, false);
    EXPECT_EQ(battle.skillLog.count("convert 14"), 0);
    EXPECT_TRUE(battle.until([&] { return battle.board()->getPendingSkillCount(14) == 0; }, 30.0f));
    EXPECT_TRUE(battle.until([&] { return battle.board()->isSettled(); }, 10.0f));
}

TEST(BoardSkill, TheMushroomMakesOneHypercube) {
    // The callback gives the player one mushroom, which the press must use up: the stock is back
    // at 0 at the end.
    SkillBattle battle({5, 6, 3, 4}, 1, false, false,
                       [] { UserDataManager::setUserProNumber(2, 1); });
    battle.press(battle.skills->getNamedButton("mushroom"));
    int cubes = 0;
    // The board has 7 rows of 6 cells, which makes 42 slots; an empty slot counts as no cube.
    for (int slot = 0; slot < 42; ++slot) {
        const GemCellEx* gem = battle.board()->safeGetCell(slot);
        cubes += gem != nullptr && gem->modifier == MODIFIER_HYPERCUBE ? 1 : 0;
    }
    EXPECT_EQ(cubes, 1);
    EXPECT_EQ(UserDataManager::getUserProNumber(2), 0);
}

TEST(BoardSkill, ABoardSkillAtCountZeroTakesNothing) {
    SkillBattle battle({5, 6, 11, 4});
    // One matching gem is in reach, so a skill that wrongly took something would show up in the
    // log. A count of zero must not leave a debt either.
    battle.fixBoard(ELE_GOLD, ELE_GOLD, {{0, 0}});
    // The opponent's record is empty outside the arena: its count is 0.
    battle.board()->onTouchYellowSpriteNum3(battle.skills, true);
    EXPECT_EQ(battle.board()->getPendingSkillCount(11), 0);
    EXPECT_FALSE(battle.board()->isBusy());
    EXPECT_EQ(battle.skillLog.count("detonate 11"), 0);
}

TEST(ArenaOpponent, TakesAFifthOfEachShotAndDies) {
    eng::testsupport::GameHarness harness;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->addSearchPath(GEMWALL_TEST_ASSETS);
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/PvpTopNode");
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/GameWorld");
    SkillLog log;
    auto* scene = eng::Scene::create();
    SkillLayer* skills = SkillLayer::create(true);
    skills->setWatcher(&log);
    scene->addChild(skills);
    harness.runScene(scene);
    harness.step();
    PodbotData* opponent = skills->getPodbotData();
    ASSERT_NE(opponent, nullptr);
    const int total = opponent->getTotalHp();
    // The first shot takes 2 points, and the opponent has to survive it for the later checks to
    // mean anything.
    ASSERT_GT(total, 2);
    // A fifth in whole numbers: 14 / 5 gives 2, and the remainder is dropped.
    skills->setPodbotHp(14, 0, false, false);
    EXPECT_EQ(opponent->getCurHp(), total - 2);
    EXPECT_TRUE(log.has("opponentHp " + std::to_string(total - 2) + "/" + std::to_string(total)));
    // A fifth of this is the full total, more than the opponent has left after the first shot.
    skills->setPodbotHp(5 * total, 0, false, false);
    EXPECT_TRUE(opponent->getIsDead());
    const size_t lines = log.lines.size();
    skills->setPodbotHp(50, 0, false, false);  // a dead opponent takes no more
    EXPECT_EQ(log.lines.size(), lines);
    // With the shield up, an attack of 30 must leave the hit points at 100. Setting the total also
    // refills the current value, which the shot before had used up.
    opponent->setIsShield(true);
    opponent->setTotalHp(100);
    opponent->beAtk(30);
    EXPECT_EQ(opponent->getCurHp(), 100);
    // The log is declared after the harness and so is destroyed before it, and the layer must not
    // keep pointing at it.
    skills->setWatcher(nullptr);
}

TEST(ArenaOpponent, ChargesReachFullOnceAndStartAgain) {
    eng::testsupport::GameHarness harness;
    PodbotData* opponent = PodbotData::create();
    EXPECT_FALSE(opponent->addSkillValue(1, 60));
    // 60 is not yet full, but a second 60 is: the call returns true and the charge starts again at
    // 0, without carrying the surplus over.
    EXPECT_TRUE(opponent->addSkillValue(1, 60));
    EXPECT_EQ(opponent->getSkillValue(1), 0);
    // Index 5 never reports a full charge here, even for an amount of 100.
    EXPECT_FALSE(opponent->addSkillValue(5, 100));
    opponent->setTotalHp(50);
    opponent->beAtk(20);
    opponent->recoverHp(100);
    // 50 - 20 leaves 30, and healing by 100 stops at the total of 50.
    EXPECT_EQ(opponent->getCurHp(), 50);
}

TEST(ArenaOpponent, ADrainingShotHealsTheWallAndSkillsStrikeTheOpponent) {
    eng::testsupport::GameHarness harness;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->addSearchPath(GEMWALL_TEST_ASSETS);
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/GameWorld");
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/PvpTopNode");
    // A fixed seed makes the random numbers drawn from this generator the same on every run.
    srand48(2);
    const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy>" +
                            MonsterFixture::monsterRecords() + oneMonster() + "</basedata>";
    ASSERT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
    UserDataManager::setUserFairyLevel(100006, 5);
    BattleRun::loadBattleSheets();
    GameScene* scene = GameScene::create(-1, false, true, false);
    ASSERT_NE(scene, nullptr);
    harness.runScene(scene);
    harness.stepSeconds(2.0f, 0.05f);
    SkillLayer* skills = scene->getSkillLayer();
    PodbotData* opponent = skills->getPodbotData();
    ASSERT_NE(opponent, nullptr);
    WallLayer* wall = scene->getWallLayer();
    // The wall is damaged first, since healing a full wall would not show.
    wall->beAttacked(400, 1, false, false);
    const int wallHp = wall->getHp();
    // The shot of 100 takes 20 from the opponent, and the heal is that 20 times the skill's
    // percentage, cut to a whole number: 0.25 would give 5.
    const int heal = static_cast<int>(100 / 5 * scene->getSkillValues(6, false).Skill_Percent);
    ASSERT_GT(heal, 0) << "green 2 at level 5 heals by a share of the shot";
    const int total = opponent->getTotalHp();
    skills->setPodbotHp(100, 0, true, false);
    EXPECT_EQ(opponent->getCurHp(), total - 20);
    harness.stepSeconds(1.0f, 0.05f);
    // Healing stops at the wall's recovery cap, so the expected value is limited in the same way.
    EXPECT_EQ(wall->getHp(), std::min(wallHp + heal, wall->getRecoveryCap()));
    // Yellow 2 strikes the opponent with its gem count as damage, a fifth of it taken.
    const int before = opponent->getCurHp();
    // Below 5 the whole-number fifth would be 0 and the strike could not be seen.
    ASSERT_GE(scene->getSkillValues(7, false).Skill_Integer, 5);
    scene->dispatchSkill(7);
    // A value of 12 would take 12 / 5 = 2 points; the result is not expected to fall below zero.
    EXPECT_EQ(opponent->getCurHp(),
              std::max(before - scene->getSkillValues(7, false).Skill_Integer / 5, 0));
}
