/*
 * Feeds the client bad answers and checks that it neither reports a success nor changes what it
 * has stored. Each hostile reply becomes one parameterized run, in which every operation is sent
 * in turn against that reply and its notifications, flags, rank and id are compared; a first
 * download on an empty store follows. A last test gives good answers in reverse order and checks
 * that each reply marks the score of its own request.
 */
#include "OnlineFixture.h"

#include "support/LoopbackHttpServer.h"
#include "tests/support/CaseName.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

using eng::testsupport::LoopbackHttpServer;
using eng::testsupport::LoopbackReply;
using eng::testsupport::LoopbackRequest;

// One request of the client and what it must leave behind when the answer is bad: the only
// notification it may post, and no flag or id turned on.
struct Operation {
    const char* name;
    std::function<void()> send;
    // Compared whole and in order; submissions have an empty list, since they must fail without
    // posting.
    std::vector<std::string> posted;
};

struct HostileReply {
    const char* name;
    LoopbackReply reply;
    bool refused = false;   // nothing listens
    bool timesOut = false;  // the reply never comes
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const HostileReply& c, std::ostream* out) {
    *out << c.name;
}

LoopbackReply body(const std::string& text, int status = 200) {
    LoopbackReply reply;
    reply.status = status;
    reply.body = text;
    return reply;
}

// Most entries break one thing. The huge body is 2 << 20 = 2097152 letters, valid as Base64 but
// decoding to zero bytes; "e30" is "e30=", the encoding of {}, without its padding; and the 500
// reply is well formed, so only its status can make it fail.
std::vector<HostileReply> hostileReplies() {
    LoopbackReply stall = body("{}");
    // The stall of 30 is far longer than the read time-out of 1 that the test sets, so the client
    // gives up first.
    stall.stallAfterHeadersSec = 30;
    return {
        {"truncated", body("{\"userId\":\"2000030\",\"msgBo")},
        {"wrong types", body("{\"userId\":2000030,\"msgBody\":[1]}")},
        {"huge",
         body("{\"userId\":\"2000030\",\"msgBody\":\"" + std::string(2 << 20, 'A') + "\"}")},
        {"HTML", body("<html><body>Service Unavailable</body></html>")},
        {"500 with a good body",
         body("{\"userId\":\"2000030\",\"msgBody\":\"" + wire::WireBase64::encode("[]") + "\"}",
              500)},
        {"bad Base64", body("{\"userId\":\"2000030\",\"msgBody\":\"e30\"}")},
        {"empty id and {}", body("{\"userId\":\"\",\"msgBody\":\"e30=\"}")},
        {"array for object", body("[1,2]")},
        {"refused", {}, true},
        {"time-out", stall, false, true},
    };
}

class HostileReplies : public OnlineFixture, public ::testing::WithParamInterface<HostileReply> {};

TEST_P(HostileReplies, NeverStopTheGameNorGiveAFalseSuccess) {
    const HostileReply& c = GetParam();
    LoopbackHttpServer server([&c](const LoopbackRequest&) { return c.reply; });
    ASSERT_TRUE(server.isListening());
    // The refused case points at a port nobody listens on, so the connection itself fails; the
    // server above still runs but gets no request.
    std::string url = c.refused
                          ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) +
                                "/gameserver/OpenAPI"
                          : server.url("/gameserver/OpenAPI");
    ASSERT_TRUE(RequestServer::setServerUrl(url));
    // Makes the client before the time-out is shortened, so that its creation cannot come later
    // and undo the short value.
    RequestServer::getInstance();
    if (c.timesOut) eng::HttpClient::getInstance()->setTimeoutForRead(1);
    // A player who downloaded once, with a server id, so submissions go out.
    UserXmlEncryption::setUserDataBoolForKey("userIsGetData", true);
    // This id and the rank 7 are markers: the replies name 2000030 or no usable user, so any
    // change to either shows that a bad answer was taken over.
    UserDataManager::setUserId("2000009");
    UserDataManager::setUserArenaRank(7);
    const Operation operations[] = {
        {"stage submit", [] { RequestServer::commitCopyData(3, 100, false, false); }, {}},
        {"stage query",
         [] { RequestServer::getCopyData(3, false); },
         {"NOTIFI_CONNECT_COPY_RANK_FAILED"}},
        {"endless submit", [] { RequestServer::commitInfiniteScore(40, false); }, {}},
        {"endless query",
         [] { RequestServer::getInfiniteScoreRank(); },
         {"NOTIFI_CONNECT_DARKCAVE_FINISH"}},
        {"arena list",
         [] { RequestServer::getArenaData("2000009"); },
         {"NOTIFI_CONNECT_ARENA_FAILED"}},
        {"arena win", [] { RequestServer::commitArenaData("2000009", "2000001", false); }, {}},
        {"overall",
         [] { RequestServer::getArenaAllRank(); },
         {"NOTIFI_CONNECT_ARENA_ALLRANK_FAILED"}},
        {"upload", [] { RequestServer::commitUserData(false); }, {}},
    };
    for (const Operation& op : operations) {
        // Each time-out costs real seconds: the queries stand for their families there.
        if (c.timesOut && op.posted.empty()) continue;
        // Cleared for each operation, so the comparison below sees the posts of this one alone.
        m_posted.clear();
        op.send();
        settle();
        EXPECT_EQ(m_posted, op.posted) << c.name << " / " << op.name;
        // 3 is the stage submitted above and 0 the endless score; a flag that came on would mark a
        // score as sent that was never accepted.
        EXPECT_FALSE(flag("pveScoreCommitSucced3")) << c.name << " / " << op.name;
        EXPECT_FALSE(flag("pveScoreCommitSucced0")) << c.name << " / " << op.name;
        EXPECT_EQ(UserDataManager::getUserArenaRank(), 7) << c.name << " / " << op.name;
        EXPECT_EQ(UserDataManager::getUserId(), "2000009") << c.name << " / " << op.name;
        // The list must stay empty after a bad answer to either arena query, so no half-read rows
        // are shown.
        EXPECT_TRUE(RequestServer::getInstance()->getArenaRankList().empty()) << c.name;
    }
    // A download answered badly leaves the saved document to the next launch.
    wipeStore();
    // After the wipe there is no earlier id or flag to hide behind: an id other than "1000001" or
    // a flag that is on could only come from the bad reply.
    RequestServer::getUserData();
    settle();
    EXPECT_FALSE(flag("userIsGetData")) << c.name;
    EXPECT_EQ(UserDataManager::getUserId(), "1000001") << c.name;
    server.stop();
}

INSTANTIATE_TEST_SUITE_P(Client, HostileReplies, ::testing::ValuesIn(hostileReplies()),
                         eng::testsupport::CaseName());

// Replies carry the context of their own request: two submissions answered in reverse order
// each mark their own score id.
TEST_F(OnlineFixture, RepliesAnsweredInReverseOrderMarkTheirOwnScores) {
    std::mutex mutex;
    std::condition_variable laterDone;
    bool laterAnswered = false;
    // Both requests have to be in the handler at once: the one for stage 3 waits until the other
    // has been answered.
    LoopbackHttpServer server([&](const LoopbackRequest& request) {
        std::string reason;
        auto envelope = wire::Envelope::fromBody(request.body, reason);
        // Tells the requests apart by the decoded inner JSON; a body that cannot be read counts as
        // the later one and does not wait.
        bool first =
            envelope &&
            wire::WireBase64::decode(envelope->data).value_or("").find("\"stageId\":\"3\"") !=
                std::string::npos;
        std::unique_lock<std::mutex> lock(mutex);
        if (first) {
            // wait_for gives up the mutex while it waits, so the other handler can set
            // laterAnswered. The ten-second limit keeps the test from hanging if that request
            // never comes.
            laterDone.wait_for(lock, std::chrono::seconds(10), [&] { return laterAnswered; });
        } else {
            laterAnswered = true;
            laterDone.notify_all();
        }
        return body("{\"userId\":\"2000009\",\"msgBody\":\"" +
                    wire::WireBase64::encode("{\"scorerank\":4}") + "\"}");
    });
    ASSERT_TRUE(RequestServer::setServerUrl(server.url("/gameserver/OpenAPI")));
    UserXmlEncryption::setUserDataBoolForKey("userIsGetData", true);
    UserDataManager::setUserId("2000009");
    RequestServer::commitCopyData(3, 100, false, false);
    // The third argument marks a mineral stage, whose score id is the stage plus 200: 4 becomes
    // 204.
    RequestServer::commitCopyData(4, 100, true, false);
    settle();
    EXPECT_TRUE(laterAnswered);
    EXPECT_TRUE(flag("pveScoreCommitSucced3"));
    EXPECT_TRUE(flag("pveScoreCommitSucced204"));
    // Stage 4 itself was never submitted; its flag would come on if a reply lost the mineral part
    // of its request.
    EXPECT_FALSE(flag("pveScoreCommitSucced4"));
    EXPECT_TRUE(m_posted.empty());
    server.stop();
}

}  // namespace
