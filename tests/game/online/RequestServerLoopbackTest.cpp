/*
 * Runs the client against a real local game server with its own database file, to check whole
 * exchanges instead of prepared replies. The fixture starts the server on a fresh file and points
 * the client at it; launch() then plays a device's first start, so one test can act as several
 * players by wiping the store and changing the device. The tests follow data from the player store
 * to the server and back: a restored document, score ranks and arena places.
 */
#include "OnlineFixture.h"

#include "support/GameServerKit.h"

#include <filesystem>

namespace {

// The client against gemwall-server's own store and rules, on loopback.
class RequestServerLoopback : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // The process id and the test name make the path unique, so tests running side by side do
        // not share a database.
        m_db = testing::TempDir() + "gw-online-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        // A file left by an earlier run would bring its players and ranks along; removing a file
        // that is not there is no error.
        std::filesystem::remove(m_db);
        // The 20 is the number of house opponents, which the arena test below builds on.
        m_server = std::make_unique<gwtest::LocalGameServer>(m_db, 20);
        ASSERT_TRUE(m_server->isRunning()) << m_server->error();
        ASSERT_TRUE(RequestServer::setServerUrl(m_server->url()));
    }
    void TearDown() override {
        // The client goes down first, then the server, and only then the files, so that nothing
        // still has the database open. "-wal" and "-shm" are the side files SQLite keeps next to
        // it.
        OnlineFixture::TearDown();
        m_server.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_db + suffix);
    }

    // A device's first launch: download, then a name.
    void launch(const std::string& device, const std::string& name) {
        // The wipe comes first, so that no id or score of the previous player is carried over, and
        // the device is set before the download that asks for its player.
        wipeStore();
        setDevice(device);
        RequestServer::getUserData();
        settle();
        ASSERT_TRUE(flag("userIsGetData"));
        // Set after the download, on top of whatever the server sent for this device.
        UserDataManager::setUserName(name);
    }

    std::string m_db;
    std::unique_ptr<gwtest::LocalGameServer> m_server;
};

TEST_F(RequestServerLoopback, AReinstallRestoresTheUploadedDocumentByTheMergeRules) {
    RequestServer::getUserData();
    settle();
    // Kept for the check after the wipe: the device stays the same, so the server must give the
    // same id back.
    std::string id = UserDataManager::getUserId();
    EXPECT_NE(id, "1000001");
    EXPECT_TRUE(flag("userIsGetData"));
    UserDataManager::setUserName("Alice");
    UserDataManager::setUserLevel(12);
    UserDataManager::setUserGold(800, false);
    UserDataManager::setUserCopyStar(1, 3);
    UserDataManager::setUserCopyStar(20, 2);  // not uploaded: stage 2..19 were never won
    UserDataManager::setUserMinerCopyStar(1, 1);
    UserDataManager::setUserHadFairy(100005, true);
    UserDataManager::setUserFairyLevel(100005, 7);
    RequestServer::commitUserData(false);
    settle();

    wipeStore();
    // The merge keeps the larger amount: 900 here against 800 in the copy, so 900 stays. Level and
    // stars, wiped to their defaults, come from the copy.
    UserDataManager::setUserGold(900, false);  // more than the copy: kept
    m_posted.clear();
    RequestServer::getUserData();
    settle();
    EXPECT_EQ(UserDataManager::getUserId(), id);
    EXPECT_EQ(UserDataManager::getUserName(), "Alice");
    EXPECT_EQ(UserDataManager::getUserLevel(), 12);
    EXPECT_EQ(UserDataManager::getUserGold(), 900);
    EXPECT_EQ(UserDataManager::getUserCopyStar(1), 3);
    EXPECT_EQ(UserDataManager::getUserMinerCopyStar(1), 1);
    // Stage 20 had two stars before the wipe, so 0 shows that the upload stopped at the gap after
    // stage 1.
    EXPECT_EQ(UserDataManager::getUserCopyStar(20), 0);
    EXPECT_TRUE(UserDataManager::getUserHadFairy(100005));
    EXPECT_EQ(UserDataManager::getUserFairyLevel(100005), 7);
    EXPECT_TRUE(flag("userIsGetData"));
    EXPECT_EQ(m_posted, std::vector<std::string>{"topDataRefreshGoldAndDiamond"});
}

TEST_F(RequestServerLoopback, ScoresReachTheServerUnderTheirIdsAndRankInOrder) {
    struct Player {
        const char* device;
        const char* name;
        int endless;
    };
    // The scores arrive as 300, 500, 100, in neither rising nor falling order, so the sorted list
    // below cannot be just the order of arrival.
    for (const Player& p :
         {Player{"dev-a", "A", 300}, Player{"dev-b", "B", 500}, Player{"dev-c", "C", 100}}) {
        launch(p.device, p.name);
        UserDataManager::setUserInfiniteScore(p.endless);
        RequestServer::commitInfiniteScore(p.endless, false);
        settle();
        EXPECT_TRUE(flag("pveScoreCommitSucced0")) << p.name;
        // Places start at 1, so this only checks that the reply's rank was stored; its value
        // depends on who has played so far.
        EXPECT_GE(UserDataManager::getUserInfiniteRank(), 1);
    }
    // Still sent as player C, the last one launched. The mineral flag turns stage 7 into score id
    // 207.
    RequestServer::commitCopyData(7, 1200, true, false);
    settle();
    EXPECT_TRUE(flag("pveScoreCommitSucced207"));
    EXPECT_FALSE(flag("pveScoreCommitSucced7"));
    m_posted.clear();
    RequestServer::getInfiniteScoreRank();
    settle();
    std::vector<std::string> order;
    for (const infiniteRankData& e : RequestServer::getInstance()->getInfiniteRankList()) {
        order.push_back(e.name + ":" + std::to_string(e.rankparam));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B:500", "A:300", "C:100"}));
    EXPECT_EQ(m_posted, std::vector<std::string>{"NOTIFI_CONNECT_DARKCAVE_FINISH"});
    m_posted.clear();
    // Asks with the same mineral flag as the submission, so the query goes to the list that holds
    // the score.
    RequestServer::getCopyData(7, true);
    settle();
    EXPECT_EQ(m_posted, std::vector<std::string>{"NOTIFI_CONNECT_COPY_RANK_SUCCESS"});
}

TEST_F(RequestServerLoopback, TwoPlayersClimbTheArenaAndSwap) {
    launch("dev-a", "A");
    std::string a = UserDataManager::getUserId();
    RequestServer::getArenaData(a);
    settle();
    EXPECT_EQ(UserDataManager::getUserArenaRank(), 21);  // below the 20 house opponents
    const auto& list = RequestServer::getInstance()->getArenaRankList();
    // Must stop the test here if it fails, because rbegin() on an empty list would be undefined.
    ASSERT_EQ(list.size(), 3u);
    // The last key is the worst place in the list, 20, right above the player's 21. The id is
    // copied, so it stays valid whatever later replies do to the list.
    std::string bottom = list.rbegin()->second.uId;
    EXPECT_EQ(list.rbegin()->first, 20);
    RequestServer::commitArenaData(a, bottom, false);
    settle();
    // A win swaps places, so the player moves from 21 to 20 and the beaten opponent drops to 21.
    EXPECT_EQ(UserDataManager::getUserArenaRank(), 20);

    launch("dev-b", "B");
    std::string b = UserDataManager::getUserId();
    RequestServer::getArenaData(b);
    settle();
    // 20 house opponents and player A are already there, so a newcomer gets 20 + 1 + 1 = 22.
    EXPECT_EQ(UserDataManager::getUserArenaRank(), 22);
    ASSERT_EQ(RequestServer::getInstance()->getArenaRankList().count(20), 1u);
    EXPECT_EQ(RequestServer::getInstance()->getArenaRankList().at(20).name, "A");
    // B beats A and takes over place 20, although the two were not direct neighbours.
    RequestServer::commitArenaData(b, a, false);
    settle();
    EXPECT_EQ(UserDataManager::getUserArenaRank(), 20);
    m_posted.clear();
    RequestServer::getArenaAllRank();
    settle();
    // Stored by position 1..10, over what the last list left under other keys.
    const auto& top = RequestServer::getInstance()->getArenaRankList();
    for (int position = 1; position <= 10; ++position) {
        // Checked before at() is used below, which would throw for a missing key.
        ASSERT_EQ(top.count(position), 1u) << position;
    }
    // The players got no higher than 20, so the first place still belongs to a house opponent.
    EXPECT_EQ(top.at(1).name, "Moonbrook Guard 1");
    EXPECT_EQ(m_posted, std::vector<std::string>{"NOTIFI_CONNECT_ARENA_ALLRANK_SUCCESS"});
}

}  // namespace
