/*
 * Keeps players, scores and the arena ladder in SQL tables behind one Database. open() connects
 * and runs prepare(), which creates or verifies the store before anyone else can use it. After
 * that, callers go through transact(), which holds the mutex and passes the store to a callback;
 * the record methods take no lock themselves and rely on running inside it. They share m_failed:
 * the first failed query sets it, later queries are skipped, and transact() rolls back.
 */
#include "server/GameStore.h"

#include "server/HouseOpponents.h"
#include "server/Schema.h"

#include <openssl/rand.h>

#include <cstdio>

namespace gwserver {

namespace {

// Written into a new store and compared on each open; changing it makes prepare() refuse databases
// created before.
constexpr const char* kFormat = "gemwall-server 1";
// Counts the first run too, so work is called at most five times.
constexpr int kConflictTries = 5;

std::string toText(int64_t value) {
    return std::to_string(value);
}

// Missing text becomes 0, the same as a stored 0. Callers that must tell them apart test the
// optional first.
int64_t toInt(const std::optional<std::string>& text) {
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

// Gives two lowercase digits per byte, so 32 bytes make 64 characters. An empty result means the
// random source failed.
std::string randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1) return "";
    std::string hex;
    char digits[3];
    for (unsigned char b : raw) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return hex;
}

}  // namespace

std::unique_ptr<GameStore> GameStore::open(const std::string& target, int houseCount,
                                           std::string& error) {
    std::unique_ptr<Database> db = Database::open(target, error);
    if (!db) return nullptr;
    std::unique_ptr<GameStore> store(new GameStore(std::move(db)));
    if (!store->prepare(houseCount, error)) return nullptr;
    return store;
}

bool GameStore::prepare(int houseCount, std::string& error) {
    bool ok = transact([&](GameStore& s) {
        // execScript() bypasses query(), so the failure flag has to be set by hand.
        if (!s.m_db->execScript(kSchema)) {
            s.m_failed = true;
            return Outcome::Reject;
        }
        std::optional<std::string> format =
            s.single("SELECT value FROM gw_meta WHERE name = $1", {"format"});
        if (s.m_failed) return Outcome::Reject;
        // No format row means a new store. Counters are raised before they are read, so the first
        // player id is 2000001 and the first sequence number is 1.
        if (!format) {
            std::string key = randomHex(32);
            if (key.empty()) {
                error = "no randomness for the device-hash key";
                return Outcome::Reject;
            }
            s.query("INSERT INTO gw_meta (name, value) VALUES ($1, $2)", {"format", kFormat});
            s.query("INSERT INTO gw_meta (name, value) VALUES ($1, $2)", {"hash_key", key});
            s.query("INSERT INTO gw_meta (name, value) VALUES ($1, $2)", {"next_id", "2000000"});
            s.query("INSERT INTO gw_meta (name, value) VALUES ($1, $2)", {"next_seq", "0"});
        } else if (*format != kFormat) {
            error = "the database holds another format (" + *format + ")";
            return Outcome::Reject;
        }
        std::optional<std::string> key =
            s.single("SELECT value FROM gw_meta WHERE name = $1", {"hash_key"});
        s.m_hashKey = key.value_or("");
        // A fresh ladder gets its house opponents, so the first player has someone to beat.
        if (s.ladderSize() == 0) {
            // Rank 1 is inserted first, so with 20 opponents ranks 1..20 go to rising ids. If an
            // earlier query failed, ladderSize() reads 0 too, but the inserts are then skipped and
            // the transaction is rolled back.
            for (int rank = 1; rank <= houseCount; ++rank) {
                int64_t id = s.nextCounter("next_id");
                std::string card = HouseOpponents::card(rank, houseCount);
                s.query(
                    "INSERT INTO gw_player (id, device, house, name, head, card) "
                    "VALUES ($1, NULL, 1, $2, $3, $4)",
                    {toText(id), HouseOpponents::name(rank), "13", card});
                s.query("INSERT INTO gw_arena (rank, player) VALUES ($1, $2)",
                        {std::to_string(rank), toText(id)});
            }
        }
        return Outcome::Commit;
    });
    if (!ok && error.empty()) error = "cannot prepare the store: " + m_db->lastError();
    // transact() returns true for a Reject without a store failure, so a wrong format or missing
    // randomness shows only in error.
    if (ok && !error.empty()) ok = false;
    if (ok && m_hashKey.empty()) {
        error = "the store has no device-hash key";
        ok = false;
    }
    return ok;
}

// The mutex is not recursive, so work must not call transact() again. After a conflict work runs
// anew from the start, so anything it leaves in captured variables must stand being overwritten.
// True means the store worked, even when work chose Reject; a rejected transaction is rolled back
// all the same.
bool GameStore::transact(const std::function<Outcome(GameStore&)>& work) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int attempt = 0; attempt < kConflictTries; ++attempt) {
        m_failed = false;
        if (!m_db->begin()) {
            if (m_db->lastFailureIsConflict()) continue;
            std::fprintf(stderr, "gemwall-server: store: %s\n", m_db->lastError().c_str());
            return false;
        }
        Outcome outcome = work(*this);
        if (m_failed || outcome == Outcome::Reject) {
            // Asked before rollback(), while the failed query is still the last thing the database
            // did.
            bool conflict = m_failed && m_db->lastFailureIsConflict();
            m_db->rollback();
            if (conflict) continue;
            return !m_failed;
        }
        if (m_db->commit()) return true;
        bool conflict = m_db->lastFailureIsConflict();
        m_db->rollback();
        // A failed commit does not set m_failed, so the caller learns of it from the return value
        // and not from failed().
        if (!conflict) return false;
    }
    return false;
}

bool GameStore::query(const std::string& sql, const std::vector<std::string>& params,
                      std::vector<Database::Row>* rows) {
    // Skipping everything after the first failure also keeps that failure as the one transact()
    // tests for a conflict.
    if (m_failed) return false;
    if (!m_db->exec(sql, params, rows)) {
        std::fprintf(stderr, "gemwall-server: store: %s\n", m_db->lastError().c_str());
        m_failed = true;
    }
    return !m_failed;
}

// Nothing is returned for a failed query, for no row and for a NULL column alike; failed() singles
// out the first case.
std::optional<std::string> GameStore::single(const std::string& sql,
                                             const std::vector<std::string>& params) {
    std::vector<Database::Row> rows;
    if (!query(sql, params, &rows) || rows.empty() || rows[0].empty()) return std::nullopt;
    return rows[0][0];
}

// Raises and reads the counter in one statement. The value is stored as text, hence the casts. A
// rollback undoes the step, and a failure or unknown name gives 0.
int64_t GameStore::nextCounter(const char* name) {
    return toInt(
        single("UPDATE gw_meta SET value = CAST(CAST(value AS BIGINT) + 1 AS TEXT) "
               "WHERE name = $1 RETURNING value",
               {name}));
}

std::optional<int64_t> GameStore::findPlayerByDevice(const std::string& device) {
    std::optional<std::string> id = single("SELECT id FROM gw_player WHERE device = $1", {device});
    if (!id) return std::nullopt;
    return toInt(id);
}

int64_t GameStore::createPlayer(const std::string& device) {
    int64_t id = nextCounter("next_id");
    query("INSERT INTO gw_player (id, device, house, name, head) VALUES ($1, $2, 0, '', 13)",
          {toText(id), device});
    return id;
}

// Does not use single(), which would merge a NULL device with a missing row. House opponents have
// a NULL device and must come back as "", an unknown id as nothing.
std::optional<std::string> GameStore::playerDevice(int64_t player) {
    std::vector<Database::Row> rows;
    if (!query("SELECT device FROM gw_player WHERE id = $1", {toText(player)}, &rows) ||
        rows.empty()) {
        return std::nullopt;
    }
    return rows[0][0].value_or("");
}

std::optional<std::string> GameStore::document(int64_t player) {
    return single("SELECT document FROM gw_player WHERE id = $1", {toText(player)});
}

void GameStore::setDocument(int64_t player, const std::string& document) {
    query("UPDATE gw_player SET document = $2 WHERE id = $1", {toText(player), document});
}

void GameStore::setProfile(int64_t player, const std::string& name, std::optional<int> head) {
    if (head) {
        query("UPDATE gw_player SET name = $2, head = $3 WHERE id = $1",
              {toText(player), name, std::to_string(*head)});
    } else {
        query("UPDATE gw_player SET name = $2 WHERE id = $1", {toText(player), name});
    }
}

std::optional<int64_t> GameStore::bestScore(int64_t player, const std::string& stage) {
    std::optional<std::string> score = single(
        "SELECT score FROM gw_score WHERE player = $1 AND stage = $2", {toText(player), stage});
    if (!score) return std::nullopt;
    return toInt(score);
}

// Overwrites without comparing, so the caller must first check that the score is better. Each
// write takes a new seq: if A has held 500 since seq 4 and B reaches 500 at seq 9, A stays ahead.
void GameStore::setBestScore(int64_t player, const std::string& stage, int64_t score) {
    int64_t seq = nextCounter("next_seq");
    query(
        "INSERT INTO gw_score (player, stage, score, seq) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player, stage) DO UPDATE SET score = excluded.score, seq = excluded.seq",
        {toText(player), stage, toText(score), toText(seq)});
}

// Needs a stored score for the player: without one the join is empty and the result is 1. With
// others at 900 and an earlier 500, a best of 500 gives 1 + 2 = 3.
int64_t GameStore::scoreRank(int64_t player, const std::string& stage) {
    return 1 + toInt(single("SELECT COUNT(*) FROM gw_score o, gw_score m "
                            "WHERE m.player = $1 AND m.stage = $2 AND o.stage = $2 "
                            "AND (o.score > m.score OR (o.score = m.score AND o.seq < m.seq))",
                            {toText(player), stage}));
}

std::vector<ScoreEntry> GameStore::topScores(const std::string& stage) {
    std::vector<Database::Row> rows;
    query(
        "SELECT s.score, p.name, p.head FROM gw_score s JOIN gw_player p ON p.id = s.player "
        "WHERE s.stage = $1 ORDER BY s.score DESC, s.seq ASC LIMIT 10",
        {stage}, &rows);
    std::vector<ScoreEntry> entries;
    for (const Database::Row& row : rows) {
        entries.push_back({toInt(row[0]), row[1].value_or(""), int(toInt(row[2]))});
    }
    return entries;
}

std::optional<int> GameStore::arenaRank(int64_t player) {
    std::optional<std::string> rank =
        single("SELECT rank FROM gw_arena WHERE player = $1", {toText(player)});
    if (!rank) return std::nullopt;
    return int(toInt(rank));
}

int GameStore::ladderSize() {
    return int(toInt(single("SELECT COUNT(*) FROM gw_arena", {})));
}

// Right only while ranks run from 1 to the size without gaps; appending and swapping both keep it
// so.
void GameStore::appendToLadder(int64_t player) {
    query("INSERT INTO gw_arena (rank, player) VALUES ($1, $2)",
          {std::to_string(ladderSize() + 1), toText(player)});
}

void GameStore::swapRanks(int a, int b) {
    std::vector<Database::Row> rows;
    query("SELECT rank, player FROM gw_arena WHERE rank = $1 OR rank = $2",
          {std::to_string(a), std::to_string(b)}, &rows);
    // Both ranks must exist and differ; equal ranks find one row and fail the transaction.
    if (m_failed || rows.size() != 2) {
        m_failed = true;
        return;
    }
    // Both rows are removed before either is written back, so no two rows ever share a rank or a
    // player. Rows (18, A) and (21, B) return as (18, B) and (21, A), whichever came first.
    query("DELETE FROM gw_arena WHERE rank = $1 OR rank = $2",
          {std::to_string(a), std::to_string(b)});
    query("INSERT INTO gw_arena (rank, player) VALUES ($1, $2)", {*rows[0][0], *rows[1][1]});
    query("INSERT INTO gw_arena (rank, player) VALUES ($1, $2)", {*rows[1][0], *rows[0][1]});
}

void GameStore::setCard(int64_t player, const std::string& card) {
    query("UPDATE gw_player SET card = $2 WHERE id = $1", {toText(player), card});
}

std::vector<LadderEntry> GameStore::ladder(int first, int last) {
    std::vector<Database::Row> rows;
    query(
        "SELECT a.rank, a.player, p.card FROM gw_arena a JOIN gw_player p ON p.id = a.player "
        "WHERE a.rank >= $1 AND a.rank <= $2 ORDER BY a.rank",
        {std::to_string(first), std::to_string(last)}, &rows);
    std::vector<LadderEntry> entries;
    for (const Database::Row& row : rows) {
        entries.push_back({int(toInt(row[0])), toInt(row[1]), row[2].value_or("")});
    }
    return entries;
}

}  // namespace gwserver
