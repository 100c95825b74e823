/*
 * Plays the host's side of an ad reward: a request goes out through C_To_Java::getGoogleAds and
 * GoogleAdsCallback brings the answer back. The fixture collects what an answer causes in three
 * places: notifications in posted, toasts on the scene, and the host registry's callback records.
 * The parameterized suite answers twice in a row, so the second answer meets a request that is
 * already used up. The last test answers while no scene has been run.
 */
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/CaseName.h"

namespace {

// Holds each name expectedPost can return. SetUp listens to all four, so a notification of the
// wrong kind also lands in posted and breaks the comparison there.
constexpr const char* kNames[] = {"AdGoldReward", "AdGetDiamond", "AdCountDownDark",
                                  "CleanChallengeBossTime"};

// The notification a successful, requested answer of each kind posts; none outside 1 to 6.
const char* expectedPost(int kind) {
    switch (kind) {
        case 1:
            return "AdGoldReward";
        case 2:
            return "AdGetDiamond";
        case 3:
        case 4:
        case 5:
            return "AdCountDownDark";
        case 6:
            return "CleanChallengeBossTime";
        default:
            return nullptr;
    }
}

class GoogleAdsCallbackTest : public AppFixture,
                              public ::testing::WithParamInterface<std::tuple<int, int, bool>> {
protected:
    // The scene has to be running before an answer arrives, because toasts() looks for the toast
    // among its children. The registered isAddGoogleAds does nothing, which leaves the test itself
    // to decide when and how the ad is answered.
    void SetUp() override {
        AppFixture::SetUp();
        scene = eng::Scene::create();
        engine().runScene(scene);
        engine().step();
        for (const char* name : kNames) {
            // The callback is not told which notification fired, so each lambda captures its own
            // name by value. The fixture's address is the key under which TearDown removes all
            // four.
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, name](eng::Ref*) { posted.push_back(name); }, name);
        }
        HostRegistry::getInstance()->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds",
                                                    "(I)V",
                                                    [](int) { return HostRegistry::Result{}; });
        HostRegistry::getInstance()->setCallbackObserver(
            [this](const HostRegistry::Callback& c) { records.push_back(c); });
    }
    // The observers capture this, so they have to be gone before the fixture is destroyed.
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        AppFixture::TearDown();
    }

    int toasts(int id) const {
        int count = 0;
        for (eng::Node* child : scene->getChildren()) {
            auto* toast = dynamic_cast<TipsMessage*>(child);
            if (toast != nullptr && toast->getId() == id) ++count;
        }
        return count;
    }

    eng::Scene* scene = nullptr;
    std::vector<std::string> posted;
    std::vector<HostRegistry::Callback> records;
};

// Every kind from 0 to 7, watched or not, asked for or not: only the first answer to a kind
// that was asked for counts, and a second answer is ignored like an unasked one.
TEST_P(GoogleAdsCallbackTest, OneAnswerPerRequest) {
    const auto [kind, succeed, requested] = GetParam();
    // Kinds 0 and 7 are cast and requested as well; even then their answer must be refused as an
    // unknown kind.
    if (requested) C_To_Java::getGoogleAds(static_cast<C_To_Java::GoogleAdsReward>(kind));
    GoogleAdsCallback(kind, succeed);
    GoogleAdsCallback(kind, succeed);

    char line[64];
    std::snprintf(line, sizeof line, "=========succeed=%d, ==rewardType=%d", succeed, kind);
    EXPECT_TRUE(engine().hasLogLine(line));
    ASSERT_EQ(records.size(), 2u);
    const char* post = expectedPost(kind);
    // An unknown kind does not count even when it was requested: kind 7 with a request gives post
    // == nullptr and ends in the last branch.
    const bool counts = post != nullptr && requested;
    if (counts && succeed != 0) {
        // One entry after two calls shows that the second answer did not pay again.
        EXPECT_EQ(posted, std::vector<std::string>{post});
        EXPECT_EQ(records[0].posted, post);
        EXPECT_EQ(toasts(10041), 0);
    } else if (counts) {
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(records[0].toast, 10041);
        EXPECT_EQ(toasts(10041), 1);
    } else {
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(toasts(10041), 0);
        EXPECT_EQ(records[0].ignored, post == nullptr ? "unknown kind" : "not requested");
    }
    EXPECT_EQ(records[1].ignored, post == nullptr ? "unknown kind" : "not requested");
    // The request is cleared by a failed answer as well as by a successful one, so another ad
    // needs another getGoogleAds.
    EXPECT_FALSE(C_To_Java::isAdsRequested(kind));
}

// "kind 3 watched requested", "kind 0 skipped unasked", ...
std::string answerName(const ::testing::TestParamInfo<std::tuple<int, int, bool>>& info) {
    const auto [kind, succeed, requested] = info.param;
    return eng::testsupport::toCaseName("kind " + std::to_string(kind) +
                                        (succeed != 0 ? " watched" : " skipped") +
                                        (requested ? " requested" : " unasked"));
}

// Eight kinds, two results and two request states make 32 cases.
INSTANTIATE_TEST_SUITE_P(Kinds, GoogleAdsCallbackTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Values(0, 1),
                                            ::testing::Bool()),
                         answerName);

class GoogleAdsAnswerTest : public AppFixture {};

TEST_F(GoogleAdsAnswerTest, AnAnswerWithNoScreenLeftStillPostsOnce) {
    HostRegistry::getInstance()->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                                                [](int) { return HostRegistry::Result{}; });
    int heard = 0;
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_CountDown);
    // No scene at all: a failed answer has nowhere to show its toast and nothing breaks.
    eng::NotificationCenter::getInstance()->addObserver(
        &heard, [&heard](eng::Ref*) { ++heard; }, "AdCountDownDark");
    // Kind 4 has to match the GoogleAdsReward_CountDown request above; otherwise the answer would
    // be ignored as not requested and heard would stay 0.
    GoogleAdsCallback(4, 1);
    // The first answer used up the request. Without a new one the failed answer would be dropped
    // early and never reach the toast step this test is about.
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_CountDown);
    GoogleAdsCallback(4, 0);
    EXPECT_EQ(heard, 1);
    // The lambda refers to the local heard, so it must be removed before the test returns.
    eng::NotificationCenter::getInstance()->removeAllObservers(&heard);
}

}  // namespace
