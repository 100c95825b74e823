// The defeat screen, the revival it offers and the revival animation.
#include "EndFixture.h"
#include "tests/support/CaseName.h"

namespace {

using namespace endtest;

// --- Defeat and revival -----------------------------------------------------------------

struct ReviveCase {
    const char* name;
    // Free revivals and diamonds the player owns before the defeat; the two fields at the end hold
    // what must be left after the click.
    int freeRevives;
    int diamonds;
    // False when neither means is enough. Then the defeat screen stays and the prompt about
    // missing diamonds opens.
    bool revives;
    int freeAfter;
    int diamondsAfter;
};

void PrintTo(const ReviveCase& c, std::ostream* out) {
    *out << c.name;
}

class Revival : public ::testing::TestWithParam<ReviveCase> {};

TEST_P(Revival, FreeFirstThenTenDiamondsElseThePrompt) {
    const ReviveCase& c = GetParam();
    // Two waves are needed because a revival clears the field. On a stage of one wave that would
    // win the battle at once and leave no fight to check.
    EndFixture battle(kRewards, false, twoWaves());
    // Both setters add to the stored amount, so the difference to the current value is passed to
    // reach the exact number of the case.
    UserDataManager::setUserFreeRelive(c.freeRevives - UserDataManager::getUserFreeRelive());
    UserDataManager::setUserDiamond(c.diamonds - UserDataManager::getUserDiamond(), false);
    battle.lose();
    auto* lose = dynamic_cast<LoseLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(lose, nullptr);
    // The kind of revival on offer is settled when the screen opens. Diamonds are offered even
    // when the player has too few; the click is what finds that out.
    EXPECT_STREQ(lose->getReviveKind(), c.freeRevives > 0 ? "free" : "diamonds");
    battle.click(lose, "sharedOrRelive");
    // A free revival is spent before diamonds: with 1 free and 50 diamonds, the 50 stay. Without a
    // free one the price is ten, so 12 become 2, while 9 are too few and stay 9.
    EXPECT_EQ(UserDataManager::getUserFreeRelive(), c.freeAfter) << c.name;
    EXPECT_EQ(UserDataManager::getUserDiamond(), c.diamondsAfter) << c.name;
    if (!c.revives) {
        bool found = false;
        // The prompt is a child of the running scene and not of the defeat screen, so the search
        // goes there.
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* hint = dynamic_cast<HintWindow*>(child)) {
                found = hint->getKind() == HintWindow::CountDownType_NoDiamond;
            }
        }
        EXPECT_TRUE(found) << c.name;
        EXPECT_NE(battle.scene->getChildByName("gameOver"), nullptr);
        EXPECT_FALSE(battle.scene->isRelived());
        // Nothing was revived in this case, so the checks of the animation below do not apply.
        return;
    }
    // The battle stays stopped while the revival plays, then runs as after a free one.
    EXPECT_EQ(battle.scene->getChildByName("gameOver"), nullptr);
    // The click only starts the animation. The battle itself is revived when the animation ends,
    // so the pause must still hold here.
    EXPECT_TRUE(battle.scene->isGameScenePaused()) << c.name;
    ASSERT_NE(battle.scene->getChildByName("GameRelive"), nullptr);
    // The animation revives at 3.35 seconds. It is still there after 3.3 and gone after 3.4, with
    // half a step of that window on either side.
    battle.harness.stepSeconds(3.3f, 0.05f);
    EXPECT_NE(battle.scene->getChildByName("GameRelive"), nullptr);
    battle.harness.stepSeconds(0.1f, 0.05f);
    EXPECT_EQ(battle.scene->getChildByName("GameRelive"), nullptr);
    EXPECT_TRUE(battle.scene->isRelived());
    EXPECT_FALSE(battle.scene->isGameScenePaused());
    EXPECT_FALSE(battle.scene->getPlayerBoard()->isPaused());
    EXPECT_FALSE(battle.scene->getSkillLayer()->isPaused());
    EXPECT_EQ(battle.scene->getWallLayer()->getHp(),
              battle.scene->getWallLayer()->getRecoveryCap());
    // The board plays again: three in a row settle and score.
    const float score = battle.scene->getScore();
    battle.scene->getPlayerBoard()->quickCombo(1);
    battle.seconds(3.0f);
    EXPECT_GT(battle.scene->getScore(), score) << c.name;
    EXPECT_TRUE(battle.played("revive.mp3"));
}

// The three rows cover the order of payment: free first, then diamonds, then the prompt.
INSTANTIATE_TEST_SUITE_P(LoseLayer, Revival,
                         ::testing::Values(ReviveCase{"a free revival first", 1, 50, true, 0, 50},
                                           ReviveCase{"then ten diamonds", 0, 12, true, 0, 2},
                                           ReviveCase{"too few diamonds: the prompt", 0, 9, false,
                                                      0, 9}),
                         eng::testsupport::CaseName());

TEST(LoseLayer, ASecondDefeatIsNotRevivedAgain) {
    EndFixture battle(kRewards, false, twoWaves());
    // Two free revivals, so that one is left after the first defeat. The refusal below then cannot
    // come from having nothing to pay with.
    UserDataManager::setUserFreeRelive(2 - UserDataManager::getUserFreeRelive());
    battle.lose();
    battle.click(battle.scene->getChildByName("gameOver"), "sharedOrRelive");
    // Long enough for the animation to reach its end at 3.35 seconds; a second defeat only makes
    // sense once the fight runs again.
    battle.harness.stepSeconds(3.5f, 0.05f);
    ASSERT_TRUE(battle.scene->isRelived());
    battle.lose();
    auto* lose = dynamic_cast<LoseLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(lose, nullptr);
    const int diamonds = UserDataManager::getUserDiamond();
    battle.click(lose, "sharedOrRelive");
    // One of the two was spent on the first revival. The second click must cost nothing and must
    // leave the same defeat screen in place.
    EXPECT_EQ(UserDataManager::getUserFreeRelive(), 1);
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds);
    EXPECT_EQ(battle.scene->getChildByName("gameOver"), lose);
    bool toast = false;
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
        // The refusal shows as a tip with id 10034, again a child of the running scene.
        if (auto* tip = dynamic_cast<TipsMessage*>(child)) toast = tip->getId() == 10034;
    }
    EXPECT_TRUE(toast);
}

TEST(LoseLayer, ShowsTheFailureStateAndAgainGoesToTheMap) {
    EndFixture battle;
    battle.lose();
    eng::Node* lose = battle.scene->getChildByName("gameOver");
    // Victory and defeat use the same named nodes, so the ones for success have to be hidden here.
    for (const char* hidden : {"lightStar_1", "lightStar_2", "lightStar_3", "TittleSuccess",
                               "Success_Spirit_01", "Success_Spirit_02", "next"}) {
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(lose, hidden)->isVisible()) << hidden;
    }
    const float centre = 0.5f * eng::Director::getInstance()->getVisibleSize().width;
    eng::Node* props = lose->getChildByName("buyprops");
    eng::Node* wizard = lose->getChildByName("wizardupgrade");
    ASSERT_NE(props, nullptr);
    ASSERT_NE(wizard, nullptr);
    // The two offers leave a gap of 15 around the middle of the screen. At a width of 960 the left
    // one ends at 472.5 and the right one begins at 487.5.
    EXPECT_FLOAT_EQ(props->getBoundingBox().getMaxX(), centre - 7.5f);
    EXPECT_FLOAT_EQ(wizard->getBoundingBox().getMinX(), centre + 7.5f);
    battle.scene->setBattleObserver(nullptr);
    // The button on the defeat screen opens the map and does not restart the stage directly.
    battle.click(lose, "again");
    battle.harness.step();
    auto* menu = dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayerMode(), layerMode_SelectMap);
    battle.scene = nullptr;
}

TEST(GameRelive, RestartsTheClockOnlyOnStoryStagesThatDoNotRepeat) {
    // The same defeat is played on both kinds of stage. Only with cycle 0 does the clock go back
    // to 0; with cycle 1 the time survived so far is kept.
    for (const char* cycle : {"0", "1"}) {
        BattleFixture battle(waveTables({"1:0:0:1", "2:100:0:1"}),
                             std::string("cycle=\"") + cycle + "\"");
        ASSERT_TRUE(battle.until([&] { return battle.scene->getMonsterLayer() != nullptr; }));
        battle.seconds(3.0f);
        battle.scene->getWallLayer()->beAttacked(50000, 0, true, false);
        ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
        const int clock = battle.scene->getGameTime();
        // With a clock still at 0, a restarted and a kept clock would look the same and the test
        // would prove nothing.
        ASSERT_GT(clock, 0);
        battle.scene->setGameScenePause();
        battle.scene->gameRelive();
        EXPECT_EQ(battle.scene->getGameTime(), std::string(cycle) == "0" ? 0 : clock) << cycle;
    }
}

TEST(GameRelive, WinksAtOnePointSixAndRevivesAtThreePointThreeFive) {
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.scene->setGameScenePause();
    GameRelive* relive = GameRelive::create();
    ASSERT_NE(relive, nullptr);
    // Being added to the battle scene is all the animation needs; it calls the revival itself when
    // it ends.
    battle.scene->addChild(relive, 15);
    EXPECT_TRUE(battle.played("revive.mp3"));
    ASSERT_NE(relive->getChildByName("king"), nullptr);
    eng::Node* fairy = relive->getChildByName("banner")->getChildByName("fairy");
    // The times add up to 1.55, 1.65, 3.25 and 3.4 seconds, so each check lies just before or just
    // after one of the two moments, 1.6 and 3.35.
    battle.harness.stepSeconds(1.55f, 0.05f);
    EXPECT_EQ(fairy->getNumberOfRunningActions(), 0u);
    battle.harness.stepSeconds(0.1f, 0.05f);
    // The wink is seen only as one running action on the fairy, where there was none before.
    EXPECT_EQ(fairy->getNumberOfRunningActions(), 1u);
    battle.harness.stepSeconds(1.6f, 0.05f);
    EXPECT_FALSE(battle.scene->isRelived());
    battle.harness.stepSeconds(0.15f, 0.05f);
    EXPECT_TRUE(battle.scene->isRelived());
    EXPECT_EQ(battle.scene->getChildByName("GameRelive"), nullptr);
}

}  // namespace
