#pragma once

#include "server/Database.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gwserver {

// One ranked score as a ranking shows it.
struct ScoreEntry {
    int64_t score = 0;
    std::string name;
    int head = 13;
};

// One rank of the arena ladder with its holder's last card (JSON text).
struct LadderEntry {
    int rank = 0;
    int64_t player = 0;
    std::string card;
};

// The server's records over one Database: players bound to device hashes, their documents,
// best scores and the arena ladder. Every change happens inside transact(), one transaction
// per request; a query that fails marks the transaction failed and it is rolled back whole.
class GameStore {
public:
    // Opens the store, creates the schema and seeds houseCount house opponents on a fresh
    // ladder. Nothing on failure, with error set.
    static std::unique_ptr<GameStore> open(const std::string& target, int houseCount,
                                           std::string& error);

    enum class Outcome { Commit, Reject };
    // Runs work in one transaction (serialised with every other): committed when work returns
    // Commit and no query failed, rolled back otherwise. A conflict with another server on the
    // same database is retried a few times. False when the store failed.
    bool transact(const std::function<Outcome(GameStore&)>& work);

    // The secret that keys device hashes; made once when the store is created.
    const std::string& hashKey() const { return m_hashKey; }

    std::optional<int64_t> findPlayerByDevice(const std::string& device);
    int64_t createPlayer(const std::string& device);
    // The device hash a player is bound to; nothing for an unknown id, "" for the house.
    std::optional<std::string> playerDevice(int64_t player);
    std::optional<std::string> document(int64_t player);
    void setDocument(int64_t player, const std::string& document);
    void setProfile(int64_t player, const std::string& name, std::optional<int> head);

    // The best score kept for (player, stage); nothing when none.
    std::optional<int64_t> bestScore(int64_t player, const std::string& stage);
    void setBestScore(int64_t player, const std::string& stage, int64_t score);
    // 1 + the players whose best is higher, or equal and earlier.
    int64_t scoreRank(int64_t player, const std::string& stage);
    std::vector<ScoreEntry> topScores(const std::string& stage);

    std::optional<int> arenaRank(int64_t player);
    int ladderSize();
    void appendToLadder(int64_t player);
    void swapRanks(int a, int b);
    void setCard(int64_t player, const std::string& card);
    // The ladder entries with rank first..last, in rank order.
    std::vector<LadderEntry> ladder(int first, int last);

    bool failed() const { return m_failed; }

private:
    explicit GameStore(std::unique_ptr<Database> db) : m_db(std::move(db)) {}
    bool query(const std::string& sql, const std::vector<std::string>& params,
               std::vector<Database::Row>* rows = nullptr);
    std::optional<std::string> single(const std::string& sql,
                                      const std::vector<std::string>& params);
    int64_t nextCounter(const char* name);
    bool prepare(int houseCount, std::string& error);

    std::unique_ptr<Database> m_db;
    std::mutex m_mutex;
    std::string m_hashKey;
    bool m_failed = false;
};

}  // namespace gwserver
