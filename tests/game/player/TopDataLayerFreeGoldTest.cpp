/*
 * These tests drive the free-gold button of the player bar and check what a reward changes: gold,
 * the stored number of rewards left, the reward time, the popups and the wait label. A test puts
 * values into the store, opens a bar with openMenu, taps "recharge" and then moves time on with
 * passSeconds. Popups have to be closed between taps, because they would lie over the bar. The
 * store outlives a single bar, so several tests open a second one to see what carries over. With
 * advertisements on, the reward comes through the host and a notification instead of directly from
 * the tap.
 */
#include "TopDataFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/ListView.h"
#include "game/app/HintWindow.h"
#include "game/app/TipsMessage.h"
#include "game/host/HostRegistry.h"
#include "game/online/VersionConfig.h"
#include "game/screens/RewardView.h"
#include "tests/support/CaseName.h"

namespace {

class TopDataFreeGoldTest : public TopDataFixture {
protected:
    // The host: online or not, and the advertisements it was asked for.
    void setHost(bool online) {
        // The second handler captures the test object to fill m_adsAsked, so it may only be called
        // while this test is alive. The first one copies the flag, so the answer stays the same
        // for the whole test.
        HostRegistry* host = HostRegistry::getInstance();
        host->registerMethod(C_To_Java::kMainActivity, "isNetworkConnected", "()Z",
                             [online](int) { return HostRegistry::Result(online); });
        host->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V", [this](int kind) {
            m_adsAsked.push_back(kind);
            return HostRegistry::Result();
        });
    }

    eng::ui::ListView* list() const { return dynamic_cast<eng::ui::ListView*>(node("list")); }
    // The wait's label: the side list's second item, or null.
    eng::ui::TextBMFont* waitLabel() const {
        // Null covers several cases: no list, fewer than two items, or a second item that is no
        // bitmap-font label. The item is looked up afresh on each call, so a label that has been
        // removed is never returned from an earlier lookup.
        eng::ui::ListView* side = list();
        if (side == nullptr || side->getItems().size() < 2) return nullptr;
        return dynamic_cast<eng::ui::TextBMFont*>(side->getItem(1));
    }
    void tapRecharge() { tapNode(node("recharge")); }
    // Closes the popups the rewards opened, so the next tap reaches the bar.
    void closePopups() {
        for (CommonActionLayer* popup : onScene<CommonActionLayer>()) {
            popup->removeColorLayerAndSelf();
        }
        // One frame runs after the removals, before the caller taps again.
        engine().step(kDtSec);
    }
    // The ids of the toasts on the running scene, by their texts.
    static bool hasToast(int id) {
        // A toast is recognised by text alone: a second toast with the same id is built and the
        // two texts are compared. Two ids with the same text would therefore count as the same
        // toast.
        eng::RefPtr<TipsMessage> expected = TipsMessage::create(id, 0);
        for (TipsMessage* toast : onScene<TipsMessage>()) {
            if (toast->getText() == expected->getText()) return true;
        }
        return false;
    }
    static int gold() { return UserDataManager::getUserGold(); }
    static int storedRewards() {
        // The fallback of -100 tells a count that was never written from a stored one, including
        // the 0 and -3 that other tests store.
        return UserXmlEncryption::getUserDataIntegerForKey("rewardNumber", -100);
    }

    // Holds the kinds in the order they were asked for. It stays empty until setHost has
    // registered the handler and a tap reaches it.
    std::vector<int> m_adsAsked;
};

TEST_F(TopDataFreeGoldTest, AClickPaysAHundredGoldAndStartsTheWait) {
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(text("numText"), "10");
    EXPECT_EQ(waitLabel(), nullptr);
    tapRecharge();
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(text("gold"), "100");
    EXPECT_EQ(storedRewards(), 9);
    EXPECT_EQ(text("numText"), "9");
    // A later bar works out its remaining wait from this stored time, so it has to be written with
    // the payment.
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("lastGetGoldTime", 0), kNow);
    std::vector<RewardView*> views = onScene<RewardView>();
    ASSERT_EQ(views.size(), 1u);
    ASSERT_EQ(views[0]->getRewards().size(), 1u);
    EXPECT_EQ(views[0]->getRewards()[0].type, 0);
    EXPECT_EQ(views[0]->getRewards()[0].amount, 100);
    const auto& events = umeng::MobClickCpp::getEvents();
    ASSERT_FALSE(events.empty());
    // Only the last event is checked, so the bonus report must come after anything else the tap
    // records.
    EXPECT_EQ(events.back().name, "bonus");
    EXPECT_EQ(events.back().text, "801");
    EXPECT_EQ(events.back().amount, 100);
    EXPECT_DOUBLE_EQ(events.back().price, 1.0);
    EXPECT_EQ(events.back().source, 1);
    bool coin = false;
    for (const auto& sound : eng::AudioEngine::getInstance()->getEvents()) {
        coin = coin || sound.file == "coin_change.mp3";
    }
    EXPECT_TRUE(coin);

    ASSERT_NE(waitLabel(), nullptr);
    // The wait is 300 s. After 1 s the label reads 4:59, after 1 + 298 = 299 s a bare "1" without
    // minutes, and after 300 s the label is gone and the step is no longer scheduled.
    EXPECT_EQ(waitLabel()->getString(), "5:00");
    passSeconds(1);
    EXPECT_EQ(waitLabel()->getString(), "4:59");
    passSeconds(298);
    EXPECT_EQ(waitLabel()->getString(), "1");
    passSeconds(1);
    EXPECT_EQ(waitLabel(), nullptr) << "the wait is over";
    EXPECT_FALSE(bar()->isScheduled(TopDataLayer::kGoldStepKey));
}

TEST_F(TopDataFreeGoldTest, AClickDuringTheWaitOffersTheSkipForFiveDiamonds) {
    // Exactly the price of one skip, so the confirmed prompt must leave 0 diamonds.
    UserXmlEncryption::setUserDataIntegerForKey("diamondNumber", 5);
    ASSERT_NE(openMenu(), nullptr);
    tapRecharge();
    closePopups();
    passSeconds(10);
    // This second tap falls 10 s into the wait of 300 s, so it opens the prompt and pays nothing
    // by itself.
    tapRecharge();
    std::vector<HintWindow*> prompts = onScene<HintWindow>();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]->getKind(), HintWindow::CountDownType_FreeGold);
    EXPECT_EQ(prompts[0]->getPrice(), 5);
    EXPECT_EQ(prompts[0]->getPicture(), 10021);
    EXPECT_EQ(gold(), 100) << "nothing until the prompt is confirmed";

    // The callback is called directly, with no sender. It takes 5 diamonds, pays another 100 gold
    // and uses up a reward, which brings the stored count from 9 to 8.
    prompts[0]->ConfirmCallback(nullptr);
    EXPECT_EQ(UserDataManager::getUserDiamond(), 0);
    EXPECT_EQ(gold(), 200);
    EXPECT_EQ(storedRewards(), 8);
    // The countdown is 0 at once, but the label is only taken away by the next step, which is why
    // a second has to pass before it is checked.
    EXPECT_EQ(bar()->getGoldCountDown(), 0);
    passSeconds(1);
    EXPECT_EQ(waitLabel(), nullptr) << "the wait ends at its next step";
    closePopups();

    // The next reward starts a new wait with a new label.
    tapRecharge();
    EXPECT_EQ(gold(), 300);
    ASSERT_NE(waitLabel(), nullptr);
    EXPECT_EQ(waitLabel()->getString(), "5:00");
}

TEST_F(TopDataFreeGoldTest, TheSkipWithTooFewDiamondsGrantsNothingAndTheWaitGoesOn) {
    // One diamond short of the price of 5.
    UserXmlEncryption::setUserDataIntegerForKey("diamondNumber", 4);
    ASSERT_NE(openMenu(), nullptr);
    tapRecharge();
    closePopups();
    passSeconds(10);
    tapRecharge();
    std::vector<HintWindow*> prompts = onScene<HintWindow>();
    ASSERT_EQ(prompts.size(), 1u);
    prompts[0]->ConfirmCallback(nullptr);
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(UserDataManager::getUserDiamond(), 4);
    EXPECT_EQ(storedRewards(), 9);
    passSeconds(1);
    ASSERT_NE(waitLabel(), nullptr);
    // The refused skip leaves the wait untouched: 10 + 1 seconds have passed, and 300 - 11 = 289 s
    // is 4:49.
    EXPECT_EQ(waitLabel()->getString(), "4:49");
}

TEST_F(TopDataFreeGoldTest, APaidSkipAlsoEndsTheWaitForTheNextBar) {
    UserXmlEncryption::setUserDataIntegerForKey("diamondNumber", 5);
    ASSERT_NE(openMenu(), nullptr);
    tapRecharge();
    closePopups();
    passSeconds(10);
    tapRecharge();
    ASSERT_EQ(onScene<HintWindow>().size(), 1u);
    onScene<HintWindow>()[0]->ConfirmCallback(nullptr);
    ASSERT_EQ(gold(), 200);
    // The first reward was paid far less than 300 s ago, so a bar going by that time alone would
    // resume the wait. The bought end of the wait must outlive the bar it was bought on.
    TopDataLayer* next = openMenu();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getGoldCountDown(), 0);
    EXPECT_FALSE(next->isScheduled(TopDataLayer::kGoldStepKey));
}

struct ResumeCase {
    const char* name;
    // A negative value puts the reward into the future, as happens when the device clock is set
    // back.
    int64_t secondsSinceReward;
    // One less than the seconds on the label, because the bar has already taken its first step
    // when openMenu returns.
    int countDownAfterFirstStep;
    bool waiting;
    const char* shown;  // null: no wait label
};

// GoogleTest finds this function through the namespace of the type and uses it to print the
// parameter in failure messages.
void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitResume : public TopDataFreeGoldTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(WaitResume, ANewBarResumesTheWaitFromTheLastReward) {
    const ResumeCase& c = GetParam();
    // For 100 s the stored time is kNow - 100, which leaves 300 - 100 = 200 s: the label shows
    // 3:20 and the countdown already stands at 199.
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", kNow - c.secondsSinceReward);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getGoldCountDown(), c.countDownAfterFirstStep);
    EXPECT_EQ(top->isScheduled(TopDataLayer::kGoldStepKey), c.waiting);
    if (c.shown == nullptr) {
        EXPECT_EQ(waitLabel(), nullptr);
    } else {
        ASSERT_NE(waitLabel(), nullptr);
        EXPECT_EQ(waitLabel()->getString(), c.shown);
    }
}

// The cases at 299 and 300 s mark the edge: with one second left the step is still scheduled
// although the countdown is 0, and at 300 s there is no wait. A reward time in the future also
// gives no wait, rather than one longer than 300 s.
INSTANTIATE_TEST_SUITE_P(TopDataLayer, WaitResume,
                         ::testing::Values(ResumeCase{"just_now", 0, 299, true, "5:00"},
                                           ResumeCase{"after_100_s", 100, 199, true, "3:20"},
                                           ResumeCase{"after_299_s", 299, 0, true, "1"},
                                           ResumeCase{"after_300_s", 300, 0, false, nullptr},
                                           ResumeCase{"clock_set_back", -50, 0, false, nullptr},
                                           ResumeCase{"clock_set_far_back", -86400, 0, false,
                                                      nullptr}),
                         eng::testsupport::CaseName());

TEST_F(TopDataFreeGoldTest, AfterResumingFromTheLastSecondTheLabelGoesAtTheNextStep) {
    // The bar opens with the label at "1" and the countdown already at 0, so the next step must
    // remove the label without counting down to -1.
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", kNow - 299);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    passSeconds(1);
    EXPECT_EQ(waitLabel(), nullptr);
    EXPECT_FALSE(top->isScheduled(TopDataLayer::kGoldStepKey));
    EXPECT_EQ(top->getGoldCountDown(), 0) << "never below 0";
}

TEST_F(TopDataFreeGoldTest, TenRewardsADayThenToast10025) {
    ASSERT_NE(openMenu(), nullptr);
    for (int reward = 1; reward <= 10; ++reward) {
        tapRecharge();
        ASSERT_EQ(gold(), 100 * reward);
        closePopups();
        // The full wait has to pass in each round, otherwise the next tap would open the skip
        // prompt instead of paying.
        passSeconds(300);
    }
    EXPECT_EQ(gold(), 1000);
    EXPECT_EQ(storedRewards(), 0);
    EXPECT_FALSE(node("cueNum")->isVisible());
    EXPECT_NE(node("recharge"), nullptr) << "the button stays until the next bar";
    // The eleventh tap is still possible because the open bar keeps its button. It gives the toast
    // and no gold.
    tapRecharge();
    EXPECT_TRUE(hasToast(10025));
    EXPECT_EQ(gold(), 1000);

    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(node("recharge"), nullptr) << "the next bar has no free-gold button";
}

TEST_F(TopDataFreeGoldTest, ARewardWithNoneLeftIsIgnored) {
    UserXmlEncryption::setUserDataIntegerForKey("rewardNumber", 0);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(node("recharge"), nullptr);
    // With no button to tap, the notification is posted directly. The handler itself must check
    // the stored count, not rely on the button being absent.
    eng::NotificationCenter::getInstance()->postNotification("AdGoldReward");
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(storedRewards(), 0);
    EXPECT_TRUE(onScene<RewardView>().empty());

    UserXmlEncryption::setUserDataIntegerForKey("rewardNumber", -3);
    ASSERT_NE(openMenu(), nullptr);
    eng::NotificationCenter::getInstance()->postNotification("AdGoldReward");
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(storedRewards(), -3) << "no write, never a count below what was stored";
}

TEST_F(TopDataFreeGoldTest, WithAdvertisementsOnAClickAsksTheHostAndTheRewardComesOnce) {
    VersionConfig::getInstance()->setNeedOpenAds(true);
    setHost(true);
    UserXmlEncryption::setUserDataIntegerForKey("rewardNumber", 1);
    // Without advertisements this time would start a wait with 290 s left, so the missing step
    // shows that the wait is skipped in this mode.
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", kNow - 10);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isScheduled(TopDataLayer::kGoldStepKey)) << "no wait with advertisements";
    tapRecharge();
    EXPECT_EQ(m_adsAsked, std::vector<int>{1});
    EXPECT_EQ(gold(), 0) << "nothing before the advertisement is watched";
    // The callback stands for the watched advertisement and pays the single reward left. The
    // notification posted after it finds the count at 0 and pays nothing.
    GoogleAdsCallback(1, 1);
    EXPECT_EQ(gold(), 100);
    eng::NotificationCenter::getInstance()->postNotification("AdGoldReward");
    EXPECT_EQ(gold(), 100) << "the last reward is paid once";
    EXPECT_EQ(storedRewards(), 0);
    EXPECT_EQ(waitLabel(), nullptr);
    EXPECT_FALSE(node("cueNum")->isVisible());
}

TEST_F(TopDataFreeGoldTest, WithAdvertisementsOnButOfflineToast10035) {
    VersionConfig::getInstance()->setNeedOpenAds(true);
    setHost(false);
    ASSERT_NE(openMenu(), nullptr);
    tapRecharge();
    // The network is asked about first: when offline, no request for an advertisement reaches the
    // host, and the count keeps its unwritten fallback.
    EXPECT_TRUE(m_adsAsked.empty());
    EXPECT_TRUE(hasToast(10035));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(storedRewards(), -100) << "nothing stored";
}

}  // namespace
