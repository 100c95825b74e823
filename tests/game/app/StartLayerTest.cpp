#include "AppFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "game/app/MainScene.h"
#include "game/app/StartLayer.h"
#include "game/player/TimeDelta.h"
#include "game/player/UserXmlEncryption.h"

namespace {

struct Tickets {
    int endless, arena, goldmine, spins, revivals, boss;
    bool operator==(const Tickets&) const = default;
};

Tickets tickets() {
    return {UserDataManager::getUserEndlessNum(),  UserDataManager::getUserArenaNum(),
            UserDataManager::getUserGoldmineNum(), UserDataManager::getUserFreeTurntableNum(),
            UserDataManager::getUserFreeRelive(),  UserDataManager::getChallengeBossTimes()};
}

std::ostream& operator<<(std::ostream& out, const Tickets& t) {
    return out << "{" << t.endless << "," << t.arena << "," << t.goldmine << "," << t.spins << ","
               << t.revivals << "," << t.boss << "}";
}

}  // namespace

class StartLayerTest : public AppFixture {
protected:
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
    StartLayer::m_bIsNewDay = false;
    ASSERT_NE(showTitle(), nullptr);
    EXPECT_TRUE(StartLayer::m_bIsNewDay);
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastZeroTime", 0), base::zeroTime(0));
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
    UserDataManager::setUserEndlessNum(-1);
    UserDataManager::setUserArenaNum(5);
    Tickets spent = tickets();

    EXPECT_FALSE(title->isNewDay());
    EXPECT_EQ(tickets(), spent);
    EXPECT_EQ(UserDataManager::getUserName(), name);

    engine().advanceClock(24 * 3600);
    EXPECT_TRUE(title->isNewDay());
    EXPECT_EQ(tickets(), (Tickets{2, 2, 2, 1, 0, 5}));
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastZeroTime", 0), base::zeroTime(0));
}

TEST_F(StartLayerTest, VipRowRaisesTheDailyAmountsAndAMissingRowCountsAsNoVip) {
    StartLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    std::map<int, vipUpdate> table = UserDataManager::loadVipData();
    ASSERT_TRUE(table.count(3)) << "the shipped VIP table has level 3";
    const vipUpdate& row = table[3];

    UserDataManager::setUserVipLevel(3);
    ASSERT_EQ(UserDataManager::getUserVipLevel(), 3);
    engine().advanceClock(24 * 3600);
    ASSERT_TRUE(title->isNewDay());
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
    eng::RefPtr<StartLayer> title(showTitle());
    ASSERT_NE(title, nullptr);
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
