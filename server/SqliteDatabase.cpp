/*
 * Runs SQL on a single SQLite connection behind the Database interface. Opening first inspects an
 * existing file read-only, and only then opens it for writing and sets the journal modes. After
 * that, begin() and commit() go through execScript(), while exec() handles one statement with
 * parameters and result rows. Failures in both leave their text in m_error and set m_conflict when
 * a lock was the cause, which tells a caller that trying again may help.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace gwserver {

namespace {

constexpr char kSqliteHeader[16] = "SQLite format 3";  // the 16th byte is the zero

// Checks an existing file before anything writes to it: a SQLite database whose tables are
// all ours (or that has none). Empty string when fine, else the reason.
std::string checkExistingFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return "";
    if (!std::filesystem::is_regular_file(path, ec)) return "not a regular file";
    // SQLite takes a zero-length file for a new database, so there is nothing to protect.
    if (std::filesystem::file_size(path, ec) == 0) return "";
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than 16 bytes fails the read and is refused as well.
    if (!in.read(header, sizeof header) || std::memcmp(header, kSqliteHeader, 16) != 0) {
        return "not a SQLite database";
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string why = db != nullptr ? sqlite3_errmsg(db) : "cannot open";
        // SQLite usually hands back a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return why;
    }
    std::string problem;
    bool ours = false;
    int tables = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            ++tables;
            if (name == "gw_meta") ours = true;
            if (name.rfind("gw_", 0) != 0 && name.rfind("sqlite_", 0) != 0) {
                problem = "holds tables of another program";
            }
        }
    }
    sqlite3_finalize(stmt);
    // One gw_ table without gw_meta is still refused: tables is 1 and ours is false. With no
    // tables at all the file is accepted.
    if (problem.empty() && tables > 0 && !ours) problem = "holds tables of another program";
    sqlite3_close(db);
    return problem;
}

}  // namespace

std::unique_ptr<Database> SqliteDatabase::open(const std::string& path, std::string& error) {
    std::string problem = checkExistingFile(path);
    if (!problem.empty()) {
        error = path + " is not a gemwall-server database (" + problem + "); left untouched";
        return nullptr;
    }
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db));
    // WAL mode is stored in the file, but synchronous belongs to the connection and has to be set
    // at every opening.
    if (!database->execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;")) {
        error = path + ": " + database->lastError();
        return nullptr;
    }
    return database;
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(m_db);
}

bool SqliteDatabase::fail() {
    m_error = sqlite3_errmsg(m_db);
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5,
    // SQLITE_BUSY.
    int code = sqlite3_extended_errcode(m_db) & 0xff;
    m_conflict = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    return false;
}

bool SqliteDatabase::execScript(const std::string& script) {
    m_conflict = false;
    char* message = nullptr;
    if (sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = message != nullptr ? message : "script failed";
        sqlite3_free(message);
        int code = sqlite3_extended_errcode(m_db) & 0xff;
        m_conflict = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        return false;
    }
    return true;
}

// Runs only the first statement in sql; several need execScript(). Rows are appended to whatever
// *rows holds, and those read before a failing step stay there.
bool SqliteDatabase::exec(const std::string& sql, const std::vector<std::string>& params,
                          std::vector<Row>* rows) {
    m_conflict = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        return fail();
    }
    // "$N" is a named parameter to SQLite; binding by name keeps $N meaning parameter N.
    for (size_t i = 0; i < params.size(); ++i) {
        std::string name = "$" + std::to_string(i + 1);
        int index = sqlite3_bind_parameter_index(stmt, name.c_str());
        // The statement does not mention this parameter, so its value is skipped.
        if (index == 0) continue;
        if (sqlite3_bind_text(stmt, index, params[i].data(), int(params[i].size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return fail();
        }
    }
    int status;
    while ((status = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows == nullptr) continue;
        Row row;
        int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // The text is fetched before its size, so the size is that of the converted text:
                // the integer 42 arrives as "42" with length 2.
                row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(stmt, c))));
            }
        }
        rows->push_back(std::move(row));
    }
    if (status != SQLITE_DONE) {
        fail();
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

bool SqliteDatabase::begin() {
    // IMMEDIATE takes the write lock now, so a clash with another writer appears here and not
    // halfway through the transaction.
    return execScript("BEGIN IMMEDIATE");
}

bool SqliteDatabase::commit() {
    return execScript("COMMIT");
}

void SqliteDatabase::rollback() {
    // Autocommit is off only inside a transaction, so this does nothing when begin() failed or
    // SQLite already rolled back. m_error and m_conflict keep describing the earlier failure.
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace gwserver
