// The victory screen: the stage rewards, what it credits and reports, its stars and buttons.
#include "EndFixture.h"
#include "tests/support/CaseName.h"

namespace {

using namespace endtest;

// --- The reward rules -------------------------------------------------------------------

struct RewardCase {
    const char* name;
    int copyId;
    // True when the stage has not been won before; a replay pays only experience and gold.
    bool first;
    // While this is false, a first clear pays 1000 gold in place of the record's amount, provided
    // the record has gold at all.
    bool stageOneWon;
    bool mineral;
    bool fairyOwned;
    // Expected result, keyed by reward type. The values are amounts, except under key 7, where the
    // value is the id of the fairy.
    std::map<int, int> rewards;
};

void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << c.name;
}

class RewardRules : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardRules, PayWhatTheStageAndTheRecordAllow) {
    const RewardCase& c = GetParam();
    CopyRewardRecord record;
    bool found = false;
    std::string reason;
    // The asserts stop the case here when the table cannot be read or lacks the stage, since the
    // record would then hold nothing worth checking.
    ASSERT_TRUE(WinLayer::parseCopyReward(kRewards, c.copyId, record, found, reason)) << reason;
    ASSERT_TRUE(found);
    // The last argument is the experience offered, expected back under key 0. Offering it does not
    // guarantee an entry: the stage 3 case expects an empty map.
    EXPECT_EQ(WinLayer::rewardsFor(record, c.first, c.stageOneWon, c.mineral, c.fairyOwned, 5),
              c.rewards)
        << c.name;
}

// The first five cases all use stage 1, and each of the others differs from the second by a single
// flag, so a failure points at one rule: 1000 gold instead of 120, the replay cut, or the missing
// fairy. Stages 2 and 3 then vary the record instead: one without gold, one with a fairy id out of
// range.
INSTANTIATE_TEST_SUITE_P(
    WinLayer, RewardRules,
    ::testing::Values(
        RewardCase{"first clear of stage 1: 1000 gold and everything",
                   1,
                   true,
                   false,
                   false,
                   false,
                   {{0, 5}, {1, 1000}, {2, 3}, {3, 1}, {4, 2}, {5, 1}, {6, 4}, {7, 100002}}},
        RewardCase{"first clear once stage 1 is won: the record's gold",
                   1,
                   true,
                   true,
                   false,
                   false,
                   {{0, 5}, {1, 120}, {2, 3}, {3, 1}, {4, 2}, {5, 1}, {6, 4}, {7, 100002}}},
        RewardCase{
            "replay: experience and gold only", 1, false, true, false, false, {{0, 5}, {1, 120}}},
        RewardCase{"mineral stage: no fairy",
                   1,
                   true,
                   true,
                   true,
                   false,
                   {{0, 5}, {1, 120}, {2, 3}, {3, 1}, {4, 2}, {5, 1}, {6, 4}}},
        RewardCase{"fairy owned: no fairy",
                   1,
                   true,
                   true,
                   false,
                   true,
                   {{0, 5}, {1, 120}, {2, 3}, {3, 1}, {4, 2}, {5, 1}, {6, 4}}},
        RewardCase{"no gold in the record: none, even before stage 1",
                   2,
                   true,
                   false,
                   false,
                   false,
                   {{0, 5}, {2, 2}}},
        RewardCase{"a fairy outside 100001..100016 is skipped", 3, true, true, false, false, {}}),
    eng::testsupport::CaseName());

TEST(WinLayer, ReadsTheFirstRowOfTheStageAndRefusesMalformedFiles) {
    CopyRewardRecord record;
    bool found = false;
    std::string reason;
    ASSERT_TRUE(WinLayer::parseCopyReward(kRewards, 1, record, found, reason));
    EXPECT_EQ(record.gold, 120);
    // A stage that the table does not list is no error: parsing succeeds and only found turns
    // false.
    EXPECT_TRUE(WinLayer::parseCopyReward(kRewards, 7, record, found, reason));
    EXPECT_FALSE(found);
    // In turn: text that ends too early, an object where an array is needed, an element that is no
    // object, a stage number given as a string, and gold that is not a whole number. Each must
    // fail and leave a reason.
    for (const char* bad : {"{", "{}", "[1]", "[{\"Gates_Day\": \"1\"}]",
                            "[{\"Gates_Day\": 1, \"Gates_Glod\": 1.5}]"}) {
        EXPECT_FALSE(WinLayer::parseCopyReward(bad, 1, record, found, reason)) << bad;
        EXPECT_FALSE(reason.empty()) << bad;
    }
}

// --- The victory screen -----------------------------------------------------------------

TEST(WinLayer, FirstClearCreditsEveryRewardAndReportsItsCode) {
    EndFixture battle;
    // The balances are read before the win because the rewards are credited by the win itself,
    // without a press on any button; the checks below compare the differences.
    const int gold = UserDataManager::getUserGold();
    const int diamonds = UserDataManager::getUserDiamond();
    const int energy = UserDataManager::getUserPowerValue();
    battle.win();
    auto* win = dynamic_cast<WinLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getRewards().size(), 8u);
    EXPECT_EQ(UserDataManager::getUserGold(), gold + 1000);
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds + 3);
    EXPECT_EQ(UserDataManager::getUserProNumber(0), 1);
    EXPECT_EQ(UserDataManager::getUserProNumber(1), 2);
    EXPECT_EQ(UserDataManager::getUserProNumber(2), 1);
    EXPECT_EQ(UserDataManager::getUserPowerValue(), energy + 4);
    EXPECT_TRUE(UserDataManager::getUserHadFairy(100002));
    // Eight rewards give six codes, and their order is checked too. Experience and the fairy add
    // none: a replay paying experience and gold reports one code, and a mineral stage, which pays
    // no fairy, still reports six.
    EXPECT_EQ(battle.bonusCodes(),
              (std::vector<std::string>{"208", "207", "210", "211", "212", "209"}));
    // The experience shown is what the win adds to the level progress.
    EXPECT_EQ(win->getRewards().at(rewardType_Exp), GameScene::kWinExperience);
    // Icons in a centred row at y 195, 84 units high, 10 apart.
    std::vector<eng::Node*> icons;
    for (eng::Node* child : win->getChildren()) {
        // rfind with position 0 matches only at the start of the name, so this keeps the children
        // whose names begin with "reward_".
        if (child->getName().rfind("reward_", 0) == 0) icons.push_back(child);
    }
    ASSERT_EQ(icons.size(), 8u);
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    const eng::Rect first = icons.front()->getBoundingBox();
    const eng::Rect last = icons.back()->getBoundingBox();
    // A centred row has equal margins, so its left edge plus its right edge equals the width. In a
    // view 1000 wide, a row from 150 to 850 gives 150 + 850 = 1000.
    EXPECT_NEAR(first.getMinX() + last.getMaxX(), visibleWidth, 0.5f);
    EXPECT_NEAR(icons[1]->getBoundingBox().getMinX() - first.getMaxX(), 10.0f, 0.01f);
    EXPECT_NEAR(first.size.height, 84.0f, 0.01f);
    EXPECT_FLOAT_EQ(icons.front()->getPositionY(), 195.0f);
}

TEST(WinLayer, ASecondWinPaysExperienceAndGoldOnly) {
    EndFixture battle;
    // Two stars on record mean stage 1 is already won. That makes this win a replay and also rules
    // out the 1000 gold, leaving the record's 120.
    UserDataManager::setUserCopyStar(1, 2);
    const int gold = UserDataManager::getUserGold();
    const int diamonds = UserDataManager::getUserDiamond();
    battle.win();
    auto* win = dynamic_cast<WinLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getRewards(), (std::map<int, int>{{0, 5}, {1, 120}}));
    EXPECT_EQ(UserDataManager::getUserGold(), gold + 120);
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds);
    EXPECT_EQ(battle.bonusCodes(), std::vector<std::string>{"208"});
}

TEST(WinLayer, AMineralStageReportsTheMineralCodes) {
    EndFixture battle(kRewards, true);
    battle.win();
    // The same rewards on a mineral stage use a separate set of codes, and the fairy is not
    // granted.
    EXPECT_EQ(battle.bonusCodes(),
              (std::vector<std::string>{"202", "201", "204", "205", "206", "203"}));
    EXPECT_FALSE(UserDataManager::getUserHadFairy(100002));
}

TEST(WinLayer, WithoutARewardFileTheScreenStillOpens) {
    // Three ways to end up without rewards: no file, a row whose stage has the wrong type, and a
    // valid table that lists only stage 9. The screen must open with an empty reward map each
    // time.
    for (const char* file : {static_cast<const char*>(nullptr), "[{\"Gates_Day\": true}]",
                             "[{\"Gates_Day\": 9, \"Gates_Glod\": 10}]"}) {
        EndFixture battle(file);
        if (file == nullptr) {
            // Without the game's own table either.
            std::vector<std::string> paths;
            for (const std::string& path : eng::FileUtils::getInstance()->getSearchPaths()) {
                if (path.find("gameData") == std::string::npos) paths.push_back(path);
            }
            // With the gameData folders gone from the search paths, the lookup cannot fall back on
            // the table shipped with the game.
            eng::FileUtils::getInstance()->setSearchPaths(paths);
        }
        // Cleared right before the win, so that the log lines checked below can only come from
        // opening the screen.
        battle.harness.clearLog();
        battle.win();
        auto* win = dynamic_cast<WinLayer*>(battle.scene->getChildByName("gameOver"));
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->getRewards().empty());
        if (file == nullptr) {
            EXPECT_TRUE(battle.harness.hasLogLine("copyReward.json: missing"));
        } else if (std::string(file).find("true") != std::string::npos) {
            // The third table is well formed and merely lacks the stage, so no log line is
            // expected of it and neither branch applies.
            EXPECT_TRUE(battle.harness.hasLogLine("copyReward.json: element 0"));
        }
    }
}

TEST(WinLayer, LightsTheStarsItWasGivenAndWritesTheScore) {
    EndFixture battle;
    for (int stars = 0; stars <= 3; ++stars) {
        WinLayer* win = WinLayer::create(stars, 1234.4f);
        ASSERT_NE(win, nullptr);
        // This screen is added to no scene, so the reference keeps it alive while its nodes are
        // examined.
        eng::RefPtr<WinLayer> keep(win);
        for (int i = 1; i <= 3; ++i) {
            eng::Node* star =
                ScreenAdaptation::seekNodeByName(win, "lightStar_" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            // Stars light from the first upwards: with 2 given, stars 1 and 2 show and star 3
            // stays dark.
            EXPECT_EQ(star->isVisible(), i <= stars) << stars << " stars, star " << i;
        }
        auto* score =
            dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(win, "score"));
        ASSERT_NE(score, nullptr);
        // The score is written as a whole number, so 1234.4 appears as 1234.
        EXPECT_EQ(score->getString(), "1234");
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(win, "again")->isVisible());
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(win, "TittleFailure")->isVisible());
    }
}

TEST(WinLayer, NextGoesToTheMapAndMinusThreeAfterALevelUp) {
    for (const bool levelUp : {false, true}) {
        EndFixture battle;
        UserDataManager::setUserCopyStar(1, 1);
        // So much experience is stored that the win must raise the level, which changes the value
        // handed to the menu from 0 to -3.
        if (levelUp) UserDataManager::setUserNowExp(1000000);
        battle.win();
        battle.seconds(1.0f);
        EXPECT_EQ(battle.scene->isLevelUp(), levelUp);
        // The press replaces the battle scene with the menu, so the observer is detached before it
        // and the fixture's pointer is cleared at the end of the round.
        battle.scene->setBattleObserver(nullptr);
        battle.click(battle.scene->getChildByName("gameOver"), "next");
        battle.harness.step();
        auto* menu = dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getLayerMode(), layerMode_SelectMap);
        EXPECT_EQ(menu->getValue(), levelUp ? -3 : 0);
        battle.scene = nullptr;
    }
}

// Follows the button through its states: pressed offline it shows a tip and pays nothing, pressed
// online it requests an advertisement, and only the callback pays the diamond. After that the
// screen is spent, for presses and notifications alike.
TEST(WinLayer, TheExtraDiamondIsPaidOncePerScreen) {
    EndFixture battle;
    VersionConfig::getInstance()->setNeedOpenAds(true);
    setOnline(false);
    battle.win();
    battle.seconds(1.0f);
    eng::Node* win = battle.scene->getChildByName("gameOver");
    ASSERT_TRUE(ScreenAdaptation::seekNodeByName(win, "sharedOrRelive")->isVisible());
    battle.click(win, "sharedOrRelive");
    bool offline = false;
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* tip = dynamic_cast<TipsMessage*>(child)) offline = tip->getId() == 10035;
    }
    EXPECT_TRUE(offline);
    setOnline(true);
    const int diamonds = UserDataManager::getUserDiamond();
    battle.click(win, "sharedOrRelive");
    EXPECT_TRUE(C_To_Java::isAdsRequested(C_To_Java::GoogleAdsReward_Diamond));
    // The diamond arrives with this callback and not with the press, which is why the balance was
    // read just before the press.
    GoogleAdsCallback(C_To_Java::GoogleAdsReward_Diamond, 1);
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds + 1);
    // After the reward, a press asks for nothing and another notification pays nothing.
    battle.click(win, "sharedOrRelive");
    EXPECT_FALSE(C_To_Java::isAdsRequested(C_To_Java::GoogleAdsReward_Diamond));
    // Posted directly, without an advertisement, to show that the screen itself remembers that it
    // has paid.
    eng::NotificationCenter::getInstance()->postNotification("AdGetDiamond");
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds + 1);
}

TEST(WinLayer, WithoutAdvertisementsNextIsCentred) {
    EndFixture battle;
    VersionConfig::getInstance()->setNeedOpenAds(false);
    battle.win();
    eng::Node* win = battle.scene->getChildByName("gameOver");
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(win, "sharedOrRelive")->isVisible());
    eng::Node* next = ScreenAdaptation::seekNodeByName(win, "next");
    // The position is relative to the parent, so the centre is half of the parent's width and not
    // of the screen's.
    EXPECT_FLOAT_EQ(next->getPositionX(), 0.5f * next->getParent()->getContentSize().width);
}

}  // namespace
