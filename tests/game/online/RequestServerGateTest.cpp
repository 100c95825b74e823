/*
 * Checks which requests the client lets out, what they carry and what it logs, plus which server
 * URLs it takes. The Gates fixture runs a loopback server with one fixed good reply, registers a
 * Recorder as listener, and sets a downloaded flag and a real id so that submissions can pass.
 * Tests then change that state, send requests, settle, and compare the lines the listener or the
 * server saw.
 */
#include "OnlineFixture.h"

#include "game/online/NetLog.h"
#include "support/LoopbackHttpServer.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

using eng::testsupport::LoopbackHttpServer;
using eng::testsupport::LoopbackReply;
using eng::testsupport::LoopbackRequest;

// Records drops and the inner objects that reached the server.
class Recorder : public RequestServerListener {
public:
    // A line is the message id, a space and the JSON, such as "5 {...}"; the resend test cuts it
    // at the first space.
    void onRequest(int, int msgid, const std::string&, const std::string& inner) override {
        sent.push_back(std::to_string(msgid) + " " + inner);
    }
    // A line reads like "5 config", which the gate test compares as a whole.
    void onDropped(int msgid, const std::string& reason) override {
        dropped.push_back(std::to_string(msgid) + " " + reason);
    }
    void onReply(int, bool, long, size_t, const std::string&) override {}
    void onNotify(int, const std::string&) override {}
    void onListChanged(int, bool) override {}
    void onReplyHandled(int) override {}
    std::vector<std::string> sent, dropped;
};

class Gates : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // Whatever the request, the answer names the same user that SetUp stores and carries a
        // rank in Base64, so it never changes the id.
        m_server = std::make_unique<LoopbackHttpServer>([](const LoopbackRequest&) {
            LoopbackReply reply;
            reply.body = "{\"userId\":\"2000009\",\"msgBody\":\"" +
                         wire::WireBase64::encode("{\"scorerank\":2}") + "\"}";
            return reply;
        });
        ASSERT_TRUE(RequestServer::setServerUrl(m_server->url("/gameserver/OpenAPI")));
        // The listener is passed by address, so the recorder is a member and lives past TearDown.
        RequestServer::setListener(&m_recorder);
        UserXmlEncryption::setUserDataBoolForKey("userIsGetData", true);
        // Any id other than "1000001" will do here; that one closes the placeholder gate.
        UserDataManager::setUserId("2000009");
    }
    void TearDown() override {
        m_server->stop();
        OnlineFixture::TearDown();
    }
    std::unique_ptr<LoopbackHttpServer> m_server;
    Recorder m_recorder;
};

// One way to close gates: setUp changes the state, and reason is the exact word that must arrive
// in onDropped.
struct GateCase {
    const char* name;
    std::function<void()> setUp;
    const char* reason;
};

TEST_F(Gates, SubmissionsStopAtTheFirstClosedGateInOrder) {
    const GateCase cases[] = {
        {"configuration not fetched", [] { VersionConfig::getInstance()->setFetched(false); },
         "config"},
        {"switch off",
         [] {
             // All four switches go off, so a submission meets a closed one whichever index it
             // looks at.
             for (int k = 0; k < 4; ++k) VersionConfig::getInstance()->setDataSwitch(k, false);
         },
         "switch"},
        {"never downloaded",
         [] {
             // Two gates are closed here, and the expected reason "config" proves that the
             // configuration is asked before the download flag.
             VersionConfig::getInstance()->setFetched(false);  // the first gate comes first
             UserXmlEncryption::setUserDataBoolForKey("userIsGetData", false);
         },
         "config"},
        {"never downloaded, configuration there",
         [] { UserXmlEncryption::setUserDataBoolForKey("userIsGetData", false); }, "notDownloaded"},
        {"placeholder id", [] { UserDataManager::setUserId("1000001"); }, "placeholder"},
    };
    // Each entry pairs a call with the message id it must be dropped under; stage and endless
    // scores share id 5.
    const std::pair<int, std::function<void()>> submissions[] = {
        {4, [] { RequestServer::commitUserData(false); }},
        {5, [] { RequestServer::commitCopyData(2, 10, false, false); }},
        {5, [] { RequestServer::commitInfiniteScore(10, false); }},
        {7, [] { RequestServer::commitArenaData("2000009", "2000001", false); }},
    };
    // Five cases times four submissions make 20 runs, so a submission that skips or reorders a
    // gate shows up under its own id.
    for (const GateCase& c : cases) {
        for (const auto& [msgid, submit] : submissions) {
            // Every gate is opened again before each run, because c.setUp() changes stored state
            // that would otherwise leak into the next run and give the wrong reason.
            VersionConfig::getInstance()->setFetched(true);
            for (int k = 0; k < 4; ++k) VersionConfig::getInstance()->setDataSwitch(k, true);
            UserXmlEncryption::setUserDataBoolForKey("userIsGetData", true);
            UserDataManager::setUserId("2000009");
            m_recorder.sent.clear();
            m_recorder.dropped.clear();
            c.setUp();
            submit();
            settle();
            EXPECT_TRUE(m_recorder.sent.empty()) << c.name << " msgid " << msgid;
            // Exactly one drop is allowed: "switch off" with the arena win must give the single
            // line "7 switch".
            EXPECT_EQ(m_recorder.dropped,
                      std::vector<std::string>{std::to_string(msgid) + " " + c.reason})
                << c.name;
        }
    }
    // A dropped score stays marked unsent; queries and the download pass no gate.
    EXPECT_FALSE(flag("pveScoreCommitSucced2"));
    // The last run also left the placeholder id in place, so the five calls below go out with two
    // gates closed.
    VersionConfig::getInstance()->setFetched(false);
    m_recorder.sent.clear();
    RequestServer::getCopyData(2, false);
    RequestServer::getInfiniteScoreRank();
    RequestServer::getArenaData("2000009");
    RequestServer::getArenaAllRank();
    RequestServer::getUserData();
    settle();
    EXPECT_EQ(m_recorder.sent.size(), 5u);
}

// Stage 5 is already marked as sent and stage 0 does not exist, so of the four stage scores only
// 32 and 232 go out, followed by the endless score.
TEST_F(Gates, AResendCoversEveryStageWithAnUnsentScoreAndNeverStageZero) {
    UserDataManager::setUserCopyScore(32, 900);
    UserDataManager::setUserCopyScore(232, 400);  // mineral stage 32
    UserDataManager::setUserCopyScore(5, 300);
    // The flag is set after the score and marks it as sent, which is what keeps 5=300 out of the
    // expected list.
    UserXmlEncryption::setUserDataBoolForKey("pveScoreCommitSucced5", true);
    UserDataManager::setUserCopyScore(0, 50);  // no stage 0: never sent
    UserDataManager::setUserInfiniteScore(70);
    RequestServer::commitPveScore();
    settle();
    std::vector<std::string> stages;
    for (const std::string& line : m_recorder.sent) {
        // rfind with position 0 tests only the start of the line, so "5 {...}" passes and a line
        // with another message id is skipped.
        if (line.rfind("5 ", 0) != 0) continue;  // the upload after the endless rank
        rapidjson::Document inner;
        // Cuts after the first space, which leaves just the JSON; stageId is read as a string and
        // score as an integer, giving "32=900".
        std::string json = line.substr(line.find(' ') + 1);
        inner.Parse(json.c_str());
        stages.push_back(std::string(inner["stageId"].GetString()) + "=" +
                         std::to_string(inner["score"].GetInt()));
    }
    // The order counts too: stages first, the endless score last under the id "score_default".
    EXPECT_EQ(stages, (std::vector<std::string>{"32=900", "232=400", "score_default=70"}));
    EXPECT_TRUE(flag("pveScoreCommitSucced32"));
    EXPECT_TRUE(flag("pveScoreCommitSucced232"));
    // This flag belongs to the endless score, not to the stage 0 score stored above.
    EXPECT_TRUE(flag("pveScoreCommitSucced0"));
}

TEST_F(Gates, TheLogHoldsNoTokenDeviceIdOrDocument) {
    // The device id and the name are strings unlikely to occur by chance, so a hit in a log line
    // can only come from this data.
    setDevice("secret-device-4711");
    UserDataManager::setUserName("SecretName");
    NetLog netLog;
    std::ostringstream lines;
    netLog.addStream(&lines);
    // From here the NetLog takes the recorder's place as listener and writes what it is told into
    // lines.
    RequestServer::setListener(&netLog);
    RequestServer::commitUserData(false);
    RequestServer::commitCopyData(2, 10, false, false);
    RequestServer::getUserData();
    settle();
    // Without this check an empty log would pass the loop below and prove nothing.
    ASSERT_FALSE(engine().logLines().empty());
    for (const std::string& line : engine().logLines()) {
        EXPECT_EQ(line.find("secret-device-4711"), std::string::npos) << line;
        EXPECT_EQ(line.find(wire::Envelope::defaultSign()), std::string::npos) << line;
        EXPECT_EQ(line.find("SecretName"), std::string::npos) << line;
        EXPECT_EQ(line.find("msg="), std::string::npos) << line;
    }
    // The probe's lines hide the device and the token too.
    EXPECT_EQ(lines.str().find("secret-device-4711"), std::string::npos);
    EXPECT_EQ(lines.str().find(wire::Envelope::defaultSign()), std::string::npos);
    // Finding the masked field shows that the id was logged and hidden, not just left out.
    EXPECT_NE(lines.str().find("\"androidid\":\"***\""), std::string::npos);
}

TEST_F(Gates, TheEnvironmentTokenReplacesTheBuiltInOne) {
    // The old client goes before the variable is set, so the one that sends the request is made
    // with the variable in place.
    RequestServer::destroyInstance();
    setenv("GEMWALL_SERVER_SIGN", "abcdefghijklmnopqrstuv+/", 1);
    std::string seen;
    // Keeps the sign the server really received. A body that does not parse leaves seen empty, and
    // the comparison below then fails.
    LoopbackHttpServer server([&seen](const LoopbackRequest& request) {
        std::string reason;
        auto envelope = wire::Envelope::fromBody(request.body, reason);
        if (envelope) seen = envelope->sign;
        return LoopbackReply{};
    });
    ASSERT_TRUE(RequestServer::setServerUrl(server.url("/gameserver/OpenAPI")));
    RequestServer::getArenaAllRank();
    settle();
    // Removed before the check, so the variable does not stay for later tests in the same process.
    unsetenv("GEMWALL_SERVER_SIGN");
    EXPECT_EQ(seen, "abcdefghijklmnopqrstuv+/");
    server.stop();
}

TEST(RequestServerUrl, AcceptsHttpUrlsWithAHostOnly) {
    // Covers an address with port, a name without port, IPv6 in brackets, and a URL with no path
    // at all.
    for (const char* good : {"http://127.0.0.1:4568/gameserver/OpenAPI", "http://localhost/x",
                             "http://[::1]:9000/gameserver/OpenAPI", "http://game.example"}) {
        EXPECT_TRUE(RequestServer::isValidServerUrl(good)) << good;
    }
    // Covers a missing scheme, other schemes, an empty host, a space in the host, and ports that
    // are zero, not numeric or above 65535, such as 99999.
    for (const char* bad :
         {"", "127.0.0.1:4568", "ftp://h/x", "http://", "http://:80/x", "http://h:0/x",
          "http://h:99999/x", "http://h:8a/x", "http://h x/", "file:///etc/passwd"}) {
        EXPECT_FALSE(RequestServer::isValidServerUrl(bad)) << bad;
    }
}

}  // namespace
