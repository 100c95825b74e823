/*
 * Drives the popup screens inside a running engine and checks what a player would see of them. One
 * test takes each screen through the same round of opening, naming itself and closing by a tap;
 * the others cover the shop's pages, the reward list and the VIP text. The helpers find the parts
 * of a popup by their child names "title", "description" and "close", so renaming one of these
 * nodes breaks the tests.
 */
#include "tests/game/app/AppFixture.h"

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/screens/Achieve.h"
#include "game/screens/DailyTask.h"
#include "game/screens/LotteryScene.h"
#include "game/screens/RewardView.h"
#include "game/screens/ShopLayer.h"
#include "game/screens/SignInToReward.h"
#include "game/screens/UserView.h"
#include "game/screens/VipPrivilege.h"

#include <functional>

namespace {

class StandInPopupTest : public AppFixture {
protected:
    // Each call starts a new scene without children, so a test can later compare the child count
    // with 0.
    eng::Scene* runPlainScene() {
        eng::Scene* scene = eng::Scene::create();
        engine().runScene(scene);
        engine().step();
        return scene;
    }

    static std::string description(StandInPopup* popup) {
        auto* line = dynamic_cast<eng::Label*>(popup->getChildByName("description"));
        return line != nullptr ? line->getString() : "<none>";
    }

    void tapClose(StandInPopup* popup) {
        eng::Node* close = popup->getChildByName("close");
        // A failed ASSERT leaves only this helper, which is why it returns void. The calling test
        // goes on and fails at its child count.
        ASSERT_NE(close, nullptr);
        eng::Size size = close->getContentSize();
        // The middle of the button is given in the button's own coordinates and then converted to
        // world coordinates for the tap. A button of 80 by 40 is hit at its local point (40, 20).
        engine().tap(close->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
};

// The name serves as screen name, title and start of the log line. The make function returns the
// common base type, which also hides the extra argument of VipPrivilege.
struct ScreenCase {
    const char* name;
    std::function<StandInPopup*()> make;
};

TEST_F(StandInPopupTest, EachScreenNamesItselfAndClosesWithItsButton) {
    const ScreenCase screens[] = {
        {"SignInToReward", [] { return SignInToReward::create(); }},
        {"DailyTask", [] { return DailyTask::create(); }},
        {"LotteryScene", [] { return LotteryScene::create(); }},
        {"VipPrivilege", [] { return VipPrivilege::create(false); }},
        {"Achieve", [] { return Achieve::create(); }},
        {"UserView", [] { return UserView::create(); }},
        {"ShopLayer", [] { return ShopLayer::create(); }},
        {"RewardView", [] { return RewardView::create(); }},
    };
    for (const ScreenCase& screen : screens) {
        eng::Scene* scene = runPlainScene();
        // The log is cleared in each round, so the opening line found below belongs to this popup.
        engine().clearLog();
        StandInPopup* popup = screen.make();
        ASSERT_NE(popup, nullptr) << screen.name;
        scene->addChild(popup);
        EXPECT_EQ(popup->getScreenName(), screen.name);
        auto* title = dynamic_cast<eng::Label*>(popup->getChildByName("title"));
        ASSERT_NE(title, nullptr) << screen.name;
        EXPECT_EQ(title->getString(), screen.name);
        EXPECT_TRUE(engine().hasLogLine(std::string(screen.name) + ": opened")) << screen.name;

        engine().stepSeconds(1.0f);  // the pop-in ends
        tapClose(popup);
        // The tap gets one frame to take effect. From here on only the scene is used, since
        // closing may have destroyed the popup.
        engine().step();
        EXPECT_EQ(scene->getChildrenCount(), 0u)
            << screen.name << ": the popup and its dimming are gone";
    }
}

TEST_F(StandInPopupTest, TheShopOpensOnPropsAndSwitchesToKnownPagesOnly) {
    runPlainScene();
    // The shop is not added to the scene: its first page and its description are already there
    // after create().
    ShopLayer* shop = ShopLayer::create();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getItem(), ShopLayer::goodsType_Prop);
    EXPECT_NE(description(shop).find("props"), std::string::npos);
    shop->changeItem(ShopLayer::goodsType_Energy);
    EXPECT_EQ(shop->getItem(), ShopLayer::goodsType_Energy);
    EXPECT_NE(description(shop).find("energy"), std::string::npos);
    engine().clearLog();
    // 3 is not a page. The shop must stay on energy and log the refusal, and the switch to gold
    // afterwards shows that it still works.
    shop->changeItem(3);
    EXPECT_EQ(shop->getItem(), ShopLayer::goodsType_Energy);
    EXPECT_TRUE(engine().hasLogLine("ShopLayer: no page 3"));
    shop->changeItem(ShopLayer::goodsType_Gold);
    EXPECT_NE(description(shop).find("gold"), std::string::npos);
}

TEST_F(StandInPopupTest, TheRewardViewListsItsRewardsInOrder) {
    runPlainScene();
    RewardView* view = RewardView::create();
    ASSERT_NE(view, nullptr);
    // The first number is the kind and the second the amount, except for kind 5, where the second
    // number is the fairy's id.
    view->setReward(0, 100);
    view->setReward(4, 5);
    view->setReward(5, 100013);
    view->setRewardPostion();
    ASSERT_EQ(view->getRewards().size(), 3u);
    EXPECT_EQ(view->getRewards()[1].type, 4);
    EXPECT_EQ(view->getRewards()[1].amount, 5);
    EXPECT_EQ(description(view), "You received 100 gold, 5 diamonds, fairy 100013");
}

TEST_F(StandInPopupTest, TheVipScreenNamesTheVipLevelAndItsOpener) {
    // The level is stored before the screen is made, because the text is read straight after
    // create().
    UserDataManager::setUserVipLevel(3);
    runPlainScene();
    VipPrivilege* fromBar = VipPrivilege::create(false);
    ASSERT_NE(fromBar, nullptr);
    EXPECT_FALSE(fromBar->isFromShop());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with "VIP 3".
    EXPECT_EQ(description(fromBar).rfind("VIP 3", 0), 0u);
    VipPrivilege* fromShop = VipPrivilege::create(true);
    ASSERT_NE(fromShop, nullptr);
    EXPECT_TRUE(fromShop->isFromShop());
}

}  // namespace
