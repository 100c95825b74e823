#include "desktop/DesktopHost.h"
#include "desktop/HostLog.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class HostLogTest : public ::testing::Test {
protected:
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) all.push_back(line);
        return all;
    }

    eng::testsupport::GameHarness engine;
    std::ostringstream out;
};

// getIsConnectNet has no registered method, so it logs found false and the result false. The id
// appears as a digest, ba7816bf for "abc", while the model is logged in clear with its quotes
// escaped. Callback kind 2 was requested and posts its event; kind 9 is ignored as unknown.
TEST_F(HostLogTest, WritesEveryCallCallbackAndAlertAsOneJsonLine) {
    HostRegistry* registry = HostRegistry::getInstance();
    registry->registerMethod(C_To_Java::kMainActivity, "getId", "()Ljava/lang/String;",
                             [](int) { return HostRegistry::Result{std::string("abc")}; });
    registry->registerMethod(C_To_Java::kMainActivity, "getModel", "()Ljava/lang/String;",
                             [](int) { return HostRegistry::Result{std::string("Box \"2\"")}; });
    registry->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                             [](int) { return HostRegistry::Result{}; });
    {
        // The inner scope ends the log's life before the last bridge call. That call must add no
        // line, which proves that destruction detaches the log.
        HostLog log(out);
        log.attach();
        engine.stepSeconds(1.5f);
        C_To_Java::getUserUUID();
        C_To_Java::getModel();
        C_To_Java::getIsConnectNet();
        C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_Diamond);
        GoogleAdsCallback(2, 1);
        GoogleAdsCallback(9, 1);
        log.alert("Gift", "line\none");
    }
    C_To_Java::getImei();  // after the log let go
    const std::string main = "com/Lowmark/Moonbrook/MainActivity/";
    EXPECT_EQ(
        lines(),
        (std::vector<std::string>{
            R"({"t":1.5,"host":"getUserUUID","method":")" + main +
                R"(getId","found":true,"digest":"ba7816bf"})",
            R"({"t":1.5,"host":"getModel","method":")" + main +
                R"(getModel","found":true,"result":"Box \"2\""})",
            R"({"t":1.5,"host":"getIsConnectNet","method":")" + main +
                R"(isNetworkConnected","found":false,"result":false})",
            R"({"t":1.5,"host":"getGoogleAds","method":"com/Lowmark/Moonbrook/AppActivity/isAddGoogleAds","found":true,"args":[2]})",
            R"({"t":1.5,"callback":"GoogleAdsCallback","rewardType":2,"succeed":1,"posted":"AdGetDiamond"})",
            R"({"t":1.5,"callback":"GoogleAdsCallback","rewardType":9,"succeed":1,"ignored":"unknown kind"})",
            R"({"t":1.5,"host":"alert","title":"Gift","message":"line\none"})"}));
}

TEST(HostLogFormat, QuotesAndTimes) {
    EXPECT_EQ(HostLog::quote("a\"b\\c\td\x01"), "\"a\\\"b\\\\c\\td\\u0001\"");
    eng::testsupport::GameHarness engine;
    EXPECT_EQ(HostLog::gameTime(), "0");
    engine.stepFrames(30);
    EXPECT_EQ(HostLog::gameTime(), "0.5");
}

}  // namespace
