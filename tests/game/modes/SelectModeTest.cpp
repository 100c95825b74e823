/*
 * Checks the mode menu: which features are open, what each button starts, and how the menu reacts
 * to server answers. Tests set level, switches and tutorial progress in the store, open the menu
 * and tap. A tap may send a request and disable its button until the answer, which settleRequests
 * or a notification posted by hand delivers. Two further groups cover the tutorial step and the
 * daily sign-in, both decided when the menu opens.
 */
#include "engine/ui/Button.h"
#include "game/app/ScreenAdaptation.h"
#include "game/modes/ArenalLayer.h"
#include "game/modes/GoldMinerGameCenter.h"
#include "game/modes/InfiniteLayer.h"
#include "game/modes/SelectMap.h"
#include "game/modes/SelectMode.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/FairyHall.h"
#include "game/screens/GuideLayer.h"
#include "game/screens/ShopLayer.h"
#include "game/screens/SignInToReward.h"
#include "tests/game/modes/ModesFixture.h"
#include "tests/support/CaseName.h"

class SelectModeTest : public ModesFixture {
protected:
    // The menu scene in mode 1, as the title leaves it.
    SelectMode* openMenu() {
        // The layer is found by name inside the scene, and the result is null if no SelectMode is
        // there under that name.
        MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
        engine().runScene(menu);
        engine().step();
        return dynamic_cast<SelectMode*>(menu->getChildByName(MainScene::kSelectModeName));
    }

    // Null both when the name is missing and when the node found is not a button.
    eng::ui::Button* button(SelectMode* mode, const char* name) {
        return dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(mode, name));
    }

    // Steps no extra frame, unlike the map's helper, so a test can still see the button disabled
    // and the request outstanding.
    void tapButton(SelectMode* mode, const char* name) {
        eng::ui::Button* target = button(mode, name);
        ASSERT_NE(target, nullptr) << name;
        // What the tap asks of the server is answered in the frame after.
        engine().tap(centreOf(target));
    }
};

struct LockCase {
    const char* name;
    int level;
    bool switchOn;
    SelectMode::Feature feature;
    int toast;  // 0: open
    // Picture shown on the locked button; empty when the feature is open.
    const char* notice;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectModeLocks : public SelectModeTest, public ::testing::WithParamInterface<LockCase> {};

// Asks the two static lock functions directly, without a menu, so message and picture are checked
// as a pair for each case.
TEST_P(SelectModeLocks, LevelAndSwitchDecide) {
    const LockCase& c = GetParam();
    UserDataManager::setUserLevel(c.level);
    VersionConfig* config = VersionConfig::getInstance();
    // All three switches take the same value, so a case need not know which one governs its
    // feature.
    config->setOpenGoldMine(c.switchOn);
    config->setOpenDarkCave(c.switchOn);
    config->setOpenArena(c.switchOn);
    EXPECT_EQ(SelectMode::getLockMessage(c.feature), c.toast) << c.name;
    EXPECT_EQ(SelectMode::getLockNotice(c.feature), c.notice) << c.name;
}

// The limits are levels 5, 10 and 15, each tried one level below and at the limit. Level is judged
// before the switch: an arena that is switched off answers 10008 at level 3, and 10040 only once
// level 15 is reached.
INSTANTIATE_TEST_SUITE_P(
    Modes, SelectModeLocks,
    ::testing::Values(LockCase{"gold mine at level 4", 4, true, SelectMode::Feature_GoldMine, 10006,
                               "text_open01.png"},
                      LockCase{"gold mine at level 5 switched off", 5, false,
                               SelectMode::Feature_GoldMine, 10040, "text_open04.png"},
                      LockCase{"gold mine at level 5", 5, true, SelectMode::Feature_GoldMine, 0,
                               ""},
                      LockCase{"endless at level 9", 9, true, SelectMode::Feature_Endless, 10007,
                               "text_open02.png"},
                      LockCase{"endless at level 10", 10, true, SelectMode::Feature_Endless, 0, ""},
                      LockCase{"arena at level 14", 14, true, SelectMode::Feature_Arena, 10008,
                               "text_open03.png"},
                      LockCase{"arena at level 15 switched off", 15, false,
                               SelectMode::Feature_Arena, 10040, "text_open04.png"},
                      LockCase{"level before the switch", 3, false, SelectMode::Feature_Arena,
                               10008, "text_open03.png"}),
    eng::testsupport::CaseName());

TEST_F(SelectModeTest, ALockedFeatureIsGreyWithItsNoticeAndAnswersWithItsToast) {
    UserDataManager::setUserLevel(4);
    SelectMode* mode = openMenu();
    ASSERT_NE(mode, nullptr);
    eng::Node* goldMine = button(mode, "goldMine");
    ASSERT_NE(goldMine, nullptr);
    // The coloured picture is hidden rather than removed, and a grey one stands in for it.
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(goldMine, "pic")->isVisible());
    EXPECT_NE(ScreenAdaptation::seekNodeByName(goldMine, "picGray"), nullptr);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(goldMine, "notice")->isVisible());
    tapButton(mode, "goldMine");
    EXPECT_EQ(toasts(), (std::vector<std::pair<int, int>>{{10006, 0}}));
    // A refused tap must leave the menu in place.
    EXPECT_NE(runningScene()->getChildByName(MainScene::kSelectModeName), nullptr);
}

TEST_F(SelectModeTest, StoryUploadsAndSwitchesToTheMap) {
    SelectMode* mode = openMenu();
    tapButton(mode, "custom");
    engine().step();
    EXPECT_EQ(runningScene()->getChildByName(MainScene::kSelectModeName), nullptr);
    EXPECT_EQ(sceneChildren<SelectMap>().size(), 1u);
    const std::vector<std::string>& requests = RequestServer::getInstance()->getRequestNames();
    // Searched for anywhere in the list, so other requests around the upload do not matter.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "commitUserData"), requests.end());
}

TEST_F(SelectModeTest, ArenaDisablesItsButtonUntilItsOwnRequestFails) {
    UserDataManager::setUserLevel(15);
    SelectMode* mode = openMenu();
    tapButton(mode, "fightGame");
    EXPECT_TRUE(mode->isArenaPending());
    EXPECT_FALSE(button(mode, "fightGame")->isEnabled());
    // The last request must be the arena's own, which shows that the tap sent it.
    EXPECT_EQ(RequestServer::getInstance()->getRequestNames().back(), "getArenaData");
    // The request ends in failure here. That must clear the pending flag, enable the button again
    // and show toast 10015, or the player could not retry.
    settleRequests();
    EXPECT_FALSE(mode->isArenaPending());
    EXPECT_TRUE(button(mode, "fightGame")->isEnabled());
    EXPECT_EQ(toasts(), (std::vector<std::pair<int, int>>{{10015, 0}}));
    EXPECT_TRUE(sceneChildren<ArenalLayer>().empty());
}

// No arena tap comes first, so nothing is pending. Both notifications must then be ignored, or a
// popup or a failure toast would appear that the player never asked for.
TEST_F(SelectModeTest, ALateArenaReplyOpensNothing) {
    UserDataManager::setUserLevel(15);
    openMenu();
    eng::NotificationCenter::getInstance()->postNotification("NOTIFI_CONNECT_ARENA_SUCCESS");
    eng::NotificationCenter::getInstance()->postNotification("NOTIFI_CONNECT_ARENA_FAILED");
    engine().step();
    EXPECT_TRUE(sceneChildren<ArenalLayer>().empty());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(SelectModeTest, ArenaAnswerOpensThePopupAndEnablesTheButton) {
    UserDataManager::setUserLevel(15);
    SelectMode* mode = openMenu();
    tapButton(mode, "fightGame");
    // Posted by hand to stand for a good answer. The popup is expected at once, with no frame in
    // between.
    eng::NotificationCenter::getInstance()->postNotification("NOTIFI_CONNECT_ARENA_SUCCESS");
    EXPECT_EQ(sceneChildren<ArenalLayer>().size(), 1u);
    EXPECT_TRUE(button(mode, "fightGame")->isEnabled());
    // The failure that the request still meets finds nothing outstanding.
    settleRequests();
    EXPECT_TRUE(toasts().empty());
}

TEST_F(SelectModeTest, EndlessOpensItsPopupWhenTheRankingIsDone) {
    UserDataManager::setUserLevel(10);
    SelectMode* mode = openMenu();
    tapButton(mode, "endless");
    EXPECT_FALSE(button(mode, "endless")->isEnabled());
    EXPECT_EQ(RequestServer::getInstance()->getRequestNames().back(), "getInfiniteScoreRank");
    // The same settling that gives the arena a failure toast opens the endless popup here and
    // enables its button.
    settleRequests();
    EXPECT_EQ(sceneChildren<InfiniteLayer>().size(), 1u);
    EXPECT_TRUE(button(mode, "endless")->isEnabled());
}

TEST_F(SelectModeTest, NoReactionOnceTheMenuIsGone) {
    UserDataManager::setUserLevel(15);
    SelectMode* mode = openMenu();
    tapButton(mode, "fightGame");
    // The layer goes away with the arena request still open. The next frame must not bring the
    // failure toast, and mode is not used after this point.
    mode->removeFromParent();
    engine().step();
    EXPECT_TRUE(toasts().empty());
}

TEST_F(SelectModeTest, TheFairyHallOpensAsSoonAsTheTouchBegins) {
    SelectMode* mode = openMenu();
    // Only the press is sent and the finger never lifts, so a hall that waited for a full tap
    // would fail this test.
    engine().touchDown(centreOf(button(mode, "fairyHome")));
    engine().step();
    EXPECT_EQ(sceneChildren<FairyHall>().size(), 1u);
}

TEST_F(SelectModeTest, ANewPlayerGetsTheTutorialAtTheStoredStep) {
    // Stored before the menu opens, since the guide takes its starting step from this key.
    UserXmlEncryption::setUserDataIntegerForKey("Guider", 3);
    SelectMode* mode = openMenu();
    auto* guide = dynamic_cast<GuideLayer*>(mode->getChildByName("guideLayer"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getStep(), 3);
}

TEST_F(SelectModeTest, AWonFirstStageMovesTheTutorialToStepSeven) {
    // One star on stage 1 is enough to move the tutorial on. Step 7 must reach both the store and
    // the guide on screen.
    winStages(1);
    SelectMode* mode = openMenu();
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("Guider", 0), 7);
    auto* guide = dynamic_cast<GuideLayer*>(mode->getChildByName("guideLayer"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getStep(), 7);
}

TEST_F(SelectModeTest, APlayerPastTheTutorialSeesTheSignInOnceANewDay) {
    // Level 2 on this fairy marks the tutorial as finished, so no guide covers the menu and the
    // sign-in can come up.
    UserDataManager::setUserFairyLevel(100013, 2);
    StartLayer::m_bIsNewDay = true;
    SelectMode* mode = openMenu();
    EXPECT_EQ(mode->getChildByName("guideLayer"), nullptr);
    // The stored flag is already set when the menu opens, before the popup itself appears.
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("isShowSignView", false));
    // The popup comes after a delay: it is absent at 0.4 seconds and present by 0.6.
    engine().stepSeconds(0.4f);
    EXPECT_TRUE(sceneChildren<SignInToReward>().empty());
    engine().stepSeconds(0.2f);
    EXPECT_EQ(sceneChildren<SignInToReward>().size(), 1u);
    // Shown once: the next menu of the day does not open it again.
    openMenu();
    // Well beyond the delay of the first popup, so a second one would have shown by now.
    engine().stepSeconds(1.0f);
    EXPECT_EQ(sceneChildren<SignInToReward>().size(), 0u);
}

TEST_F(SelectModeTest, AnOpenGoldMineReplacesTheSceneAndTheShopOpensOnTheMenu) {
    UserDataManager::setUserLevel(5);
    SelectMode* mode = openMenu();
    tapButton(mode, "shop");
    EXPECT_EQ(sceneChildren<ShopLayer>().size(), 1u);
    // The shop lies on top of the menu and is removed before the next menu button is tapped.
    sceneChildren<ShopLayer>()[0]->removeFromParent();
    tapButton(mode, "goldMine");
    // The shop is there right after its tap, but the gold mine replaces the scene and is looked
    // for one frame later.
    engine().step();
    EXPECT_EQ(sceneChildren<GoldMinerGameCenter>().size(), 1u);
    EXPECT_TRUE(toasts().empty());
}
