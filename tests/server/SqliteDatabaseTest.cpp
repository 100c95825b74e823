/*
 * Checks which files the SQLite store agrees to open. A text file and another program's database
 * must be refused without a changed byte, while the store's own file must open again with its
 * ladder as it was.
 */
#include "server/GameStore.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that is not our store is refused and left exactly as it was.
TEST(SqliteStore, RefusesAFileThatIsNotItsDatabaseAndLeavesItUntouched) {
    // The process id keeps runs at the same time out of each other's directory.
    std::string dir = testing::TempDir() + "gw-sqlite-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string text = dir + "/notes.txt";
    std::ofstream(text) << "these are my notes, not a database\n";
    std::string foreign = dir + "/other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    // This is a valid SQLite file, so being readable as a database cannot be enough to accept it.
    sqlite3_exec(db, "CREATE TABLE recipes (name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (const std::string& path : {text, foreign}) {
        std::string before = readAll(path);
        std::string error;
        EXPECT_EQ(gwserver::GameStore::open(path, 3, error), nullptr) << path;
        EXPECT_NE(error.find("not a gemwall-server database"), std::string::npos) << error;
        EXPECT_EQ(readAll(path), before) << path;
        // SQLite puts a -wal file beside a database in write-ahead mode; none may be left by a
        // refused open.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
    // Its own store opens again with its data, and a fresh ladder is seeded once.
    std::string ours = dir + "/s.db";
    std::string error;
    std::vector<gwserver::LadderEntry> ladder;
    // The first pass creates and seeds the store, the second finds it filled. Seeding again would
    // break the count of 3.
    for (int run = 0; run < 2; ++run) {
        auto store = gwserver::GameStore::open(ours, 3, error);
        ASSERT_NE(store, nullptr) << error;
        store->transact([&](gwserver::GameStore& s) {
            ladder = s.ladder(1, 100);
            return gwserver::GameStore::Outcome::Commit;
        });
        EXPECT_EQ(ladder.size(), 3u);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
