/*
 * Runs the line-up popup from opening to the start of a battle. Opening fills four fairy lists,
 * one per colour, along with the title, rewards and toggles; a drag or the selectFairyMove
 * notification changes the choice. gotoGameWorld then stores the line-up and either replaces the
 * scene with a LoadingScene or leaves it with a prompt. Most tests open the popup through the
 * fixture and read its nodes by name, while the row, snap and colour rules are tested as static
 * functions without a scene. Requests for ranks fail by default, since the base fixture points at
 * a server that refuses connections.
 */
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/app/LoadingScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/modes/RankView.h"
#include "game/modes/SelectFairy.h"
#include "game/online/RequestServer.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/game/modes/ModesFixture.h"
#include "tests/support/CaseName.h"

class SelectFairyTest : public ModesFixture {
protected:
    // Each call runs a new empty scene, so a test that opens twice goes on with the newer line-up
    // only. Returns null when the popup cannot be created.
    SelectFairy* openLineUp(int copyId, bool isMineral = false, bool isBossStage = false,
                            bool isBoss = false) {
        eng::Scene* scene = runEmptyScene();
        SelectFairy* lineUp = SelectFairy::create(copyId, isMineral, isBossStage, isBoss);
        if (lineUp == nullptr) return nullptr;
        scene->addChild(lineUp, 10, "selFairy");
        // Past the pop-in: the popup's buttons answer once it has grown to full size.
        engine().stepSeconds(0.5f);
        return lineUp;
    }

    eng::Node* seek(SelectFairy* lineUp, const std::string& name) {
        return ScreenAdaptation::seekNodeByName(lineUp->getRootNode(), name);
    }

    std::string textOf(SelectFairy* lineUp, const std::string& name) {
        auto* text = dynamic_cast<eng::ui::Text*>(seek(lineUp, name));
        return text != nullptr ? text->getString() : "<none>";
    }

    // A tap; what it asks of the server is answered in the frame after.
    void tapNode(eng::Node* node) {
        // A fatal assertion leaves only this helper; the calling test carries on after a null
        // node.
        ASSERT_NE(node, nullptr);
        engine().tap(centreOf(node));
    }

    // The loading scene the start asked for, once the scene has changed.
    LoadingScene* loadingAfterStart(SelectFairy* lineUp) {
        // The result is null when the start was refused, because the running scene is then still
        // the plain one.
        lineUp->gotoGameWorld();
        engine().step();
        return dynamic_cast<LoadingScene*>(runningScene());
    }
};

TEST_F(SelectFairyTest, TheDefaultLineUpIsTheFirstRowAndAStoredOneWins) {
    SelectFairy* lineUp = openLineUp(1);
    // Colours count from 1 but table columns from 0, hence colour - 1. The first index is the row
    // in the list.
    for (int colour = 1; colour <= 4; ++colour) {
        EXPECT_EQ(lineUp->getChosenFairy(colour), SelectFairy::vFairyId2[0][colour - 1]);
    }
    UserDataManager::setUserFairyId(4, 100016);
    lineUp = openLineUp(1);
    EXPECT_EQ(lineUp->getChosenFairy(4), 100016);
    // One frame after opening the red list shows row 1.
    eng::ui::ListView* red = lineUp->getList(4);
    ASSERT_NE(red, nullptr);
    // 100016 sits in row 1 of its column, so the list must have scrolled there to show the stored
    // choice.
    EXPECT_NEAR(SelectFairy::percentOfOffset(red->getInnerContainerPosition().y),
                SelectFairy::percentOfRow(1), 0.01);
}

TEST_F(SelectFairyTest, ListsHoldTheirColumnWithLocksOnFairiesNotOwned) {
    // Only this fairy is given to the player, so its item is the only one of the sixteen without a
    // lock.
    UserDataManager::setUserHadFairy(100013, true);
    SelectFairy* lineUp = openLineUp(1);
    for (int colour = 1; colour <= 4; ++colour) {
        std::vector<eng::ui::Widget*> items = lineUp->getList(colour)->getItems();
        ASSERT_EQ(items.size(), 4u);
        for (int row = 0; row < 4; ++row) {
            int fairyId = SelectFairy::vFairyId2[row][colour - 1];
            EXPECT_EQ(items[row]->getName(), "fairy" + std::to_string(fairyId));
            bool locked = items[row]->getChildByName("lock") != nullptr;
            EXPECT_EQ(locked, fairyId != 100013) << fairyId;
        }
    }
}

// Four rows span 0 to 100 percent in three steps, so row 2 is at 200 / 3; integer division would
// lose the fraction. The inner container moves from -810 to 0, which is 270 a row: -270 gives (810
// - 270) / 810, or 66.667 percent.
TEST(SelectFairyRows, PositionsAreFloatingPoint) {
    EXPECT_FLOAT_EQ(SelectFairy::percentOfRow(2), 200.0f / 3.0f);
    EXPECT_FLOAT_EQ(SelectFairy::percentOfOffset(-810.0f), 0.0f);
    EXPECT_FLOAT_EQ(SelectFairy::percentOfOffset(0.0f), 100.0f);
    EXPECT_NEAR(SelectFairy::percentOfOffset(-270.0f), 66.667f, 0.001f);
}

struct SnapCase {
    float percent;
    int row;
};

void PrintTo(const SnapCase& c, std::ostream* out) {
    *out << "percent " << c.percent << " row " << c.row;
}

class SelectFairySnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SelectFairySnap, GoesToTheNearestRow) {
    EXPECT_EQ(SelectFairy::rowOfPercent(GetParam().percent), GetParam().row) << GetParam().percent;
}

// Rows change halfway between their positions, near 16.67, 50 and 83.33 percent. 16.6 * 3 / 100 is
// 0.498 and goes to row 0, while 16.7 gives 0.501 and goes to row 1. A list dragged past its end,
// as at 120, stays on row 3.
INSTANTIATE_TEST_SUITE_P(Modes, SelectFairySnap,
                         ::testing::Values(SnapCase{0.0f, 0}, SnapCase{16.6f, 0},
                                           SnapCase{16.7f, 1}, SnapCase{49.9f, 1},
                                           SnapCase{50.1f, 2}, SnapCase{83.4f, 3},
                                           SnapCase{100.0f, 3}, SnapCase{120.0f, 3}),
                         eng::testsupport::CaseName());

struct ColourCase {
    int fairyId;
    int colour;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << "fairy " << c.fairyId << " colour " << c.colour;
}

class SelectFairyColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SelectFairyColours, ComeFromTheNumber) {
    EXPECT_EQ(SelectFairy::colourOfFairy(GetParam().fairyId), GetParam().colour);
}

// The values follow the remainder by 4, with 0 counted as colour 4: 100013 leaves 1, while 100008
// and 100016 leave 0. 99999 leaves 3, so a number below the others gets a colour too.
INSTANTIATE_TEST_SUITE_P(Modes, SelectFairyColours,
                         ::testing::Values(ColourCase{100013, 1}, ColourCase{100002, 2},
                                           ColourCase{100007, 3}, ColourCase{100008, 4},
                                           ColourCase{100016, 4}, ColourCase{99999, 3}),
                         eng::testsupport::CaseName());

TEST_F(SelectFairyTest, ADragOnAListSnapsToTheNearestRowAndChoosesItsFairy) {
    SelectFairy* lineUp = openLineUp(1);
    eng::ui::ListView* green = lineUp->getList(2);
    eng::Vec2 at = centreOf(green);
    // Up by 1.4 rows: the list rests past row 1 and snaps back to it.
    engine().drag(at, at + eng::Vec2(0, 270.0f * 1.4f), 10);
    // Gives the list time to snap. The drag covers 270 * 1.4 = 378 from row 0, and 1.4 rows is
    // nearer to row 1 than to row 2.
    engine().stepSeconds(0.5f);
    EXPECT_EQ(lineUp->getChosenFairy(2), SelectFairy::vFairyId2[1][1]);
    EXPECT_NEAR(SelectFairy::percentOfOffset(green->getInnerContainerPosition().y),
                SelectFairy::percentOfRow(1), 0.01);
    // Locked fairies can be chosen too.
    EXPECT_FALSE(UserDataManager::getUserHadFairy(100010));
}

TEST_F(SelectFairyTest, TheTutorialMoveChoosesRowOneOfTheStoredFairysColour) {
    SelectFairy* lineUp = openLineUp(1);
    // 100008 only names the colour: its remainder by 4 is 0, so the red list, number 4, moves to
    // row 1, and that holds 100016 and not 100008 itself.
    UserXmlEncryption::setUserDataIntegerForKey("fiveFairy", 100008);
    eng::NotificationCenter::getInstance()->postNotification("selectFairyMove");
    engine().stepSeconds(0.3f);
    EXPECT_EQ(lineUp->getChosenFairy(4), 100016);
    EXPECT_NEAR(SelectFairy::percentOfOffset(lineUp->getList(4)->getInnerContainerPosition().y),
                100.0f / 3.0f, 0.01);
    UserXmlEncryption::setUserDataIntegerForKey("fiveFairy", 100000);
    // Goes back to row 0 first, so a move to row 1 would be noticed. 100000 also leaves remainder
    // 0, yet with it stored the notification must change nothing.
    lineUp->chooseFairy(4, 0);
    eng::NotificationCenter::getInstance()->postNotification("selectFairyMove");
    EXPECT_EQ(lineUp->getChosenFairy(4), 100004);
}

TEST_F(SelectFairyTest, TheTitleFillsOnlyTheFirstPlaceholder) {
    SelectFairy* lineUp = openLineUp(5);
    // The "100% of %s" part has to survive as it stands. Using the whole name as a format string
    // would treat the later percent signs as conversions with no argument behind them.
    EXPECT_EQ(textOf(lineUp, "title"), "Stage 5: 100% of %s");
    EXPECT_EQ(textOf(lineUp, "description"), "Defeat all waves");
}

// The panel is the "information" node. Only the story stage shows it; for the other three the
// title comes from the language texts instead of from a stage.
struct TitleCase {
    const char* name;
    int copyId;
    bool isBoss;
    std::string power;
    bool panel;
};

void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectFairyTitles : public SelectFairyTest,
                          public ::testing::WithParamInterface<TitleCase> {};

TEST_P(SelectFairyTitles, FollowTheCaller) {
    const TitleCase& c = GetParam();
    // Loaded before the line-up opens, so the expected titles do not depend on the texts of the
    // build.
    DataPool::getInstance()->loadFromTextData(
        "<Language><Item id=\"10017\" dsp=\"Boss\"/><Item id=\"10028\" dsp=\"Arena\"/>"
        "<Item id=\"10029\" dsp=\"Cave\"/></Language>");
    SelectFairy* lineUp = openLineUp(c.copyId, false, false, c.isBoss);
    EXPECT_EQ(textOf(lineUp, "power"), c.power) << c.name;
    EXPECT_EQ(seek(lineUp, "information")->isVisible(), c.panel) << c.name;
    if (!c.panel) {
        // isBoss is looked at first, because the boss challenge and the endless mode both come
        // with copyId 0.
        std::string expected = c.isBoss ? "Boss" : (c.copyId == 0 ? "Cave" : "Arena");
        EXPECT_EQ(textOf(lineUp, "title"), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectFairyTitles,
                         ::testing::Values(TitleCase{"story", 3, false, "-5", true},
                                           TitleCase{"boss", 0, true, "0", false},
                                           TitleCase{"endless", 0, false, "0", false},
                                           TitleCase{"arena", -1, false, "0", false}),
                         eng::testsupport::CaseName());

TEST_F(SelectFairyTest, RewardsFillTheSlotsThatExistHalfASecondLater) {
    // copyReward.json, stage 1: exp 5, gold 100, diamonds 5, energy 1; no fairy.
    eng::Scene* scene = runEmptyScene();
    // Created directly, since openLineUp would step through the half second whose two sides are
    // compared here.
    SelectFairy* lineUp = SelectFairy::create(1, false, false, false);
    scene->addChild(lineUp);
    // The list is known as soon as the popup is created; only the nodes that show it come later.
    EXPECT_EQ(lineUp->getRewardList(), (std::map<int, int>{{0, 5}, {1, 100}, {2, 5}, {3, 1}}));
    engine().stepSeconds(0.4f);
    EXPECT_EQ(seek(lineUp, "reward0"), nullptr);
    engine().stepSeconds(0.2f);
    for (const char* name : {"reward0", "reward1", "reward2", "reward3"}) {
        EXPECT_NE(seek(lineUp, name), nullptr) << name;
    }
    // Slot names count from 1 and reward keys from 0, so gold, key 1, is in Sprite_2.
    auto* gold = seek(lineUp, "Sprite_2");
    ASSERT_NE(gold, nullptr);
    auto* amount = dynamic_cast<eng::ui::Text*>(gold->getChildByName("amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "100");
}

TEST_F(SelectFairyTest, AFairyRewardTakesTheNextSlotAtHalfSize) {
    // copyReward.json, stage 8: exp, gold and fairy 100002.
    SelectFairy* lineUp = openLineUp(8);
    engine().stepSeconds(0.1f);
    // Slots are filled in order and not by key. Exp and gold take the first two, so the fairy
    // lands in the third although its key is 7, and Sprite_4 stays empty.
    eng::Node* slot = seek(lineUp, "Sprite_3");
    ASSERT_NE(slot, nullptr);
    eng::Node* fairy = slot->getChildByName("reward7");
    ASSERT_NE(fairy, nullptr);
    EXPECT_FLOAT_EQ(fairy->getScale(), 0.5f);
    EXPECT_EQ(fairy->getOpacity(), 255);
    EXPECT_EQ(slot->getChildByName("amount"), nullptr);
    EXPECT_TRUE(seek(lineUp, "Sprite_4")->getChildren().empty());
}

TEST_F(SelectFairyTest, AMineralStageNeverListsAFairy) {
    SelectFairy* lineUp = openLineUp(15, true);
    // Key 7 is the fairy. Stage 15 is opened both ways to show that the mineral flag alone removes
    // it.
    EXPECT_EQ(lineUp->getRewardList().count(7), 0u);
    lineUp = openLineUp(15, false);
    EXPECT_EQ(lineUp->getRewardList().at(7), 100007);
    lineUp = openLineUp(7, true);
    EXPECT_EQ(lineUp->getRewardList().count(7), 0u);
}

TEST_F(SelectFairyTest, TheTogglesFlipTheirStoreKeys) {
    SelectFairy* lineUp = openLineUp(1);
    eng::Node* autoRelease = seek(lineUp, "autoReleaseSkill");
    eng::Node* skillClose = seek(lineUp, "skillClose");
    EXPECT_FALSE(autoRelease->getChildByName("select")->isVisible());
    EXPECT_TRUE(skillClose->getChildByName("select")->isVisible());
    engine().stepSeconds(0.5f);
    tapNode(autoRelease);
    tapNode(skillClose);
    // Each default is the opposite of the expected value, so the checks pass only if the tap
    // really wrote the key.
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("IsAutoReleaseSkill", false));
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("IsSkillClose", true));
    EXPECT_TRUE(autoRelease->getChildByName("select")->isVisible());
    EXPECT_FALSE(skillClose->getChildByName("select")->isVisible());
}

TEST_F(SelectFairyTest, SkillTipsShowWhileATouchRests) {
    SelectFairy* lineUp = openLineUp(1);
    engine().stepSeconds(0.5f);
    eng::Node* tips = seek(lineUp, "SkillTips");
    eng::Vec2 at = centreOf(seek(lineUp, "blueDes"));
    engine().touchDown(at);
    // The touch is held across a step, so the tips are seen while the finger is down and again
    // after it lifts.
    engine().step();
    EXPECT_TRUE(tips->isVisible());
    engine().touchUp(at);
    engine().step();
    EXPECT_FALSE(tips->isVisible());
}

struct EnergyCase {
    const char* name;
    int energy;
    bool mineral;
    bool loads;
};

void PrintTo(const EnergyCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectFairyEnergy : public SelectFairyTest,
                          public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(SelectFairyEnergy, IsCheckedBeforeAStoryStageLoads) {
    const EnergyCase& c = GetParam();
    // The setter adds to the current value, so the difference is passed to arrive at exactly
    // c.energy. The assertion below makes sure that it did.
    UserDataManager::setUserPowerValue(c.energy - UserDataManager::getUserPowerValue(), true);
    ASSERT_EQ(UserDataManager::getUserPowerValue(), c.energy);
    SelectFairy* lineUp = openLineUp(1, c.mineral);
    lineUp->chooseFairy(3, 2);
    // Counted before the start, so that only a prompt opened by the refused start is accepted.
    std::vector<HintWindow*> before = sceneChildren<HintWindow>();
    LoadingScene* loading = loadingAfterStart(lineUp);
    EXPECT_EQ(loading != nullptr, c.loads) << c.name;
    // The line-up is stored either way; energy is only checked here.
    EXPECT_EQ(UserDataManager::getUserFairyId(3, 0), 100011);
    // Passing the check costs nothing yet: with 5 before a normal stage, 5 are still there once
    // the loading scene runs.
    EXPECT_EQ(UserDataManager::getUserPowerValue(), c.energy);
    if (c.loads) {
        EXPECT_EQ(loading->getCopyId(), 1);
        EXPECT_EQ(loading->isMineral(), c.mineral);
        EXPECT_FALSE(loading->isBoss());
        return;
    }
    std::vector<HintWindow*> prompts = sceneChildren<HintWindow>();
    ASSERT_EQ(prompts.size(), before.size() + 1);
    EXPECT_EQ(prompts.back()->getKind(), HintWindow::CountDownType_NoEnergy);
    EXPECT_EQ(prompts.back()->getPicture(), 10009);
}

// Each pair sits on both sides of its limit: a mineral stage needs 10 and a normal one 5, and
// having exactly that much is enough.
INSTANTIATE_TEST_SUITE_P(Modes, SelectFairyEnergy,
                         ::testing::Values(EnergyCase{"mineral with 9", 9, true, false},
                                           EnergyCase{"mineral with 10", 10, true, true},
                                           EnergyCase{"normal with 4", 4, false, false},
                                           EnergyCase{"normal with 5", 5, false, true}),
                         eng::testsupport::CaseName());

// copyId is what the popup receives and loadingCopyId what it hands on. stamp is the store key for
// the time of the fight, and the spent fields say how many of the two attempts of each mode the
// start uses up.
struct CallerCase {
    const char* name;
    int copyId;
    bool isBoss;
    int loadingCopyId;
    bool loadingBoss;
    const char* stamp;
    int endlessSpent, arenaSpent;
};

void PrintTo(const CallerCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectFairyCallers : public SelectFairyTest,
                           public ::testing::WithParamInterface<CallerCase> {};

TEST_P(SelectFairyCallers, HandTheirBattleToTheLoadingScene) {
    const CallerCase& c = GetParam();
    // These setters add as well; the differences leave both modes with two attempts whatever was
    // stored before.
    UserDataManager::setUserEndlessNum(2 - UserDataManager::getUserEndlessNum());
    UserDataManager::setUserArenaNum(2 - UserDataManager::getUserArenaNum());
    SelectFairy* lineUp = openLineUp(c.copyId, false, false, c.isBoss);
    // Opening stamps nothing: the stamp is the start of the fight.
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey(c.stamp, 0), 0) << c.name;
    // Moves the clock on after opening, so a stamp taken at the start of the fight differs from
    // the time the popup appeared.
    engine().advanceClock(30);
    int64_t now = eng::Clock::nowSec();
    LoadingScene* loading = loadingAfterStart(lineUp);
    ASSERT_NE(loading, nullptr) << c.name;
    EXPECT_TRUE(loading->isToBattle());
    EXPECT_EQ(loading->getCopyId(), c.loadingCopyId) << c.name;
    EXPECT_EQ(loading->isBoss(), c.loadingBoss) << c.name;
    EXPECT_FALSE(loading->isMineral());
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey(c.stamp, 0), now) << c.name;
    EXPECT_EQ(UserDataManager::getUserEndlessNum(), 2 - c.endlessSpent) << c.name;
    EXPECT_EQ(UserDataManager::getUserArenaNum(), 2 - c.arenaSpent) << c.name;
}

// Any of the three starts without an energy check in this test. The arena call shows a changed
// number, from -3 to -1, and the boss challenge is told from the endless mode by its flag and
// spends no attempt.
INSTANTIATE_TEST_SUITE_P(
    Modes, SelectFairyCallers,
    ::testing::Values(CallerCase{"boss challenge", 0, true, 0, true, "lastChallengeBossTime", 0, 0},
                      CallerCase{"endless", 0, false, 0, false, "lastDarkTime", 1, 0},
                      CallerCase{"arena", -3, false, -1, false, "lastArenaTime", 0, 1}),
    eng::testsupport::CaseName());

TEST_F(SelectFairyTest, TheRankButtonServesBossStagesAndOnlyItsOwnRequest) {
    SelectFairy* plain = openLineUp(3);
    EXPECT_FALSE(seek(plain, "rank")->isVisible());
    SelectFairy* boss = openLineUp(20, true, true);
    auto* rank = dynamic_cast<eng::ui::Button*>(seek(boss, "rank"));
    ASSERT_TRUE(rank->isVisible());
    // A failure nobody here asked for shows nothing.
    eng::NotificationCenter::getInstance()->postNotification("NOTIFI_CONNECT_COPY_RANK_FAILED");
    // No request is pending on this line-up yet, so the failure must belong to somebody else.
    EXPECT_TRUE(toasts().empty());
    engine().stepSeconds(0.5f);
    tapNode(rank);
    EXPECT_TRUE(boss->isRankPending());
    EXPECT_FALSE(rank->isEnabled());
    EXPECT_EQ(RequestServer::getInstance()->getRequestNames().back(), "getCopyData");
    // The request is refused by the unreachable server. That gives the one toast and enables the
    // button again, so a player can retry.
    settleRequests();
    EXPECT_EQ(toasts(), (std::vector<std::pair<int, int>>{{10015, 0}}));
    EXPECT_TRUE(rank->isEnabled());
    // Makes a second request, so the success posted by hand has a pending request of this line-up
    // to answer.
    tapNode(rank);
    eng::RefPtr<eng::String> data(eng::String::create("[]"));
    eng::NotificationCenter::getInstance()->postNotification("NOTIFI_CONNECT_COPY_RANK_SUCCESS",
                                                             data.get());
    std::vector<RankView*> views = sceneChildren<RankView>();
    ASSERT_EQ(views.size(), 1u);
    // Stage 20 was opened as a mineral stage here, and its ranking is described as stage 220.
    EXPECT_NE(views[0]->getDescription().find("stage 220"), std::string::npos);
}

TEST_F(SelectFairyTest, AClosedLineUpHearsNothing) {
    SelectFairy* lineUp = openLineUp(20, false, true);
    engine().stepSeconds(0.5f);
    // The popup is closed with its rank request just sent, so a late failure must not raise a
    // toast on the scene.
    tapNode(seek(lineUp, "rank"));
    lineUp->removeColorLayerAndSelf();
    engine().stepSeconds(0.5f);
    EXPECT_EQ(runningScene()->getChildByName("selFairy"), nullptr);
    EXPECT_TRUE(toasts().empty());
    // Stores a fairy that would move the red list of an open line-up. No check follows the post:
    // it only has to return without reaching the popup that has been removed.
    UserXmlEncryption::setUserDataIntegerForKey("fiveFairy", 100008);
    eng::NotificationCenter::getInstance()->postNotification("selectFairyMove");
}
