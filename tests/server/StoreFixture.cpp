/*
 * Gives each parameterised case a database of its own and drives the service over it by direct
 * calls, with no HTTP in between. SetUp only chooses the target string; a case calls openService
 * before send or join, because both go through m_service. dump opens its own connection to the
 * same target, so it reads what reached the database rather than what the service holds.
 */
#include "StoreFixture.h"

#include "server/Database.h"
#include "wire/Envelope.h"

#include <cstdlib>
#include <filesystem>

std::unique_ptr<gwtest::PgCluster> StoreFixture::s_cluster;

void StoreFixture::SetUp() {
    char pattern[] = "/tmp/gemwall-server-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    makeTarget();
}

void StoreFixture::TearDown() {
    // The service was built over *m_store, so it goes first, and the store goes before the folder
    // that holds the SQLite file.
    m_service.reset();
    m_store.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void StoreFixture::makeTarget() {
    if (GetParam() == "sqlite") {
        m_target = m_dir + "/s.db";
        return;
    }
    // Shared by the later PostgreSQL cases in this process. A cluster that failed to start is kept
    // too, so those cases skip with the same reason instead of trying again.
    if (!s_cluster) s_cluster = std::make_unique<gwtest::PgCluster>();
    if (!s_cluster->isRunning()) {
        GTEST_SKIP() << "PostgreSQL case skipped: " << s_cluster->why();
    }
    static int counter = 0;
    // The process id and a rising counter keep names apart within the shared cluster: process 4711
    // makes gw4711_1, then gw4711_2.
    std::string name = "gw" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    m_target = s_cluster->createDatabase(name);
    ASSERT_FALSE(m_target.empty()) << "cannot create database " << name;
}

void StoreFixture::openService(int houseCount) {
    std::string error;
    m_store = gwserver::GameStore::open(m_target, houseCount, error);
    ASSERT_NE(m_store, nullptr) << error;
    m_service = std::make_unique<gwserver::GameService>(*m_store, wire::Envelope::defaultSign());
}

gwserver::ServiceReply StoreFixture::send(int msgid, const std::string& inner,
                                          const std::string& uId, const std::string& device) {
    return m_service->handle(gwtest::makeBody(msgid, inner, uId, device));
}

std::string StoreFixture::join(const std::string& device) {
    gwserver::ServiceReply reply = send(9, "{\"UserId\":\"1000001\"}", "1000001", device);
    // A bad status marks the test failed but does not stop it, so the caller may get an empty id.
    EXPECT_EQ(reply.status, 200) << reply.body;
    return gwtest::userIdOf(reply.body);
}

std::string StoreFixture::dump() {
    std::string error;
    std::unique_ptr<gwserver::Database> db = gwserver::Database::open(m_target, error);
    if (!db) return "cannot open: " + error;
    std::string text;
    // Each query has a fixed order, so two dumps can be compared as plain strings.
    for (const char* sql :
         {"SELECT name, value FROM gw_meta ORDER BY name",
          "SELECT id, device, house, name, head, document, card FROM gw_player ORDER BY id",
          "SELECT player, stage, score, seq FROM gw_score ORDER BY player, stage",
          "SELECT rank, player FROM gw_arena ORDER BY rank"}) {
        std::vector<gwserver::Database::Row> rows;
        if (!db->exec(sql, {}, &rows)) return "query failed: " + db->lastError();
        for (const auto& row : rows) {
            for (const auto& cell : row) text += (cell ? *cell : "NULL") + "|";
            text += "\n";
        }
    }
    return text;
}

std::string testCard(const std::string& name, int level) {
    return "{\"name\":\"" + name + "\",\"level\":" + std::to_string(level) +
           ",\"headId\":13,\"fairy1\":100001,\"fairyLv1\":2,\"fairy2\":0,\"fairyLv2\":0,"
           "\"fairy3\":100011,\"fairyLv3\":5,\"fairy4\":0,\"fairyLv4\":0}";
}
