#pragma once

#include "server/Database.h"

struct sqlite3;

namespace gwserver {

// A SQLite file in WAL mode with synchronous=FULL: a committed transaction survives a crash
// or power loss.
class SqliteDatabase : public Database {
public:
    // Refuses a file that is not a SQLite database, and one that holds tables of another
    // program, without writing to it.
    static std::unique_ptr<Database> open(const std::string& path, std::string& error);
    ~SqliteDatabase() override;

    bool execScript(const std::string& script) override;
    bool exec(const std::string& sql, const std::vector<std::string>& params,
              std::vector<Row>* rows) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool lastFailureIsConflict() const override { return m_conflict; }
    const std::string& lastError() const override { return m_error; }

private:
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}
    bool fail();

    sqlite3* m_db;
    std::string m_error;
    bool m_conflict = false;
};

}  // namespace gwserver
