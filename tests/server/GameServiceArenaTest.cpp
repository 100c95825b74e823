#include "StoreFixture.h"

#include <rapidjson/document.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

using gwtest::b64;
using gwtest::msgBodyOf;

namespace {

std::string winInner(const std::string& me, const std::string& enemy, const std::string& name) {
    return "{\"userId\":\"" + me + "\",\"enemyUserId\":\"" + enemy + "\",\"InfoData\":\"" +
           b64(testCard(name)) + "\"}";
}

// The ranks and ids of a list reply, as "rank:id" words.
std::string ranksOf(const std::string& msgBody) {
    rapidjson::Document list;
    list.Parse(msgBody.c_str());
    std::string text;
    if (!list.IsArray()) return "not a list: " + msgBody;
    for (const auto& e : list.GetArray()) {
        text += std::to_string(e["rank"].GetInt()) + ":" + e["uId"].GetString() + " ";
    }
    return text;
}

TEST_P(StoreFixture, AWinPutsANewcomerAtTheBottomThenSwapsWithTheEnemyAbove) {
    openService(5);  // house 2000001..2000005 on ranks 1..5
    std::string a = join("a"), b = join("b");
    auto list = [&](const std::string& id, const std::string& device) {
        return ranksOf(msgBodyOf(send(8, "{\"userId\":\"" + id + "\"}", id, device).body));
    };
    // Off the ladder: the last three, so the client counts itself on rank 6.
    EXPECT_EQ(list(a, "a"), "3:2000003 4:2000004 5:2000005 ");
    // A win over rank 5 from off the ladder: in at 6, then swapped to 5.
    EXPECT_EQ(msgBodyOf(send(7, winInner(a, "2000005", "Ann"), a, "a").body), "{\"rank\":5}");
    EXPECT_EQ(list(a, "a"), "2:2000002 3:2000003 4:2000004 ");
    // b beats a (rank 5) from off the ladder: in at 7, swapped to 5; a takes b's 7.
    EXPECT_EQ(msgBodyOf(send(7, winInner(b, a, "Bob"), b, "b").body), "{\"rank\":5}");
    EXPECT_EQ(list(a, "a"), "4:2000004 5:" + b + " 6:2000005 ");
    // a win over an enemy below keeps the rank.
    EXPECT_EQ(msgBodyOf(send(7, winInner(b, a, "Bob"), b, "b").body), "{\"rank\":5}");
    // To the top; the leader sees itself and the three below.
    for (const char* enemy : {"2000004", "2000003", "2000002", "2000001"}) {
        ASSERT_EQ(send(7, winInner(b, enemy, "Bob"), b, "b").status, 200);
    }
    EXPECT_EQ(list(b, "b"), "1:" + b + " 2:2000001 3:2000002 4:2000003 ");
    EXPECT_EQ(ranksOf(msgBodyOf(send(10, "{}", a, "a").body)),
              "1:" + b + " 2:2000001 3:2000002 4:2000003 5:2000004 6:2000005 7:" + a + " ");
    // The card shown is the one last sent.
    std::string top = msgBodyOf(send(10, "{}", a, "a").body);
    EXPECT_NE(top.find(b64(testCard("Bob"))), std::string::npos);
}

TEST_P(StoreFixture, TheLadderStaysWholeUnderConcurrentWins) {
    openService(10);
    const int players = 8;
    std::vector<std::string> ids;
    for (int i = 0; i < players; ++i) ids.push_back(join("p" + std::to_string(i)));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < players; ++i) {
        threads.emplace_back([&, i] {
            std::mt19937 random(unsigned(i + 1));
            std::string device = "p" + std::to_string(i);
            for (int round = 0; round < 15; ++round) {
                // An enemy anywhere: the house ids or another player.
                std::string enemy = random() % 2 ? std::to_string(2000001 + random() % 10)
                                                 : ids[random() % players];
                if (enemy == ids[size_t(i)]) continue;
                int status =
                    send(7, winInner(ids[size_t(i)], enemy, device), ids[size_t(i)], device).status;
                if (status != 200 && status != 404) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    std::string all = ranksOf(msgBodyOf(send(10, "{}", ids[0], "p0").body));
    std::vector<gwserver::LadderEntry> ladder;
    m_store->transact([&](gwserver::GameStore& s) {
        ladder = s.ladder(1, 1000);
        return gwserver::GameStore::Outcome::Commit;
    });
    std::set<int64_t> holders;
    for (size_t r = 0; r < ladder.size(); ++r) {
        EXPECT_EQ(ladder[r].rank, int(r) + 1);
        holders.insert(ladder[r].player);
    }
    EXPECT_EQ(holders.size(), ladder.size());
    EXPECT_GE(ladder.size(), 10u);
    EXPECT_LE(ladder.size(), size_t(10 + players));
}

}  // namespace
