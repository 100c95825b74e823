/*
 * Times batches of integer writes through the key-value store and, as a yardstick, the same number
 * of upserts on a bare SQLite connection. Both benchmarks take their keys from one helper and a
 * value from a counter that keeps rising across passes, so a key gets a new number each time. Both
 * work in a temporary directory and report items as iterations times batch size, which makes their
 * rates comparable.
 */
#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/TemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr int kWrites = 1000;

// A temporary directory removed at the end of the benchmark.
using BenchDir = eng::TemporaryDirectory;

// Gives userCopyScore0 to userCopyScore999. Callers build the list before the timed loop, so
// string building is not measured.
std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kWrites; ++i) keys.push_back("userCopyScore" + std::to_string(i));
    return keys;
}

// 1,000 committed integer writes through the store.
void BM_UserDefaultWrites(benchmark::State& state) {
    BenchDir dir;
    eng::FileUtils::getInstance()->setWritablePath(dir.path());
    // Dropping an earlier instance after the path is set makes the next getInstance create a store
    // with the new path in place.
    eng::UserDefault::destroyInstance();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (!store->isOpen()) {
        state.SkipWithError("store did not open");
        return;
    }
    std::vector<std::string> keys = makeKeys();
    int value = 0;
    for (auto _ : state) {
        // The first key gets 1 on the first pass and 1001 on the second, so no pass rewrites an
        // unchanged value.
        for (const std::string& key : keys) store->setIntegerForKey(key.c_str(), ++value);
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    // Runs before dir's destructor, so the store is gone when its directory is removed.
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_UserDefaultWrites)->Unit(benchmark::kMillisecond);

// The baseline: the same 1,000 upserts on a raw connection with one prepared statement, the
// same table, journal mode (WAL) and synchronous setting (NORMAL), each its own transaction.
void BM_RawSqliteUpserts(benchmark::State& state) {
    BenchDir dir;
    std::string path = dir.path() + "raw.sqlite";
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the raw database");
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
                 "NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO data(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    std::vector<std::string> keys = makeKeys();
    int value = 0;
    char text[16];
    for (auto _ : state) {
        for (const std::string& key : keys) {
            // to_chars writes no terminator, so the length passed to the bind comes from end. An
            // int needs at most 11 characters, which fits.
            auto [end, error] = std::to_chars(text, text + sizeof text, ++value);
            (void)error;
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and text must
            // stay unchanged until the step is done.
            sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, text, static_cast<int>(end - text), SQLITE_STATIC);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(upsert);
        }
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpserts)->Unit(benchmark::kMillisecond);

}  // namespace
