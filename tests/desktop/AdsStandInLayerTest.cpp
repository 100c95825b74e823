#include "desktop/AdsStandInLayer.h"
#include "desktop/SystemAlertLayer.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadHelper.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

class AdsStandInLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS);
        LoadHelper::loadSearchPathes();
        scene = eng::Scene::create();
        // Counts the touches that reach the screen under the stand-ins.
        auto* under = eng::EventListenerTouchOneByOne::create();
        // Counts a touch only if no layer above swallowed it, so zero after a tap means the layer
        // was modal.
        under->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++touchesUnder;
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            under, scene);
        engine.runScene(scene);
        engine.step();
        HostRegistry::getInstance()->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds",
                                                    "(I)V", [](int kind) {
                                                        AdsStandInLayer::show(kind);
                                                        return HostRegistry::Result{};
                                                    });
        eng::NotificationCenter::getInstance()->addObserver(
            this, [this](eng::Ref*) { ++rewards; }, "AdGoldReward");
    }
    // The observer captures this, so it must be gone before the fixture is destroyed.
    void TearDown() override { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

    // Taps the middle of the widget: a 200 by 80 button is hit at (100, 40) in its own space, then
    // converted to world space. A failed ASSERT leaves only this helper, and the calling test runs
    // on.
    void tapNamed(eng::Node* root, const char* name) {
        auto* button = dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(root, name));
        ASSERT_NE(button, nullptr) << name;
        eng::Size size = button->getContentSize();
        engine.tap(button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }

    // Looks at direct children of the scene only; a toast nested deeper is not counted.
    int toasts(int id) const {
        int count = 0;
        for (eng::Node* child : scene->getChildren()) {
            auto* toast = dynamic_cast<TipsMessage*>(child);
            count += toast != nullptr && toast->getId() == id ? 1 : 0;
        }
        return count;
    }

    eng::testsupport::GameHarness engine;
    eng::Scene* scene = nullptr;
    int touchesUnder = 0;
    int rewards = 0;
};

TEST_F(AdsStandInLayerTest, WatchedToTheEndItRewardsOnceAfterFiveSecondsOfGameTime) {
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_Gold);
    auto* ad = dynamic_cast<AdsStandInLayer*>(scene->getChildByName("adsStandIn"));
    ASSERT_NE(ad, nullptr) << "the call returns with the advertisement on screen";
    engine.tap(eng::Vec2(480, 320));
    EXPECT_EQ(touchesUnder, 0) << "it swallows touches";
    // 4.8 seconds stays short of the five, and the 0.3 below brings the total to 5.1, just past
    // it.
    engine.stepSeconds(4.8f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ad->getParent(), scene);
    engine.stepSeconds(0.3f);
    EXPECT_EQ(rewards, 1);
    // Searched by name again because ad may no longer point to a live layer.
    EXPECT_EQ(scene->getChildByName("adsStandIn"), nullptr);
    EXPECT_TRUE(engine.hasLogLine("=========succeed=1, ==rewardType=1"));
    // Longer than a whole second showing, so a timer that kept running would pay again.
    engine.stepSeconds(6.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsStandInLayerTest, ClosedEarlyItReportsFailureAndTheToast) {
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_Gold);
    engine.stepSeconds(1.0f);
    tapNamed(scene->getChildByName("adsStandIn"), "close");
    EXPECT_EQ(scene->getChildByName("adsStandIn"), nullptr);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(toasts(10041), 1);
    EXPECT_TRUE(engine.hasLogLine("=========succeed=0, ==rewardType=1"));
    // Runs to 7 seconds in all, past the moment when the full showing would have paid.
    engine.stepSeconds(6.0f);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsStandInLayerTest, TheSystemAlertIsModalAndClosesOnOk) {
    ASSERT_TRUE(SystemAlertLayer::show("Gift", "Code used"));
    auto* alert = dynamic_cast<SystemAlertLayer*>(scene->getChildByName("systemAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitle(), "Gift");
    EXPECT_EQ(alert->getMessage(), "Code used");
    engine.tap(eng::Vec2(50, 50));
    EXPECT_EQ(touchesUnder, 0);
    tapNamed(alert, "OK");
    EXPECT_EQ(scene->getChildByName("systemAlert"), nullptr);
    // The same point now reaches the scene, which shows that the earlier zero was the alert's
    // doing. The total of 1 also proves that the tap on OK did not get through.
    engine.tap(eng::Vec2(50, 50));
    EXPECT_EQ(touchesUnder, 1);
}

}  // namespace
