/*
 * Checks the static bridge calls of C_To_Java against host methods that the tests register in
 * HostRegistry. A call looks its method up by class path, name and signature, runs it if found and
 * returns its answer; otherwise the caller gets an empty text, false or no effect. The fixture
 * installs a call observer that collects a record of each bridge call, and the tests compare these
 * records and the log with what the caller received.
 */
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "tests/game/app/AppFixture.h"

#include <stdexcept>

namespace {

using Result = HostRegistry::Result;

// One text operation of the bridge and the host method behind it.
struct TextOperation {
    // The name recorded for the call and the host method it looks up are kept apart because they
    // can differ: getUserUUID asks for getId, and getModelVersion for getModeVersion.
    const char* operation;
    const char* method;
    std::string (*call)();
};

const TextOperation kTextOperations[] = {
    {"getUserUUID", "getId", &C_To_Java::getUserUUID},
    {"getModelVersion", "getModeVersion", &C_To_Java::getModelVersion},
    {"getModel", "getModel", &C_To_Java::getModel},
    {"getFacturer", "getFacturer", &C_To_Java::getFacturer},
    {"getImei", "getImei", &C_To_Java::getImei},
    {"getImsi", "getImsi", &C_To_Java::getImsi},
    {"getMyPackageName", "getMyPackageName", &C_To_Java::getMyPackageName},
    {"getMyBuildVersion", "getMyBuildVersion", &C_To_Java::getMyBuildVersion},
};

// How the scripted host answers.
enum class Host { kMissing, kAnswers, kWrongType, kThrows };

// found means that a method was registered under the right key; failed means that it ran without
// giving a usable answer. A missing method is therefore not counted as failed.
struct TextCase {
    Host host;
    const char* expected;
    const char* logLine;
    bool found;
    bool failed;
};

// Three of the four ways end in an empty text, so the log line and the two flags are what tells
// them apart.
const TextCase kTextCases[] = {
    {Host::kMissing, "", "openPhoto:NOT function", false, false},
    {Host::kAnswers, "device-secret-1", "com/Lowmark/Moonbrook/MainActivity/", true, false},
    {Host::kWrongType, "", "gave no value of its type", true, true},
    {Host::kThrows, "", "failed: host broke", true, true},
};

class C_To_JavaTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The observer appends to a member, so a test can clear the list between calls and count
        // from zero.
        HostRegistry::getInstance()->setCallObserver(
            [this](const HostRegistry::Call& call) { calls.push_back(call); });
    }

    void script(const char* classPath, const char* method, const char* signature, Host host,
                Result answer) {
        HostRegistry* registry = HostRegistry::getInstance();
        // Drops the method of the previous case, so that kMissing really finds nothing. The call
        // observer survives this, as the later checks on calls rely on it.
        registry->unregisterAll();
        if (host == Host::kMissing) return;
        registry->registerMethod(classPath, method, signature, [host, answer](int) -> Result {
            if (host == Host::kThrows) throw std::runtime_error("host broke");
            // An int fits neither the text nor the bool operations, so it serves as the wrong type
            // for both.
            if (host == Host::kWrongType) return Result{42};
            return answer;
        });
    }

    std::vector<HostRegistry::Call> calls;
};

TEST_F(C_To_JavaTest, TextOperationsAnswerOrFallBackToEmptyWithALogLine) {
    for (const TextOperation& op : kTextOperations) {
        for (const TextCase& c : kTextCases) {
            SCOPED_TRACE(std::string(op.operation) + " case " + std::to_string(int(c.host)));
            script(C_To_Java::kMainActivity, op.method, "()Ljava/lang/String;", c.host,
                   Result{std::string(c.expected)});
            // Log and records are cleared for each case, since a line left by an earlier host
            // would satisfy the checks below.
            engine().clearLog();
            calls.clear();
            EXPECT_EQ(op.call(), c.expected);
            EXPECT_TRUE(engine().hasLogLine(c.logLine));
            if (c.found) {
                EXPECT_TRUE(
                    engine().hasLogLine(std::string(C_To_Java::kMainActivity) + "/" + op.method));
            }
            // The bridge logs the method, never what it answered.
            EXPECT_FALSE(engine().hasLogLine("device-secret-1"));
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_STREQ(calls[0].operation, op.operation);
            EXPECT_EQ(calls[0].method, std::string(C_To_Java::kMainActivity) + "/" + op.method);
            EXPECT_EQ(calls[0].found, c.found);
            EXPECT_EQ(calls[0].failed, c.failed);
            // The record holds what the caller got, not what the host gave: for kWrongType it is
            // the empty text and not 42.
            EXPECT_EQ(calls[0].result, Result{std::string(c.expected)});
        }
    }
}

TEST_F(C_To_JavaTest, AMethodUnderAnotherSignatureIsMissing) {
    // Two near misses: the right name with a void signature, and the right signature under the
    // bridge's own name, while the lookup wants getModeVersion. Neither may be called.
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "getModeVersion", "()V",
                                                [](int) { return Result{std::string("x")}; });
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "getModelVersion",
                                                "()Ljava/lang/String;",
                                                [](int) { return Result{std::string("x")}; });
    EXPECT_EQ(C_To_Java::getModelVersion(), "");
    EXPECT_TRUE(engine().hasLogLine("openPhoto:NOT function"));
}

TEST_F(C_To_JavaTest, NetworkStateDefaultsToOffline) {
    struct Case {
        Host host;
        bool answer, expected;
    };
    // The missing, wrong-type and throwing hosts carry the answer true, so a false result can only
    // come from the default. The 42 of the wrong type must not be converted to true either.
    for (const Case& c : {Case{Host::kMissing, true, false}, Case{Host::kAnswers, true, true},
                          Case{Host::kAnswers, false, false}, Case{Host::kWrongType, true, false},
                          Case{Host::kThrows, true, false}}) {
        script(C_To_Java::kMainActivity, "isNetworkConnected", "()Z", c.host, Result{c.answer});
        EXPECT_EQ(C_To_Java::getIsConnectNet(), c.expected) << int(c.host) << c.answer;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().result, Result{c.expected});
    }
}

TEST_F(C_To_JavaTest, VoidCallsReachTheHostOrDoNothing) {
    int exits = 0;
    std::vector<int> adsAsked;
    // No host method is registered yet, so both calls are recorded as not found and have no other
    // effect.
    C_To_Java::exitGame();
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_Gold);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].found);
    EXPECT_FALSE(calls[1].found);
    EXPECT_FALSE(C_To_Java::isAdsRequested(1)) << "a host without advertisements was not asked";

    HostRegistry* registry = HostRegistry::getInstance();
    registry->registerMethod(C_To_Java::kMainActivity, "exit", "()V", [&exits](int) {
        ++exits;
        return Result{};
    });
    registry->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                             [&adsAsked](int kind) {
                                 adsAsked.push_back(kind);
                                 return Result{};
                             });
    C_To_Java::exitGame();
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_ChallengeBoss);
    EXPECT_EQ(exits, 1);
    // The reward kind is handed on as the int argument of the host method;
    // GoogleAdsReward_ChallengeBoss is 6.
    EXPECT_EQ(adsAsked, std::vector<int>{6});
    EXPECT_TRUE(engine().hasLogLine("com/Lowmark/Moonbrook/MainActivity/exit"));
    EXPECT_TRUE(engine().hasLogLine("com/Lowmark/Moonbrook/AppActivity/isAddGoogleAds"));
    EXPECT_TRUE(C_To_Java::isAdsRequested(6));
    // Only a request that reached the host is remembered; the earlier one without a host is not
    // made up for once the method exists.
    EXPECT_FALSE(C_To_Java::isAdsRequested(1));
    // Two calls without a host and two with one, so index 3 is the advertisement call. A void
    // method leaves std::monostate as its result.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].argument, std::optional<int>(6));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(calls[3].result));
}

TEST_F(C_To_JavaTest, TheSystemAlertGoesToTheHostOrTheLog) {
    // Without a handler, title and message go to the log joined by a colon. Once one is set, it
    // receives the two texts separately.
    C_To_Java::showSystemAlert("Gift", "no code");
    EXPECT_TRUE(engine().hasLogLine("no system alert: Gift: no code"));
    std::vector<std::string> shown;
    HostRegistry::getInstance()->setAlertHandler(
        [&shown](const std::string& title, const std::string& message) {
            shown.push_back(title + "|" + message);
        });
    C_To_Java::showSystemAlert("Gift", "used");
    EXPECT_EQ(shown, std::vector<std::string>{"Gift|used"});
}

}  // namespace
