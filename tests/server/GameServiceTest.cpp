/*
 * Runs whole requests through the game service, once on SQLite and once on PostgreSQL, and checks
 * both the replies and what is left in the store. A request starts as inner JSON, makeBody wraps
 * it into an envelope body, and msgBodyOf unwraps the answer. The in-process cases call
 * openService first, then use the id given to a device in that device's later requests. Comparing
 * two results of dump shows that a refused or failed request left the store as it was. One case
 * goes through a real HTTP server to cover how the body travels.
 */
#include "StoreFixture.h"

#include "server/Database.h"
#include "support/CaseName.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <httplib.h>

using gwtest::b64;
using gwtest::msgBodyOf;
using gwtest::userIdOf;

namespace {

// Rankings hand this Base64 text back, and the tests compare it as text, so the member order
// headId, name matters. The name goes in unescaped: a quote or backslash in it would break the
// JSON.
std::string selfData(const std::string& name, int head) {
    return b64("{\"headId\":" + std::to_string(head) + ",\"name\":\"" + name + "\"}");
}

// The stage is written as a JSON string and the score as a bare number, so a case that needs a
// score of another type has to spell out its own JSON.
std::string scoreInner(const std::string& stage, int score, const std::string& name,
                       int head = 13) {
    return "{\"stageId\":\"" + stage + "\",\"score\":" + std::to_string(score) +
           ",\"selfData\":\"" + selfData(name, head) + "\"}";
}

// The body is a function and not a text because the ids of the joined devices are known only when
// the test runs.
struct BadRequest {
    const char* name;
    int status;
    // Builds the body from the ids of two joined devices (a and b, ids ia and ib).
    std::function<std::string(const std::string& ia, const std::string& ib)> body;
};

using gwtest::makeBody;

// All rows run against one store without a reset in between, so one dump before the loop and one
// after it cover them all.
TEST_P(StoreFixture, BadRequestsGetA4xxAndChangeNothing) {
    openService();
    std::string ia = join("device-a");
    std::string ib = join("device-b");
    ASSERT_FALSE(ia.empty());
    // For bodies that makeBody cannot produce. In the form-escaped row "%3D" stands for '=', and
    // the service takes msg as it stands, without unescaping, so the row is refused.
    const std::string prefix = "pkg=com.Lowmark.Moonbrook&msg=";
    // A house player who is on the ladder from the start. The card rows need a ranked enemy, or
    // they would end in 404 before showing anything about the card.
    const std::string house = "2000001";
    auto card = [](const std::string& text) { return b64(text); };
    // Each row breaks one thing in an otherwise usable request. Malformed content gives 400, a
    // sign or id that does not fit gives 403, and a well-formed enemy id without a rank gives 404.
    std::vector<BadRequest> cases = {
        {"empty body", 400, [](auto&, auto&) { return std::string(); }},
        {"other form", 400, [](auto&, auto&) { return std::string("pkg=x&msg=e30="); }},
        {"form-escaped msg", 400, [&](auto&, auto&) { return prefix + "e30%3D"; }},
        {"envelope not JSON", 400, [&](auto&, auto&) { return prefix + b64("{{"); }},
        {"unknown msgid", 400, [](auto& a, auto&) { return makeBody(11, "{}", a, "device-a"); }},
        {"bad sign", 403,
         [](auto& a, auto&) {
             // The last argument replaces the sign; the rest of the request is in order, so the
             // 403 comes from the sign alone.
             return makeBody(8, "{\"userId\":\"" + a + "\"}", a, "device-a",
                             "AAAAAAAAAAAAAAAAAAAAAAAA");
         }},
        {"no device id", 400,
         [](auto&, auto&) { return makeBody(9, "{\"UserId\":\"1\"}", "1000001", ""); }},
        {"data not Base64", 400,
         [&](auto& a, auto&) {
             // Filled in by hand because the data member must hold text that is not Base64, while
             // makeBody takes the inner text itself. The default sign is set so that the request
             // is not refused for its sign instead.
             wire::Envelope e;
             e.androidid = "device-a";
             e.uId = a;
             e.msgid = 8;
             e.sign = wire::Envelope::defaultSign();
             e.data = "not base64!";
             return e.toBody();
         }},
        {"data not an object", 400,
         [](auto& a, auto&) { return makeBody(8, "[1]", a, "device-a"); }},
        {"uId not an id", 400,
         [](auto&, auto&) { return makeBody(8, "{\"userId\":\"x1\"}", "x1", "device-a"); }},
        {"uId of another device", 403,
         [](auto&, auto& b) { return makeBody(4, "{\"CustomData\":\"e30=\"}", b, "device-a"); }},
        {"unknown uId", 403,
         [](auto&, auto&) {
             // The id has a valid form, so this is not the 400 of "x1"; it just belongs to no
             // device.
             return makeBody(4, "{\"CustomData\":\"e30=\"}", "9999999", "device-a");
         }},
        {"upload under the placeholder", 403,
         [](auto&, auto&) {
             // The placeholder is accepted for a download, which gives the device its own id, but
             // nothing may be stored under it.
             return makeBody(4, "{\"CustomData\":\"e30=\"}", "1000001", "device-a");
         }},
        {"CustomData not a document", 400,
         [](auto& a, auto&) {
             // Valid Base64 and valid JSON, but an array where an object is required.
             return makeBody(4, "{\"CustomData\":\"" + b64("[]") + "\"}", a, "device-a");
         }},
        {"download without UserId", 400,
         [](auto& a, auto&) { return makeBody(9, "{}", a, "device-a"); }},
        {"negative score", 400,
         [](auto& a, auto&) { return makeBody(5, scoreInner("3", -1, "A"), a, "device-a"); }},
        {"score as text", 400,
         [](auto& a, auto&) {
             return makeBody(
                 5,
                 "{\"stageId\":\"3\",\"score\":\"9\",\"selfData\":\"" + selfData("A", 13) + "\"}",
                 a, "device-a");
         }},
        {"stage 0", 400,
         [](auto& a, auto&) { return makeBody(5, scoreInner("0", 5, "A"), a, "device-a"); }},
        {"stage 401", 400,
         [](auto& a, auto&) { return makeBody(5, scoreInner("401", 5, "A"), a, "device-a"); }},
        {"stage 07", 400,
         [](auto& a, auto&) { return makeBody(6, "{\"stageId\":\"07\"}", a, "device-a"); }},
        {"name of 65 bytes", 400,
         [](auto& a, auto&) {
             return makeBody(5, scoreInner("3", 5, std::string(65, 'n')), a, "device-a");
         }},
        {"name not UTF-8", 400,
         [](auto& a, auto&) { return makeBody(5, scoreInner("3", 5, "\xc3\x28"), a, "device-a"); }},
        {"head 17", 400,
         [](auto& a, auto&) { return makeBody(5, scoreInner("3", 5, "A", 17), a, "device-a"); }},
        {"arena userId not uId", 400,
         [&](auto& a, auto& b) {
             // The id of b is a real player, so the refusal comes from its difference to the
             // sender's uId.
             return makeBody(7,
                             "{\"userId\":\"" + b + "\",\"enemyUserId\":\"" + house +
                                 "\",\"InfoData\":\"" + card(testCard("A")) + "\"}",
                             a, "device-a");
         }},
        {"arena enemy is self", 400,
         [&](auto& a, auto&) {
             return makeBody(7,
                             "{\"userId\":\"" + a + "\",\"enemyUserId\":\"" + a +
                                 "\",\"InfoData\":\"" + card(testCard("A")) + "\"}",
                             a, "device-a");
         }},
        {"arena enemy not ranked", 404,
         [&](auto& a, auto& b) {
             // Joining does not put a player on the ladder, so b is known but has no rank yet.
             return makeBody(7,
                             "{\"userId\":\"" + a + "\",\"enemyUserId\":\"" + b +
                                 "\",\"InfoData\":\"" + card(testCard("A")) + "\"}",
                             a, "device-a");
         }},
        {"card level 51", 400,
         [&](auto& a, auto&) {
             return makeBody(7,
                             "{\"userId\":\"" + a + "\",\"enemyUserId\":\"" + house +
                                 "\",\"InfoData\":\"" + card(testCard("A", 51)) + "\"}",
                             a, "device-a");
         }},
        {"card fairy 99", 400,
         [&](auto& a, auto&) {
             // The card must contain "100011": if find returned npos, replace would throw
             // std::out_of_range.
             std::string text = testCard("A");
             text.replace(text.find("100011"), 6, "99");
             return makeBody(7,
                             "{\"userId\":\"" + a + "\",\"enemyUserId\":\"" + house +
                                 "\",\"InfoData\":\"" + card(text) + "\"}",
                             a, "device-a");
         }},
        {"overall ranking with members", 400,
         [](auto& a, auto&) { return makeBody(10, "{\"x\":1}", a, "device-a"); }},
        {"arena list for another id", 400,
         [](auto& a, auto& b) { return makeBody(8, "{\"userId\":\"" + b + "\"}", a, "device-a"); }},
    };
    // Taken after both joins, since these write to the store themselves.
    std::string before = dump();
    for (const BadRequest& c : cases) {
        // The rows are complete bodies, some of them not even envelopes, so they go straight to
        // handle and not through send.
        gwserver::ServiceReply reply = m_service->handle(c.body(ia, ib));
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << c.name;
    }
    EXPECT_EQ(dump(), before);
}

// A download under the placeholder both creates a player and finds it again by its device. The
// second upload replaces the first, so only the document with gold 2 comes back.
TEST_P(StoreFixture, ADeviceKeepsItsIdAndGetsItsLatestDocumentBack) {
    openService();
    gwserver::ServiceReply first = send(9, "{\"UserId\":\"1000001\"}", "1000001", "device-a");
    ASSERT_EQ(first.status, 200);
    // Without a stored document the answer is an empty object; with one it is an array, as the
    // later download shows.
    EXPECT_EQ(msgBodyOf(first.body), "{}");
    std::string id = userIdOf(first.body);
    ASSERT_EQ(
        send(4, "{\"CustomData\":\"" + b64("{\"name\":\"A\",\"gold\":1}") + "\"}", id, "device-a")
            .status,
        200);
    ASSERT_EQ(
        send(4, "{\"CustomData\":\"" + b64("{\"name\":\"A\",\"gold\":2}") + "\"}", id, "device-a")
            .status,
        200);
    // A reinstall downloads under the placeholder and finds the same player.
    gwserver::ServiceReply again = send(9, "{\"UserId\":\"1000001\"}", "1000001", "device-a");
    EXPECT_EQ(userIdOf(again.body), id);
    // userData is itself JSON inside a JSON string, which is why the quotes around CustomData
    // arrive escaped.
    EXPECT_EQ(msgBodyOf(again.body), "[{\"userData\":\"{\\\"CustomData\\\":\\\"" +
                                         b64("{\"name\":\"A\",\"gold\":2}") + "\\\"}\"}]");
    // The device id is kept only as a keyed hash.
    EXPECT_EQ(dump().find("device-a"), std::string::npos);
    EXPECT_NE(userIdOf(send(9, "{\"UserId\":\"1000001\"}", "1000001", "device-b").body), id);
}

TEST_P(StoreFixture, ScoresKeepTheBestAndRankEarlierFirstOnTies) {
    openService();
    std::string a = join("a"), b = join("b"), c = join("c");
    auto rankOf = [&](const std::string& id, const std::string& device, const std::string& stage,
                      int score, const std::string& name, int head = 13) {
        gwserver::ServiceReply reply = send(5, scoreInner(stage, score, name, head), id, device);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return msgBodyOf(reply.body);
    };
    // Bob ties with Ann at 500 but came later, so he is second. Cid's 900 then takes rank 1. Ann's
    // 100 does not lower her 500, so she is second behind Cid and still ahead of Bob.
    EXPECT_EQ(rankOf(a, "a", "207", 500, "Ann"), "{\"scorerank\":1}");
    EXPECT_EQ(rankOf(b, "b", "207", 500, "Bob"), "{\"scorerank\":2}");
    EXPECT_EQ(rankOf(c, "c", "207", 900, "Cid"), "{\"scorerank\":1}");
    EXPECT_EQ(rankOf(a, "a", "207", 100, "Ann2", 100005), "{\"scorerank\":2}");
    std::string list = msgBodyOf(send(6, "{\"stageId\":\"207\"}", a, "a").body);
    // Ann's weaker score still replaced her card: the entry keeps 500 but shows the new name and
    // head.
    EXPECT_EQ(list, "[{\"rank\":1,\"rankparam\":900,\"infoData\":\"" +
                        b64("{\"headId\":13,\"name\":\"Cid\"}") +
                        "\"},{\"rank\":2,\"rankparam\":500,\"infoData\":\"" +
                        b64("{\"headId\":100005,\"name\":\"Ann2\"}") +
                        "\"},{\"rank\":3,\"rankparam\":500,\"infoData\":\"" +
                        b64("{\"headId\":13,\"name\":\"Bob\"}") + "\"}]");
    // The endless ranking carries names only; an unknown stage answers an empty list.
    EXPECT_EQ(send(5,
                   "{\"stageId\":\"score_default\",\"score\":300,\"selfData\":\"" +
                       b64("{\"name\":\"Ann\"}") + "\"}",
                   a, "a")
                  .status,
              200);
    // Read under the placeholder by a device that never joined, so reading a ranking needs no
    // player.
    EXPECT_EQ(
        msgBodyOf(send(6, "{\"stageId\":\"score_default\"}", "1000001", "z").body),
        "[{\"rank\":1,\"rankparam\":300,\"infoData\":\"" + b64("{\"name\":\"Ann\"}") + "\"}]");
    EXPECT_EQ(msgBodyOf(send(6, "{\"stageId\":\"3\"}", a, "a").body), "[]");
}

// Twelve players score 100 to 111, so the ten best are 102 to 111, and both 100 and 101 must drop
// out.
TEST_P(StoreFixture, ARankingHoldsTheTopTen) {
    openService();
    for (int i = 0; i < 12; ++i) {
        std::string device = "d" + std::to_string(i);
        std::string id = join(device);
        ASSERT_EQ(send(5, scoreInner("1", 100 + i, "P" + std::to_string(i)), id, device).status,
                  200);
    }
    std::string list = msgBodyOf(send(6, "{\"stageId\":\"1\"}", "1000001", "x").body);
    // Each entry has a single '{', and the Base64 in infoData cannot contain one, so the braces
    // count the entries.
    EXPECT_EQ(std::count(list.begin(), list.end(), '{'), 10);
    EXPECT_NE(list.find("\"rankparam\":111"), std::string::npos);
    EXPECT_EQ(list.find("\"rankparam\":101"), std::string::npos);
}

// Over real HTTP: the body is read raw, so a '+' of the Base64 is not turned into a space as a
// form decoder would.
TEST_P(StoreFixture, APlusInTheBase64ArrivesIntact) {
    // This server opens the store itself, so openService is not called here.
    gwtest::LocalGameServer server(m_target);
    ASSERT_TRUE(server.isRunning()) << server.error();
    httplib::Client client("127.0.0.1", server.port());
    auto post = [&](const std::string& body) {
        // The form content type is the one that invites decoding '+' as a space, so the test posts
        // with it.
        return client.Post(wire::Envelope::kPath, body, "application/x-www-form-urlencoded");
    };
    auto first = post(makeBody(9, "{\"UserId\":\"1000001\"}", "1000001", "plus~~~"));
    ASSERT_TRUE(first);
    std::string id = userIdOf(first->body);
    // A name whose selfData and envelope Base64 both hold a '+'.
    std::string name, body;
    // (A '~' in the device id puts one into the envelope's Base64.)
    for (int i = 0; i < 1000 && name.empty(); ++i) {
        // '~' is 0x7E, and its low six bits are 62, which Base64 writes as '+' when the byte is
        // the third of its group. Three in a row put one of them in that place whatever comes
        // before.
        std::string candidate = "\xc3\xbe~~~" + std::to_string(i);
        std::string text = makeBody(5, scoreInner("5", 7, candidate), id, "plus~~~");
        if (selfData(candidate, 13).find('+') != std::string::npos &&
            text.find('+') != std::string::npos) {
            name = candidate;
            body = text;
        }
    }
    // Without such a name the rest of the test would prove nothing about '+'.
    ASSERT_FALSE(name.empty());
    auto reply = post(body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    auto list = post(makeBody(6, "{\"stageId\":\"5\"}", id, "plus~~~"));
    ASSERT_TRUE(list);
    // The card has to match as a whole, so a '+' changed in either Base64 layer would show.
    EXPECT_NE(msgBodyOf(list->body).find(b64("{\"headId\":13,\"name\":\"" + name + "\"}")),
              std::string::npos);
    auto other = client.Get("/gameserver/OpenAPI");
    ASSERT_TRUE(other);
    EXPECT_GE(other->status, 400);
    // The text is no envelope either; 413 instead of 400 shows that the size is judged before the
    // content.
    auto large = post(std::string(70 * 1024, 'A'));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
}

// Also covers the case further down, because gtest expands a suite's parameters only when the
// tests are registered at start-up.
INSTANTIATE_TEST_SUITE_P(Stores, StoreFixture, ::testing::Values("sqlite", "postgresql"),
                         eng::testsupport::CaseName());

}  // namespace

namespace {

// A store that fails mid-request (here: the score insert, after the profile was updated in
// the same transaction) answers 503 with nothing half-written; once the store works again so
// does the server. A PostgreSQL connection cut from outside is made again at the next request.
TEST_P(StoreFixture, AStoreFailureAnswers503WithNothingHalfWrittenAndRecovers) {
    openService();
    std::string id = join("fail-device");
    std::string before = dump();
    std::string error;
    // A second connection to the same database changes the schema while the service keeps its own
    // open.
    auto admin = gwserver::Database::open(m_target, error);
    ASSERT_NE(admin, nullptr) << error;
    bool postgres = GetParam() == "postgresql";
    // The CHECK refuses each score of 0 or more. PostgreSQL tests existing rows when a constraint
    // is added, so this works only while no score is stored. On SQLite a trigger aborts the insert
    // instead.
    ASSERT_TRUE(admin->execScript(
        postgres ? "ALTER TABLE gw_score ADD CONSTRAINT gw_test_fail CHECK (score < 0)"
                 : "CREATE TRIGGER gw_test_fail BEFORE INSERT ON gw_score "
                   "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"))
        << admin->lastError();
    // The name "Changed" differs from what the store holds, so a profile update left behind would
    // show in the dump.
    gwserver::ServiceReply failed = send(5, scoreInner("3", 10, "Changed"), id, "fail-device");
    EXPECT_EQ(failed.status, 503) << failed.body;
    EXPECT_EQ(dump(), before);
    ASSERT_TRUE(admin->execScript(postgres ? "ALTER TABLE gw_score DROP CONSTRAINT gw_test_fail"
                                           : "DROP TRIGGER gw_test_fail"));
    EXPECT_EQ(send(5, scoreInner("3", 10, "Changed"), id, "fail-device").status, 200);
    if (postgres) {
        // Ends the other sessions on this database, the service's included; pg_backend_pid()
        // spares the admin connection that runs the query.
        ASSERT_TRUE(
            admin->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND pid <> pg_backend_pid()",
                        {}));
        // The first request after the cut must already succeed, and 11 beats the stored 10, so it
        // has something to write.
        EXPECT_EQ(send(5, scoreInner("3", 11, "Changed"), id, "fail-device").status, 200);
    }
}

}  // namespace
