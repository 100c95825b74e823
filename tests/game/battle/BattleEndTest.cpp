// The battle's intro, pause, help and closing screens, over small one-wave stages and a small
// "copyReward.json".
#include "BattleFixture.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/app/TipsMessage.h"
#include "game/battle/CopyStar.h"
#include "game/battle/GameHelp.h"
#include "game/battle/GamePause.h"
#include "game/battle/GameRelive.h"
#include "game/battle/LoseLayer.h"
#include "game/battle/OnOver.h"
#include "game/battle/ReadyGo.h"
#include "game/battle/WinLayer.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/host/MobClickCpp.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/RewardView.h"
#include "game/screens/ShopLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// Stage 1 pays everything; stage 2 has no gold; stage 3 gives an out-of-range fairy.
const char* const kRewards = R"([
 {"Gates_Day": 1, "Gates_Exp": 5, "Gates_Glod": 120, "Gates_Diamond": 3, "Gates_Energy": 1,
  "Gates_Refresh": 2, "Gates_Mushroom": 1, "Gates_Action": 4, "Gates_Fairy": 100002},
 {"Gates_Day": 1, "Gates_Exp": 9, "Gates_Glod": 999},
 {"Gates_Day": 2, "Gates_Exp": 5, "Gates_Glod": 0, "Gates_Diamond": 2},
 {"Gates_Day": 3, "Gates_Fairy": 200001}
])";

// A battle of stage 1 with the reward fixture first on the search paths (or none at all).
struct EndFixture : BattleFixture {
    // The base builds and runs the battle before the reward folder exists, which works because the
    // table is read when the closing screen is made. Passing nullptr leaves the folder without a
    // table, and `mineral` and `waves` go straight to BattleFixture.
    explicit EndFixture(const char* rewards = kRewards, bool mineral = false,
                        const std::string& waves = oneMonster())
        : BattleFixture(waves, "cycle=\"0\"", 3, mineral) {
        const std::string dir = eng::FileUtils::getInstance()->getWritablePath() + "rewards/";
        std::filesystem::create_directories(dir);
        // Removed before the optional write, so that a fixture made with nullptr can't pick up a
        // table that an earlier one left in the same writable folder.
        std::filesystem::remove(dir + WinLayer::kRewardFile);
        if (rewards != nullptr) {
            eng::FileUtils::getInstance()->writeStringToFile(rewards, dir + WinLayer::kRewardFile);
        }
        // The true puts this folder ahead of the ones already searched, so its table hides the
        // game's own. With no file here the lookup goes on to the other paths, which is why the
        // test without a table also has to drop the gameData folders.
        eng::FileUtils::getInstance()->addSearchPath(dir, true);
        // The event list is static and outlives a battle. Without this, bonusCodes() would also
        // return the codes of earlier fixtures.
        umeng::MobClickCpp::clearEvents();
    }

    // Waits for a monster first so that killAll() has something to kill, then runs until the scene
    // has dealt with the end. A failed ASSERT here leaves only this helper and not the test, so
    // callers still check that "gameOver" exists. It doesn't wait for the screen to pop in: a test
    // that clicks a button steps another second itself.
    void win() {
        ASSERT_NE(monsterOnScreen(), nullptr);
        killAll();
        ASSERT_TRUE(until([&] { return scene->isEndHandled(); }, 10.0f));
    }
    // The monster layer appears once the intro is over, so waiting for it makes sure the fight is
    // under way before the wall falls. The 50000 damage is far more than the wall holds. Unlike
    // win(), this leaves the screen ready to click.
    void lose() {
        ASSERT_TRUE(until([&] { return scene->getMonsterLayer() != nullptr; }, 5.0f));
        scene->getWallLayer()->beAttacked(50000, 0, true, false);
        ASSERT_TRUE(until([&] { return scene->isEndHandled(); }, 10.0f));
        seconds(1.0f);  // the pop-in
    }
    // Clicks the named widget under root at its centre.
    void click(eng::Node* root, const std::string& name) {
        // Half the content size is the centre in the node's own space, and convertToWorldSpace
        // turns it into a screen point whatever the anchor, scale or parents. The point is worked
        // out once, so a widget that is still moving can be missed; let pop-ins finish first. The
        // step afterwards lets the press take effect.
        eng::Node* node = ScreenAdaptation::seekNodeByName(root, name);
        ASSERT_NE(node, nullptr) << name;
        const eng::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace({0.5f * size.width, 0.5f * size.height}));
        harness.step();
    }
    // The texts of the "bonus" events in the order they were reported. Callers compare whole
    // vectors, so a change in the order of the codes fails them as much as a wrong code does.
    std::vector<std::string> bonusCodes() const {
        std::vector<std::string> codes;
        for (const auto& event : umeng::MobClickCpp::getEvents()) {
            if (event.name == "bonus") codes.push_back(event.text);
        }
        return codes;
    }
    // Matches the exact file name among sound effects, so music doesn't count. The log keeps
    // growing until clearEvents(), so a test that wants the sound of one press has to clear it
    // just before that press.
    bool played(const std::string& file) const {
        for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
            if (event.kind == eng::AudioEngine::EventKind::EFFECT_PLAY && event.file == file) {
                return true;
            }
        }
        return false;
    }
};

// Registers the host's answers for the two Java methods by their JNI signatures: "()Z" takes
// nothing and gives a boolean, "(I)V" takes an int and gives nothing. `online` is captured by
// value because the answer is asked for after this function returns. A second call changes the
// answer in the middle of a test.
void setOnline(bool online) {
    HostRegistry::getInstance()->registerMethod(
        C_To_Java::kMainActivity, "isNetworkConnected", "()Z",
        [online](int) { return HostRegistry::Result(online); });
    HostRegistry::getInstance()->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                                                [](int) { return HostRegistry::Result(); });
}

// Compares frame pointers, which works because the cache hands out one shared object per name. A
// null node or one that isn't a sprite gives false. The null check on the sprite's own frame keeps
// a sprite without a picture from matching a name for which the cache has nothing.
bool showsFrame(eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    return sprite != nullptr && sprite->getSpriteFrame() != nullptr &&
           sprite->getSpriteFrame() ==
               eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

// --- The reward rules -------------------------------------------------------------------

struct RewardCase {
    const char* name;
    int copyId;
    bool first;
    bool stageOneWon;
    bool mineral;
    bool fairyOwned;
    // Reward type to amount, except that type 7 holds the fairy's id. The maps are compared whole,
    // so a reward that isn't paid must have no entry at all; an entry of 0 would fail.
    std::map<int, int> rewards;
};

class RewardRules : public ::testing::TestWithParam<RewardCase> {};

// Runs the parser and the rule without a battle. A true result from the parser means that the text
// is well formed; whether the stage has a row is told by `found`, so both are checked before the
// record is used.
TEST_P(RewardRules, PayWhatTheStageAndTheRecordAllow) {
    const RewardCase& c = GetParam();
    CopyRewardRecord record;
    bool found = false;
    std::string reason;
    ASSERT_TRUE(WinLayer::parseCopyReward(kRewards, c.copyId, record, found, reason)) << reason;
    ASSERT_TRUE(found);
    EXPECT_EQ(WinLayer::rewardsFor(record, c.first, c.stageOneWon, c.mineral, c.fairyOwned, 5),
              c.rewards)
        << c.name;
}

// Gold shows how the inputs combine: stage 1's record says 120, a first clear with stage 1 not yet
// won pays 1000 instead, and stage 2's record of 0 stays unpaid even then. For stage 3 the id
// 200001 is out of range and its row names no experience, so the map is empty although 5 is passed
// as in the other cases.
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
        RewardCase{"a fairy outside 100001..100016 is skipped", 3, true, true, false, false, {}}));

TEST(WinLayer, ReadsTheFirstRowOfTheStageAndRefusesMalformedFiles) {
    CopyRewardRecord record;
    bool found = false;
    std::string reason;
    ASSERT_TRUE(WinLayer::parseCopyReward(kRewards, 1, record, found, reason));
    // Two rows carry day 1, with 120 and 999 gold. Reading 120 shows that the search stops at the
    // first of them.
    EXPECT_EQ(record.gold, 120);
    EXPECT_TRUE(WinLayer::parseCopyReward(kRewards, 7, record, found, reason));
    // `found` was left true by the call above, so the parser has to reset it itself when no row
    // fits. A stage without a row is not an error: the call still returns true.
    EXPECT_FALSE(found);
    // In turn: cut-off text, an object where the array belongs, an element that isn't an object, a
    // string for a number, and a fraction for a whole number. Each must be refused with a reason,
    // since the victory screen logs what was wrong.
    for (const char* bad : {"{", "{}", "[1]", "[{\"Gates_Day\": \"1\"}]",
                            "[{\"Gates_Day\": 1, \"Gates_Glod\": 1.5}]"}) {
        EXPECT_FALSE(WinLayer::parseCopyReward(bad, 1, record, found, reason)) << bad;
        EXPECT_FALSE(reason.empty()) << bad;
    }
}

// --- The victory screen -----------------------------------------------------------------

TEST(WinLayer, FirstClearCreditsEveryRewardAndReportsItsCode) {
    EndFixture battle;
    // Gold, diamonds and energy are checked as differences from these values, so the test doesn't
    // depend on what a new player starts with. The item counts further down are absolute and do
    // need a player who owns none.
    const int gold = UserDataManager::getUserGold();
    const int diamonds = UserDataManager::getUserDiamond();
    const int energy = UserDataManager::getUserPowerValue();
    battle.win();
    // Victory and defeat both add their screen under the name "gameOver". The cast is what tells
    // them apart: it gives null if the battle was lost.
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
    // Eight rewards give six codes, so two of them are not reported under a code of their own. The
    // replay test, which pays experience and gold alone, gets just "208".
    EXPECT_EQ(battle.bonusCodes(),
              (std::vector<std::string>{"208", "207", "210", "211", "212", "209"}));
    // The experience shown is what the win adds to the level progress.
    EXPECT_EQ(win->getRewards().at(rewardType_Exp), GameScene::kWinExperience);
    // Icons in a centred row at y 195, 84 units high, 10 apart.
    std::vector<eng::Node*> icons;
    for (eng::Node* child : win->getChildren()) {
        // rfind with position 0 looks at the start of the name only, so this is a prefix test that
        // doesn't search the rest.
        if (child->getName().rfind("reward_", 0) == 0) icons.push_back(child);
    }
    ASSERT_EQ(icons.size(), 8u);
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    const eng::Rect first = icons.front()->getBoundingBox();
    const eng::Rect last = icons.back()->getBoundingBox();
    // A row is centred when its left margin equals its right one, so the left edge plus the right
    // edge gives the visible width. On a width of 640, for example, a row from 20 to 620 adds up
    // to 640. This relies on the icons being added from left to right.
    EXPECT_NEAR(first.getMinX() + last.getMaxX(), visibleWidth, 0.5f);
    EXPECT_NEAR(icons[1]->getBoundingBox().getMinX() - first.getMaxX(), 10.0f, 0.01f);
    EXPECT_NEAR(first.size.height, 84.0f, 0.01f);
    EXPECT_FLOAT_EQ(icons.front()->getPositionY(), 195.0f);
}

TEST(WinLayer, ASecondWinPaysExperienceAndGoldOnly) {
    EndFixture battle;
    // Stars on record before the fight make this win a replay. They also count stage 1 as won, so
    // the gold is the record's 120 and not the 1000 of a first clear.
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
    // Same kRewards row as on a normal stage, but every code differs, so the mineral flag picks
    // the set of codes. It also holds back the fairy, as the next check shows.
    EXPECT_EQ(battle.bonusCodes(),
              (std::vector<std::string>{"202", "201", "204", "205", "206", "203"}));
    EXPECT_FALSE(UserDataManager::getUserHadFairy(100002));
}

TEST(WinLayer, WithoutARewardFileTheScreenStillOpens) {
    // No file, a row with a wrong type, and a sound table without a row for stage 1. The cast
    // gives all three elements one type, without which the list's type could not be deduced. The
    // last case logs nothing that is checked here, because it is not an error.
    for (const char* file : {static_cast<const char*>(nullptr), "[{\"Gates_Day\": true}]",
                             "[{\"Gates_Day\": 9, \"Gates_Glod\": 10}]"}) {
        EndFixture battle(file);
        if (file == nullptr) {
            // Without the game's own table either.
            std::vector<std::string> paths;
            for (const std::string& path : eng::FileUtils::getInstance()->getSearchPaths()) {
                // Only the gameData folders go; the others stay because the victory screen still
                // has to load its layout and pictures from them.
                if (path.find("gameData") == std::string::npos) paths.push_back(path);
            }
            eng::FileUtils::getInstance()->setSearchPaths(paths);
        }
        battle.harness.clearLog();
        battle.win();
        auto* win = dynamic_cast<WinLayer*>(battle.scene->getChildByName("gameOver"));
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->getRewards().empty());
        if (file == nullptr) {
            EXPECT_TRUE(battle.harness.hasLogLine("copyReward.json: missing"));
        } else if (std::string(file).find("true") != std::string::npos) {
            EXPECT_TRUE(battle.harness.hasLogLine("copyReward.json: element 0"));
        }
    }
}

TEST(WinLayer, LightsTheStarsItWasGivenAndWritesTheScore) {
    EndFixture battle;
    for (int stars = 0; stars <= 3; ++stars) {
        WinLayer* win = WinLayer::create(stars, 1234.4f);
        ASSERT_NE(win, nullptr);
        // The screen is never added to a scene, so this reference is what keeps it alive while its
        // nodes are looked at.
        eng::RefPtr<WinLayer> keep(win);
        for (int i = 1; i <= 3; ++i) {
            eng::Node* star =
                ScreenAdaptation::seekNodeByName(win, "lightStar_" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->isVisible(), i <= stars) << stars << " stars, star " << i;
        }
        auto* score =
            dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(win, "score"));
        ASSERT_NE(score, nullptr);
        // The score is shown without decimals. 1234.4 gives "1234" whether it is cut or rounded,
        // so the test doesn't settle which of the two is done.
        EXPECT_EQ(score->getString(), "1234");
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(win, "again")->isVisible());
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(win, "TittleFailure")->isVisible());
    }
}

TEST(WinLayer, NextGoesToTheMapAndMinusThreeAfterALevelUp) {
    for (const bool levelUp : {false, true}) {
        EndFixture battle;
        UserDataManager::setUserCopyStar(1, 1);
        if (levelUp) UserDataManager::setUserNowExp(1000000);
        battle.win();
        battle.seconds(1.0f);
        EXPECT_EQ(battle.scene->isLevelUp(), levelUp);
        // The press below makes another scene the running one, and the battle may be freed with
        // the change. The observer is taken off while the scene surely exists, and `scene` is set
        // to null at the end so that the fixture isn't left with a dangling pointer.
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

TEST(WinLayer, TheExtraDiamondIsPaidOncePerScreen) {
    EndFixture battle;
    VersionConfig::getInstance()->setNeedOpenAds(true);
    // The first press is made offline and must bring up tip 10035. The tip is added to the running
    // scene and not to the victory screen, so that is where the loop looks.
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
    // Plays the host's part and reports the advertisement as watched. The diamond is paid here and
    // not at the press, which only asks for the advertisement.
    GoogleAdsCallback(C_To_Java::GoogleAdsReward_Diamond, 1);
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds + 1);
    // After the reward, a press asks for nothing and another notification pays nothing.
    battle.click(win, "sharedOrRelive");
    EXPECT_FALSE(C_To_Java::isAdsRequested(C_To_Java::GoogleAdsReward_Diamond));
    // Posted directly, past the button and the host, to show that the limit of one diamond holds
    // where the payment is made and not just at the button.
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
    EXPECT_FLOAT_EQ(next->getPositionX(), 0.5f * next->getParent()->getContentSize().width);
}

// Two waves: after a revival clears the field, the second one is still to come.
std::string twoWaves() {
    return waveTables({"1:0:0:1", "2:30:0:1"});
}

// --- Defeat and revival -----------------------------------------------------------------

struct ReviveCase {
    const char* name;
    int freeRevives;
    int diamonds;
    bool revives;
    int freeAfter;
    int diamondsAfter;
};

class Revival : public ::testing::TestWithParam<ReviveCase> {};

TEST_P(Revival, FreeFirstThenTenDiamondsElseThePrompt) {
    const ReviveCase& c = GetParam();
    EndFixture battle(kRewards, false, twoWaves());
    // Both setters add their argument to the stored value, so the wanted value less the current
    // one is passed. With 3 free revivals held and 1 wanted, that is -2. Passing the target itself
    // would be right only for a player who has none.
    UserDataManager::setUserFreeRelive(c.freeRevives - UserDataManager::getUserFreeRelive());
    UserDataManager::setUserDiamond(c.diamonds - UserDataManager::getUserDiamond(), false);
    battle.lose();
    auto* lose = dynamic_cast<LoseLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(lose, nullptr);
    // A free revival is offered whenever one is left, even to a player who could pay. In the first
    // case the 50 diamonds therefore stay untouched, while in the second 12 drop to 2.
    EXPECT_STREQ(lose->getReviveKind(), c.freeRevives > 0 ? "free" : "diamonds");
    battle.click(lose, "sharedOrRelive");
    EXPECT_EQ(UserDataManager::getUserFreeRelive(), c.freeAfter) << c.name;
    EXPECT_EQ(UserDataManager::getUserDiamond(), c.diamondsAfter) << c.name;
    // With 9 diamonds nothing is taken. The prompt opens on the running scene and the defeat
    // screen stays behind it, so the player can still choose; the rest of the test is about a
    // revival that did happen.
    if (!c.revives) {
        bool found = false;
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* hint = dynamic_cast<HintWindow*>(child)) {
                found = hint->getKind() == HintWindow::CountDownType_NoDiamond;
            }
        }
        EXPECT_TRUE(found) << c.name;
        EXPECT_NE(battle.scene->getChildByName("gameOver"), nullptr);
        EXPECT_FALSE(battle.scene->isRelived());
        return;
    }
    // The battle stays stopped while the revival plays, then runs as after a free one.
    EXPECT_EQ(battle.scene->getChildByName("gameOver"), nullptr);
    EXPECT_TRUE(battle.scene->isGameScenePaused()) << c.name;
    ASSERT_NE(battle.scene->getChildByName("GameRelive"), nullptr);
    // The revival comes 3.35 s after its layer is added. The layer must still be there after 3.3 s
    // and be gone 0.1 s later, so the two steps close in on that moment from both sides.
    battle.harness.stepSeconds(3.3f, 0.05f);
    EXPECT_NE(battle.scene->getChildByName("GameRelive"), nullptr);
    battle.harness.stepSeconds(0.1f, 0.05f);
    EXPECT_EQ(battle.scene->getChildByName("GameRelive"), nullptr);
    EXPECT_TRUE(battle.scene->isRelived());
    EXPECT_FALSE(battle.scene->isGameScenePaused());
    EXPECT_FALSE(battle.scene->getPlayerBoard()->isPaused());
    EXPECT_FALSE(battle.scene->getSkillLayer()->isPaused());
    // The wall comes back filled to its recovery cap, which is the limit to compare with here.
    EXPECT_EQ(battle.scene->getWallLayer()->getHp(),
              battle.scene->getWallLayer()->getRecoveryCap());
    // The board plays again: three in a row settle and score.
    const float score = battle.scene->getScore();
    // The flags above could be right while the board is still stuck, so a real match is played
    // out. Three seconds are enough for it to settle and score.
    battle.scene->getPlayerBoard()->quickCombo(1);
    battle.seconds(3.0f);
    EXPECT_GT(battle.scene->getScore(), score) << c.name;
    EXPECT_TRUE(battle.played("revive.mp3"));
}

INSTANTIATE_TEST_SUITE_P(LoseLayer, Revival,
                         ::testing::Values(ReviveCase{"a free revival first", 1, 50, true, 0, 50},
                                           ReviveCase{"then ten diamonds", 0, 12, true, 0, 2},
                                           ReviveCase{"too few diamonds: the prompt", 0, 9, false,
                                                      0, 9}));

TEST(LoseLayer, ASecondDefeatIsNotRevivedAgain) {
    EndFixture battle(kRewards, false, twoWaves());
    // Two free revivals, so that one is left after the first defeat. The second press is then
    // refused because the battle was already revived once, and not because the player can't pay:
    // the count stays at 1 and the diamonds don't change.
    UserDataManager::setUserFreeRelive(2 - UserDataManager::getUserFreeRelive());
    battle.lose();
    battle.click(battle.scene->getChildByName("gameOver"), "sharedOrRelive");
    battle.harness.stepSeconds(3.5f, 0.05f);
    ASSERT_TRUE(battle.scene->isRelived());
    battle.lose();
    auto* lose = dynamic_cast<LoseLayer*>(battle.scene->getChildByName("gameOver"));
    ASSERT_NE(lose, nullptr);
    const int diamonds = UserDataManager::getUserDiamond();
    battle.click(lose, "sharedOrRelive");
    EXPECT_EQ(UserDataManager::getUserFreeRelive(), 1);
    EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds);
    // The same layer as before the press, so the refusal neither closes the defeat screen nor
    // builds a new one.
    EXPECT_EQ(battle.scene->getChildByName("gameOver"), lose);
    bool toast = false;
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* tip = dynamic_cast<TipsMessage*>(child)) toast = tip->getId() == 10034;
    }
    EXPECT_TRUE(toast);
}

TEST(LoseLayer, ShowsTheFailureStateAndAgainGoesToTheMap) {
    EndFixture battle;
    battle.lose();
    eng::Node* lose = battle.scene->getChildByName("gameOver");
    for (const char* hidden : {"lightStar_1", "lightStar_2", "lightStar_3", "TittleSuccess",
                               "Success_Spirit_01", "Success_Spirit_02", "next"}) {
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(lose, hidden)->isVisible()) << hidden;
    }
    const float centre = 0.5f * eng::Director::getInstance()->getVisibleSize().width;
    eng::Node* props = lose->getChildByName("buyprops");
    eng::Node* wizard = lose->getChildByName("wizardupgrade");
    ASSERT_NE(props, nullptr);
    ASSERT_NE(wizard, nullptr);
    // The two buttons stand on either side of the middle with a gap of 15. On a width of 640 the
    // left one ends at 312.5 and the right one starts at 327.5.
    EXPECT_FLOAT_EQ(props->getBoundingBox().getMaxX(), centre - 7.5f);
    EXPECT_FLOAT_EQ(wizard->getBoundingBox().getMinX(), centre + 7.5f);
    battle.scene->setBattleObserver(nullptr);
    battle.click(lose, "again");
    battle.harness.step();
    auto* menu = dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayerMode(), layerMode_SelectMap);
    battle.scene = nullptr;
}

TEST(GameRelive, RestartsTheClockOnlyOnStoryStagesThatDoNotRepeat) {
    for (const char* cycle : {"0", "1"}) {
        BattleFixture battle(waveTables({"1:0:0:1", "2:100:0:1"}),
                             std::string("cycle=\"") + cycle + "\"");
        ASSERT_TRUE(battle.until([&] { return battle.scene->getMonsterLayer() != nullptr; }));
        // Lets the clock leave 0. Otherwise a clock that was reset and one that was kept would
        // look the same, which is also why it is asserted to be above 0 further down.
        battle.seconds(3.0f);
        battle.scene->getWallLayer()->beAttacked(50000, 0, true, false);
        ASSERT_TRUE(battle.until([&] { return battle.scene->isEndHandled(); }, 10.0f));
        const int clock = battle.scene->getGameTime();
        ASSERT_GT(clock, 0);
        battle.scene->setGameScenePause();
        // Called directly, without the revival layer and its 3.35 s, so that no time passes
        // between reading the clock and comparing it.
        battle.scene->gameRelive();
        // The cast to std::string matters: comparing a const char* with "0" would compare
        // addresses.
        EXPECT_EQ(battle.scene->getGameTime(), std::string(cycle) == "0" ? 0 : clock) << cycle;
    }
}

TEST(GameRelive, WinksAtOnePointSixAndRevivesAtThreePointThreeFive) {
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.scene->setGameScenePause();
    GameRelive* relive = GameRelive::create();
    ASSERT_NE(relive, nullptr);
    battle.scene->addChild(relive, 15);
    EXPECT_TRUE(battle.played("revive.mp3"));
    ASSERT_NE(relive->getChildByName("king"), nullptr);
    eng::Node* fairy = relive->getChildByName("banner")->getChildByName("fairy");
    // The steps add up to 1.55, 1.65, 3.25 and 3.4 s. The fairy is still at the first and has an
    // action at the second, around 1.6; the battle is not revived at the third and is at the
    // fourth, around 3.35.
    battle.harness.stepSeconds(1.55f, 0.05f);
    EXPECT_EQ(fairy->getNumberOfRunningActions(), 0u);
    battle.harness.stepSeconds(0.1f, 0.05f);
    EXPECT_EQ(fairy->getNumberOfRunningActions(), 1u);
    battle.harness.stepSeconds(1.6f, 0.05f);
    EXPECT_FALSE(battle.scene->isRelived());
    battle.harness.stepSeconds(0.15f, 0.05f);
    EXPECT_TRUE(battle.scene->isRelived());
    EXPECT_EQ(battle.scene->getChildByName("GameRelive"), nullptr);
}

// --- Closing screens without rewards ----------------------------------------------------

struct EndlessCase {
    const char* name;
    int best;
    bool newBest;
};

class EndlessScreen : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessScreen, ANewBestOnlyAboveTheStoredOne) {
    const EndlessCase& c = GetParam();
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    // Earns the score through a real report of three blue gems, since the closing screen takes it
    // from the running battle. The 50 is asserted because the three cases are chosen around it.
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    const int score = static_cast<int>(battle.scene->getScore());
    ASSERT_EQ(score, 50);
    // Set before the screen is made, because making it compares the score with the stored best and
    // overwrites that best when it is beaten.
    UserDataManager::setUserInfiniteScore(c.best);
    battle.harness.clearLog();
    eng::RefPtr<OnOver> over(OnOver::create(overView_DarkCave, false));
    ASSERT_TRUE(over);
    for (const char* name : {"newScore", "rankUp", "rankUpBg"}) {
        EXPECT_EQ(ScreenAdaptation::seekNodeByName(over.get(), name)->isVisible(), c.newBest)
            << c.name << " " << name;
    }
    auto text = [&](const char* name) {
        return dynamic_cast<eng::ui::TextBMFont*>(
                   ScreenAdaptation::seekNodeByName(over.get(), name))
            ->getString();
    };
    // The old best is shown even when it has just been beaten. With 20 stored and 50 scored, the
    // screen says 20, 50 and a gain of 30, while the stored value is already 50. A score equal to
    // the best changes nothing.
    EXPECT_EQ(text("maxScore"), std::to_string(c.best));
    EXPECT_EQ(text("score"), "50");
    EXPECT_EQ(UserDataManager::getUserInfiniteScore(), c.newBest ? 50 : c.best);
    EXPECT_EQ(battle.harness.hasLogLine("endless score 50"), c.newBest) << c.name;
    if (c.newBest) {
        EXPECT_EQ(text("rankUp"), std::to_string(50 - c.best));
    }
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(over.get(), "goldMiner")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(OnOver, EndlessScreen,
                         ::testing::Values(EndlessCase{"a new best", 20, true},
                                           EndlessCase{"equal to the best", 50, false},
                                           EndlessCase{"below the best", 80, false}));

TEST(OnOver, GoldMinerReportsItsTakeAndCountsTheRun) {
    EndFixture battle;
    // The result is static and has to be set before create(), which reads it. It is put back to 0
    // at the end so that later tests don't inherit it.
    OnOver::setGoldMinerResult(300, 0);
    eng::RefPtr<OnOver> over(OnOver::create(overView_GoldMiner, false));
    ASSERT_TRUE(over);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(over.get(), "goldMiner")->isVisible());
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("finishGoldeMine", false));
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("KingOfGoldMine", 0), 1);
    EXPECT_EQ(battle.bonusCodes(), std::vector<std::string>{"502"});
    OnOver::setGoldMinerResult(0, 0);
}

TEST(OnOver, ArenaDefeatSwapsThePicturesAndMovesTheTitle) {
    EndFixture battle;
    UserXmlEncryption::setUserDataIntegerForKey("challengeRank", 7);
    UserDataManager::setUserBestArenaRank(3);
    UserDataManager::setUserArenaRank(12);
    for (const bool won : {true, false}) {
        eng::RefPtr<OnOver> over(OnOver::create(overView_Arena, won));
        ASSERT_TRUE(over);
        eng::Node* panel = ScreenAdaptation::seekNodeByName(over.get(), "arena");
        // The panel and the title inside it are both named "arena". The search from the root gives
        // the panel, so the title has to be fetched as the panel's direct child.
        eng::Node* title = panel->getChildByName("arena");
        const eng::Vec2 src = title->getChildByName("src")->getPosition();
        EXPECT_FLOAT_EQ(src.x, won ? 180.0f : 55.0f);
        EXPECT_FLOAT_EQ(src.y, won ? 45.0f : -5.0f);
        auto text = [&](const char* name) {
            return dynamic_cast<eng::ui::TextBMFont*>(
                       ScreenAdaptation::seekNodeByName(over.get(), name))
                ->getString();
        };
        EXPECT_EQ(text("bestRank"), "3");
        // After a win the rank shown is the challenged one, 7; after a defeat it is the player's
        // own, 12. The win is made first, and the 12 that follows shows that making its screen
        // didn't store the 7 as the player's rank.
        EXPECT_EQ(text("nowRank"), won ? "7" : "12");
    }
}

// --- Intro, pause and help --------------------------------------------------------------

TEST(ReadyGo, ShowsReadyThenGoAndLeavesAfterOnePointTwo) {
    EndFixture battle;
    // Held here: the intro removes itself at the end.
    eng::RefPtr<ReadyGo> intro(ReadyGo::create());
    ASSERT_TRUE(intro);
    battle.scene->addChild(intro.get(), 30);
    EXPECT_TRUE(battle.played("ready.mp3"));
    auto* go = intro->getChildByName("go");
    auto* ready = intro->getChildByName("ready");
    ASSERT_NE(go, nullptr);
    ASSERT_NE(ready, nullptr);
    // The steps add up to 0.65, 0.75 and 1.25 s: "ready" has faded out before "go" appears, and
    // the intro has left its parent after 1.2 s.
    battle.harness.stepSeconds(0.65f, 0.05f);
    EXPECT_FALSE(go->isVisible());
    EXPECT_EQ(ready->getOpacity(), 0);
    battle.harness.stepSeconds(0.1f, 0.05f);
    EXPECT_TRUE(go->isVisible());
    battle.harness.stepSeconds(0.5f, 0.05f);
    EXPECT_EQ(intro->getParent(), nullptr);
}

TEST(GameScene, APauseDuringTheIntroHoldsTheMonstersBack) {
    EndFixture battle;
    // The fixture's scene is one frame old: its intro is still playing.
    battle.scene->setGameScenePause();
    // Much longer than the 1.2 s of the intro, so without the pause the monsters would be there by
    // now. One frame after the resume is enough to bring them, so the intro's time is not waited
    // out again.
    battle.seconds(3.0f);
    EXPECT_EQ(battle.scene->getMonsterLayer(), nullptr);
    battle.scene->setGameSceneResume();
    battle.harness.step();
    EXPECT_NE(battle.scene->getMonsterLayer(), nullptr);
}

struct PauseCase {
    const char* button;
    bool musicOn;
    const char* sound;
    bool resumed;
    bool toMenu;
};

class PauseButtons : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseButtons, DoWhatTheyAreNamedFor) {
    const PauseCase& c = GetParam();
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    UserXmlEncryption::setUserDataBoolForKey("bgmON", c.musicOn);
    battle.scene->setGameScenePause();
    GamePause* pause = GamePause::create(battle.scene);
    ASSERT_NE(pause, nullptr);
    battle.scene->addChild(pause, 21);
    battle.harness.step();
    // Cleared after the menu has opened, so that the sound and the music checked below can only
    // come from the press.
    eng::AudioEngine::getInstance()->clearEvents();
    battle.scene->setBattleObserver(nullptr);
    // "exit" replaces the battle scene, yet its paused state is read afterwards. This reference
    // keeps the scene alive until then. It is released before the fixture is destroyed, hence the
    // null pointer at the end when another scene is running.
    eng::RefPtr<GameScene> keep(battle.scene);
    battle.click(pause, c.button);
    battle.harness.step();
    EXPECT_TRUE(battle.played(c.sound)) << c.button;
    bool musicResumed = false;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        musicResumed |= event.kind == eng::AudioEngine::EventKind::MUSIC_RESUME;
    }
    // Help is left out because `musicOn` is the player's setting, not the expected result: help
    // leaves the battle paused. For the other buttons, leaving the menu resumes the music exactly
    // when the setting is on.
    if (std::string(c.button) != "help") {
        EXPECT_EQ(musicResumed, c.musicOn) << c.button;
    }
    EXPECT_EQ(!battle.scene->isGameScenePaused(), c.resumed) << c.button;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    EXPECT_EQ(dynamic_cast<MainScene*>(running) != nullptr, c.toMenu) << c.button;
    if (std::string(c.button) == "help") {
        bool shop = false;
        for (eng::Node* child : battle.scene->getChildren())
            shop |= dynamic_cast<ShopLayer*>(child) != nullptr;
        EXPECT_TRUE(shop);
    }
    if (running != battle.scene) battle.scene = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    GamePause, PauseButtons,
    ::testing::Values(PauseCase{"continue", true, "buttonClink.mp3", true, false},
                      PauseCase{"continue", false, "buttonClink.mp3", true, false},
                      PauseCase{"close", true, "switch_turnoff.mp3", true, false},
                      PauseCase{"help", true, "buttonClink.mp3", false, false},
                      PauseCase{"exit", false, "buttonClink.mp3", false, true}));

TEST(GamePause, AsItsOwnSceneItReturnsToTheSameBattle) {
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    // Here the pause menu is a scene of its own and takes the battle's place as the running scene.
    // The reference keeps the battle alive so that "continue" has the same one to return to.
    eng::RefPtr<GameScene> keep(battle.scene);
    battle.scene->setGameScenePause();
    const int clock = battle.scene->getGameTime();
    eng::Scene* pauseScene = GamePause::createScene(eng::Sprite::create(), battle.scene);
    ASSERT_NE(pauseScene, nullptr);
    battle.harness.runScene(pauseScene);
    battle.harness.step();
    battle.seconds(2.0f);
    battle.click(pauseScene, "continue");
    battle.harness.step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), battle.scene);
    EXPECT_FALSE(battle.scene->isGameScenePaused());
    battle.seconds(2.5f);
    // The clock counts whole seconds, so 2.5 s of play are sure to add at least 2. It also shows
    // that the clock runs again after the return and did not start over.
    EXPECT_GE(battle.scene->getGameTime(), clock + 2);
}

TEST(GameHelp, FivePagesAndTheClosingPictureAddedOnce) {
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.scene->setGameScenePause();
    GameHelp* help = GameHelp::create(battle.scene);
    ASSERT_NE(help, nullptr);
    battle.scene->addChild(help, 21);
    battle.seconds(1.0f);
    auto shows = [&](const char* name, const char* frame) {
        return showsFrame(ScreenAdaptation::seekNodeByName(help, name), frame);
    };
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(help->getPage(), page);
        char one[32], two[32], text[32];
        // Page p shows frames 2p - 1 and 2p: page 3, for example, has 05 and 06 with text 03. The
        // fifth page has no such pair and shows the closing picture instead.
        std::snprintf(one, sizeof one, "Help_Frame%02d.png", 2 * page - 1);
        std::snprintf(two, sizeof two, "Help_Frame%02d.png", 2 * page);
        std::snprintf(text, sizeof text, "Help_Text%02d.png", page);
        EXPECT_TRUE(shows("help_1", one)) << page;
        EXPECT_TRUE(shows("help_2", two)) << page;
        EXPECT_TRUE(shows("helpSrc", text)) << page;
        battle.click(help, "next");
    }
    EXPECT_EQ(help->getPage(), 5);
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(help, "help_1")->isVisible());
    // A press beyond the last page must change nothing. The count that follows makes sure that it
    // didn't add the closing picture a second time.
    battle.click(help, "next");
    EXPECT_EQ(help->getPage(), 5);
    int props = 0;
    for (eng::Node* child : help->getChildren()) props += child->getName() == "prop";
    EXPECT_EQ(props, 1);
    battle.click(help, "previous");
    EXPECT_EQ(help->getPage(), 4);
    EXPECT_EQ(help->getChildByName("prop"), nullptr);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(help, "help_1")->isVisible());
    // Starting from page 4, three presses reach page 1 and the other two must be ignored.
    for (int i = 0; i < 5; ++i) battle.click(help, "previous");
    EXPECT_EQ(help->getPage(), 1);
    battle.click(help, "close");
    EXPECT_TRUE(battle.played("switch_turnoff.mp3"));
    EXPECT_FALSE(battle.scene->isGameScenePaused());
}

TEST(CopyStar, LightsTheFirstStarsAndLaysThemOutInARow) {
    // The badge needs the engine and its pictures but no battle, so the lighter harness is used
    // and the search paths are added by hand.
    eng::EngineHarness harness;
    eng::FileUtils::getInstance()->addSearchPath(GEMWALL_TEST_ASSETS);
    eng::FileUtils::getInstance()->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui");
    for (unsigned stars = 0; stars <= 3; ++stars) {
        eng::RefPtr<CopyStar> badge(CopyStar::create(stars));
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->getStarNum(), stars);
        for (unsigned i = 0; i < 3; ++i) {
            auto* star =
                dynamic_cast<eng::Sprite*>(badge->getChildByName("star" + std::to_string(i + 1)));
            ASSERT_NE(star, nullptr);
            EXPECT_TRUE(showsFrame(star, i < stars ? "star01.png" : "star02.png"));
            // The stars stand side by side without a gap, starting at 15. With pictures 40 wide
            // they would be at 15, 55 and 95, lit or not, so both pictures need the same width for
            // an even row.
            EXPECT_FLOAT_EQ(star->getPositionX(), i * star->getContentSize().width + 15.0f);
            EXPECT_FLOAT_EQ(star->getPositionY(), -50.0f);
        }
    }
}

}  // namespace
