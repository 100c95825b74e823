/*
 * Checks the title layer: the daily refill of tickets, the player name drawn from randName.json,
 * the start button and the looping decorations. showTitle runs a menu in its title mode, and the
 * first launch performs the new-day check on the way, storing the day mark, the amounts and a
 * name. Later days are played by moving the test clock and calling isNewDay directly. The results
 * are read back from the user data store. Files, search paths and the random seed therefore have
 * to be in place before showTitle is called.
 */
#include "AppFixture.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/StartLayer.h"
#include "game/player/TimeDelta.h"
#include "game/player/UserXmlEncryption.h"

#include <cctype>  // std::isalnum for readable case names
#include <fstream>
#include "tests/support/CaseName.h"

namespace {

// A snapshot of the six daily amounts, so one comparison covers them all. Values are given by
// position, as in {2, 2, 2, 1, 0, 5}, so reordering the fields would silently change the meaning
// of each literal below.
struct Tickets {
    int endless, arena, goldmine, spins, revivals, boss;
    bool operator==(const Tickets&) const = default;
};

// Reads the current amounts from the store in exactly the field order of Tickets.
Tickets tickets() {
    return {UserDataManager::getUserEndlessNum(),  UserDataManager::getUserArenaNum(),
            UserDataManager::getUserGoldmineNum(), UserDataManager::getUserFreeTurntableNum(),
            UserDataManager::getUserFreeRelive(),  UserDataManager::getChallengeBossTimes()};
}

// Lets GoogleTest print the numbers when two snapshots differ.
std::ostream& operator<<(std::ostream& out, const Tickets& t) {
    return out << "{" << t.endless << "," << t.arena << "," << t.goldmine << "," << t.spins << ","
               << t.revivals << "," << t.boss << "}";
}

}  // namespace

class StartLayerTest : public AppFixture {
protected:
    // Returns the title layer of a freshly run menu, or null if there is none. The scene owns it,
    // so a caller that needs it after it has left the scene must retain it. The frame that is run
    // makes the menu the running scene.
    StartLayer* showTitle() {
        MainScene* menu = MainScene::create(layerMode_Start, 0);
        engine().runScene(menu);
        engine().step();
        for (eng::Node* child : menu->getChildren()) {
            if (auto* title = dynamic_cast<StartLayer*>(child)) return title;
        }
        return nullptr;
    }
};

TEST_F(StartLayerTest, FirstLaunchGivesTheDailyAmountsAndAName) {
    // The flag is static and would carry over from an earlier launch, so the case insists on a
    // clean start before it expects the launch to set it.
    ASSERT_FALSE(StartLayer::m_bIsNewDay);
    ASSERT_NE(showTitle(), nullptr);
    EXPECT_TRUE(StartLayer::m_bIsNewDay);
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastZeroTime", 0), base::zeroTime(0));
    // The plain amounts without any VIP bonus; later cases measure against the same numbers.
    EXPECT_EQ(tickets(), (Tickets{2, 2, 2, 1, 0, 5}));
    EXPECT_FALSE(UserDataManager::getUserName().empty());
    EXPECT_TRUE(UserDataManager::getUserHadFairy(100013));
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("rewardNumber", 0), 10);
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("Task_Time_Began", 0), kNow);
}

TEST_F(StartLayerTest, SameDayChangesNothingAndANewDayDropsLeftovers) {
    StartLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    std::string name = UserDataManager::getUserName();
    // One leftover below the daily amount and one above it. The refill has to set and not add:
    // adding 2 would give 1 and 7, where 2 and 2 are expected.
    UserDataManager::setUserEndlessNum(-1);
    UserDataManager::setUserArenaNum(5);
    // Read back from the store instead of written out, so the same-day check compares against
    // whatever the setters really stored.
    Tickets spent = tickets();

    // The day mark was stored by the launch in showTitle, so a second check on the same day has to
    // leave amounts and name alone.
    EXPECT_FALSE(title->isNewDay());
    EXPECT_EQ(tickets(), spent);
    EXPECT_EQ(UserDataManager::getUserName(), name);

    // A full 86400 seconds, which reaches the next day whatever the time of day was.
    engine().advanceClock(24 * 3600);
    EXPECT_TRUE(title->isNewDay());
    EXPECT_EQ(tickets(), (Tickets{2, 2, 2, 1, 0, 5}));
    // zeroTime is evaluated again after the clock has moved, so this proves that the mark went
    // forward too.
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastZeroTime", 0), base::zeroTime(0));
}

TEST_F(StartLayerTest, VipRowRaisesTheDailyAmountsAndAMissingRowCountsAsNoVip) {
    StartLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    std::map<int, vipUpdate> table = UserDataManager::loadVipData();
    // Needed before table[3] is used, since operator[] on a map would insert an empty row and the
    // bonuses below would all count as 0.
    ASSERT_TRUE(table.count(3)) << "the shipped VIP table has level 3";
    // Refers into the local map, so unloading the manager's table later does not affect it.
    const vipUpdate& row = table[3];

    UserDataManager::setUserVipLevel(3);
    ASSERT_EQ(UserDataManager::getUserVipLevel(), 3);
    engine().advanceClock(24 * 3600);
    ASSERT_TRUE(title->isNewDay());
    // The row's numbers come on top of the plain 2, 2, 2 and 1. Revivals start from 0, so the
    // row's value stands alone, and the boss attempts stay at 5.
    EXPECT_EQ(tickets(),
              (Tickets{row.VIP_EndlessNum + 2, row.VIP_ArenaNum + 2, row.VIP_GoldmineNum + 2,
                       row.VIP_TurntableNum + 1, row.VIP_Revive, 5}));

    // Without the table, the same VIP level gives the plain amounts.
    eng::FileUtils::getInstance()->setSearchPaths({});
    UserDataManager::unloadVipData();
    engine().advanceClock(24 * 3600);
    ASSERT_TRUE(title->isNewDay());
    EXPECT_EQ(tickets(), (Tickets{2, 2, 2, 1, 0, 5}));
}

TEST_F(StartLayerTest, StartButtonLeadsToTheModeSelection) {
    // Retained because the tap takes the title out of the scene, and its parent is asked for
    // afterwards.
    eng::RefPtr<StartLayer> title(showTitle());
    ASSERT_NE(title, nullptr);
    // The cast is sound because showTitle has just made a MainScene the running scene.
    auto* menu = static_cast<MainScene*>(eng::Director::getInstance()->getRunningScene());
    engine().stepSeconds(0.5f);
    // The start button sits at (480, 130) of the centred 960 x 640 layout.
    eng::Vec2 start = eng::Director::getInstance()->getVisibleOrigin() +
                      eng::Vec2(eng::Director::getInstance()->getVisibleSize().width * 0.5f, 130);
    engine().tap(start);
    EXPECT_NE(menu->getChildByName(MainScene::kSelectModeName), nullptr);
    EXPECT_NE(menu->getChildByName(MainScene::kTopDataName), nullptr);
    EXPECT_EQ(title->getParent(), nullptr);
}

struct NameFileCase {
    const char* name;
    const char* text;  // "randName.json"; null: no such file
    // An empty string means that the table was rejected and the player is left without a name.
    const char* expectedName;
};

// Names the case in failure output, found by argument-dependent lookup.
void PrintTo(const NameFileCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds on StartLayerTest to reuse showTitle; the parameter supplies the table's text.
class RandomNames : public StartLayerTest, public ::testing::WithParamInterface<NameFileCase> {};

TEST_P(RandomNames, ComeFromAWellFormedTableOnly) {
    const NameFileCase& c = GetParam();
    std::string dir = engine().getWritableDir() + "names/";
    eng::FileUtils::getInstance()->createDirectory(dir);
    // Only the test's folder is searched, so the shipped table is out of reach.
    eng::FileUtils::getInstance()->setSearchPaths({dir});
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the title reads it.
    if (c.text != nullptr) std::ofstream(dir + "randName.json") << c.text;
    ASSERT_NE(showTitle(), nullptr);
    EXPECT_EQ(UserDataManager::getUserName(), c.expectedName) << c.name;
}

// A table counts just when it is an array whose entry has both parts as strings. The one good row
// holds a single pair, so the draw has no choice and needs no seed: "Brave" and "Fox" give
// "BraveFox".
INSTANTIATE_TEST_SUITE_P(
    Title, RandomNames,
    ::testing::Values(
        NameFileCase{"missing", nullptr, ""}, NameFileCase{"not JSON", "[{\"preName\": ", ""},
        NameFileCase{"empty array", "[]", ""},
        NameFileCase{"object root", "{\"preName\": \"A\", \"postName\": \"B\"}", ""},
        NameFileCase{"no postName", "[{\"preName\": \"A\"}]", ""},
        NameFileCase{"number for a name", "[{\"preName\": 3, \"postName\": \"B\"}]", ""},
        NameFileCase{"one pair", "[{\"preName\": \"Brave\", \"postName\": \"Fox\"}]", "BraveFox"}),
    eng::testsupport::CaseName());

TEST_F(StartLayerTest, NamePartsAreDrawnPreNameFirst) {
    std::string dir = engine().getWritableDir() + "names/";
    eng::FileUtils::getInstance()->createDirectory(dir);
    eng::FileUtils::getInstance()->setSearchPaths({dir});
    std::ofstream(dir + "randName.json")
        << R"([{"preName": "A", "postName": "a"}, {"preName": "B", "postName": "b"},
              {"preName": "C", "postName": "c"}])";
    // Replays the draws that the title is expected to make: one for the first part, then one for
    // the second, each modulo 3. Indices 1 and 2, for example, would give "Bc". Swapping the two
    // draws would change the expected name.
    srand48(7);
    long i = lrand48() % 3;
    long j = lrand48() % 3;
    std::string expected =
        std::string(1, static_cast<char>('A' + i)) + std::string(1, static_cast<char>('a' + j));
    // Seeding again restarts the same sequence for the title. It works as long as nothing else
    // takes a number from lrand48 before the name is drawn.
    srand48(7);
    ASSERT_NE(showTitle(), nullptr);
    EXPECT_EQ(UserDataManager::getUserName(), expected);
}

TEST_F(StartLayerTest, TitleDecorationsRunOnTheirNodes) {
    StartLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    // Looks a node up by name, either in the whole title or, with a parent given, just in the
    // branch under that parent.
    auto find = [title](const char* parent, const char* name) {
        eng::Node* from =
            parent != nullptr ? ScreenAdaptation::seekNodeByName(title, parent) : title;
        return ScreenAdaptation::seekNodeByName(from, name);
    };
    eng::Node* start = find(nullptr, "start");
    eng::Node* ball = find(nullptr, "ball");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(ball, nullptr);
    // The baseline for the movement check, so it has to be read before more time passes.
    float ballY = ball->getPositionY();

    struct FrameCheck {
        const char* parent;
        const char* node;
        const char* frameAt035Sec;  // 0.1 s per frame from the first
    };
    // At 0.1 s per frame, 0.35 s falls in the middle of the fourth frame, well away from a change.
    // Four of the nodes show number 04 then. The title shows 05, which fits a run from 02 to 10:
    // nine frames, or 0.9 s.
    const FrameCheck checks[] = {{"title", "sp", "main_tittle05.png"},
                                 {"dancer", "eyes", "dancerEyes04.png"},
                                 {nullptr, "wing", "wing04.png"},
                                 {nullptr, "bigCook", "bigCook04.png"},
                                 {nullptr, "meteor", "meteor04.png"}};
    engine().stepSeconds(0.35f);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const FrameCheck& check : checks) {
        auto* sprite = dynamic_cast<eng::Sprite*>(find(check.parent, check.node));
        ASSERT_NE(sprite, nullptr) << check.node;
        eng::SpriteFrame* expected = frames->getSpriteFrameByName(check.frameAt035Sec);
        ASSERT_NE(expected, nullptr) << check.frameAt035Sec;
        // Compares pointers: the sprite has to show the very frame object that the cache hands out
        // under that name.
        EXPECT_EQ(sprite->getSpriteFrame(), expected) << check.node;
    }
    // The expected scale is 1.035 and the expected rise 7, each 35 % of the way through a
    // one-second move.
    EXPECT_NEAR(start->getScale(), 1.0f + 0.1f * 0.35f, 0.01f) << "scaling up by 1.1 over 1 s";
    EXPECT_NEAR(ball->getPositionY(), ballY + 20.0f * 0.35f, 0.5f) << "rising 20 over 1 s";

    // The title's frames end at 0.9 s and hold the last one through a 1.5 s pause.
    engine().stepSeconds(1.6f);
    auto* sp = dynamic_cast<eng::Sprite*>(find("title", "sp"));
    EXPECT_EQ(sp->getSpriteFrame(), frames->getSpriteFrameByName("main_tittle10.png"));
    // Now at 2.45 s, just past the end of the pause, so the first frame of the next round should
    // have replaced the last one.
    engine().stepSeconds(0.5f);
    EXPECT_NE(sp->getSpriteFrame(), frames->getSpriteFrameByName("main_tittle10.png"))
        << "then the loop starts again";
}
