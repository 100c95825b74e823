#include "engine/storage/UserDefault.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>  // flock
#include <unistd.h>

#include <cerrno>
#include <charconv>  // locale-free number texts that read back exactly
#include <cstdio>
#include <cstring>
#include <string_view>

namespace eng {

namespace {

UserDefault* s_instance = nullptr;

constexpr const char* kFileName = "UserDefault.sqlite";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kSelectValue = "SELECT value FROM data WHERE key = ?1";
constexpr const char* kUpsertValue =
    "INSERT INTO data(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteValue = "DELETE FROM data WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM data ORDER BY key";

bool isCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

template <typename T>
bool parseWhole(std::string_view text, T& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

// Resets a statement and drops its bindings when the scope ends, so the next use starts clean
// and no read transaction stays open.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementScope() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* m_statement;
};

}  // namespace

namespace {
UserDefault::WriteObserver& writeObserver() {
    static UserDefault::WriteObserver s_observer;
    return s_observer;
}
}  // namespace

struct UserDefault::Impl {
    std::string path;
    int lockFd = -1;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* deleteValue = nullptr;
    sqlite3_stmt* selectAll = nullptr;

    // Rows read out of a damaged file, written into the fresh one that replaces it.
    std::vector<std::pair<std::string, std::string>> salvaged;

    ~Impl() {
        // A clean close folds the write-ahead log into the database file, so the file
        // alone holds every value (and a copy of it is complete).
        if (db != nullptr && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                       nullptr, nullptr) != SQLITE_OK) {
            log("UserDefault: cannot checkpoint %s: %s", path.c_str(), sqlite3_errmsg(db));
        }
        closeDatabase();
        if (lockFd >= 0) ::close(lockFd);
    }

    bool isOpen() const { return db != nullptr; }

    // Takes the lock file beside the database; false when another process holds it.
    bool lock() {
        std::string lockPath = path + ".lock";
        lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) {
            log("UserDefault: cannot open lock file %s: %s", lockPath.c_str(),
                std::strerror(errno));
            return false;
        }
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            if (error == EWOULDBLOCK) {
                log("UserDefault: %s is in use by another process; settings are not available",
                    path.c_str());
            } else {
                log("UserDefault: cannot lock %s: %s", lockPath.c_str(), std::strerror(error));
            }
            ::close(lockFd);
            lockFd = -1;
            return false;
        }
        return true;
    }

    void closeDatabase() {
        for (sqlite3_stmt** statement : {&selectValue, &upsertValue, &deleteValue, &selectAll}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db != nullptr) sqlite3_close(db);
        db = nullptr;
    }

    bool exec(const char* sql) {
        char* message = nullptr;
        int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (code != SQLITE_OK) {
            log("UserDefault: %s failed on %s: %s", sql, path.c_str(),
                message != nullptr ? message : sqlite3_errstr(code));
        }
        sqlite3_free(message);
        return code == SQLITE_OK;
    }

    bool prepare(const char* sql, sqlite3_stmt** statement) {
        int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) {
            log("UserDefault: cannot prepare \"%s\" on %s: %s", sql, path.c_str(),
                sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    enum class Health { INTACT, DAMAGED, UNAVAILABLE };

    // Checks the header and every page, so that a truncated or overwritten file is caught
    // here rather than on some later read. UNAVAILABLE when the check itself could not run
    // (an I/O error, a lock held elsewhere): that says nothing about the file's content.
    Health checkHealth() {
        sqlite3_stmt* check = nullptr;
        int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (code == SQLITE_OK) code = sqlite3_step(check);
        Health health = Health::UNAVAILABLE;
        if (code == SQLITE_ROW) {
            const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            health = verdict != nullptr && std::strcmp(verdict, "ok") == 0 ? Health::INTACT
                                                                           : Health::DAMAGED;
            if (health == Health::DAMAGED) {
                log("UserDefault: %s failed its integrity check: %s", path.c_str(),
                    verdict != nullptr ? verdict : "");
            }
        } else {
            code = sqlite3_extended_errcode(db);
            health = isCorruption(code) ? Health::DAMAGED : Health::UNAVAILABLE;
            log("UserDefault: cannot check %s: %s", path.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_finalize(check);
        return health;
    }

    // Appends the rows that sql selects to salvaged, until the last one or the first that
    // cannot be read (a damaged page); after, when given, binds ?1. True when all were read.
    bool readRows(const char* sql, const std::string* after) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return false;
        }
        if (after != nullptr) {
            sqlite3_bind_text(statement, 1, after->data(), static_cast<int>(after->size()),
                              SQLITE_TRANSIENT);
        }
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            if (key == nullptr || value == nullptr) continue;
            salvaged.emplace_back(
                std::string(key, static_cast<size_t>(sqlite3_column_bytes(statement, 0))),
                std::string(value, static_cast<size_t>(sqlite3_column_bytes(statement, 1))));
        }
        sqlite3_finalize(statement);
        return code == SQLITE_DONE;
    }

    // Collects the rows of the open, damaged database that still read: walking the keys
    // upward to the first unreadable page, then downward from the largest key back to it, so
    // that one damaged page loses only the rows it holds.
    void salvageRows() {
        salvaged.clear();
        if (readRows("SELECT key, value FROM data ORDER BY key", nullptr)) return;
        if (salvaged.empty()) {
            readRows("SELECT key, value FROM data ORDER BY key DESC", nullptr);
            return;
        }
        const std::string lastRead = salvaged.back().first;
        readRows("SELECT key, value FROM data WHERE key > ?1 ORDER BY key DESC", &lastRead);
    }

    // Writes the salvaged rows into the fresh database in one transaction.
    void restoreSalvaged() {
        size_t kept = 0;
        exec("BEGIN");
        for (const auto& [key, value] : salvaged) {
            if (write(key.c_str(), value)) ++kept;
        }
        exec("COMMIT");
        log("UserDefault: kept %zu readable rows of the damaged %s", kept, path.c_str());
        salvaged.clear();
        salvaged.shrink_to_fit();
    }

    // Opens the file, checks it, sets the journal up and prepares the statements. False (with
    // the connection closed) when the file is not a sound database or cannot be opened.
    bool openDatabase(bool& damaged) {
        damaged = false;
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (code != SQLITE_OK) {
            log("UserDefault: cannot open %s: %s", path.c_str(),
                db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
            damaged = isCorruption(code);
            closeDatabase();
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        Health health = checkHealth();
        if (health != Health::INTACT) {
            damaged = health == Health::DAMAGED;
            if (damaged) salvageRows();
            closeDatabase();
            return false;
        }
        // WAL with synchronous NORMAL: every write is its own committed transaction in the
        // log before the call returns, so it survives the process being killed; only a power
        // cut may roll back the newest writes, and it never leaves the file damaged.
        bool ready = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
                     exec(kCreateTable) && prepare(kSelectValue, &selectValue) &&
                     prepare(kUpsertValue, &upsertValue) && prepare(kDeleteValue, &deleteValue) &&
                     prepare(kSelectAll, &selectAll);
        if (!ready) {
            // A database with a foreign table of our name cannot hold our entries either.
            damaged = isCorruption(sqlite3_extended_errcode(db)) ||
                      sqlite3_extended_errcode(db) == SQLITE_ERROR;
            if (damaged) salvageRows();
            closeDatabase();
            return false;
        }
        return true;
    }

    // Moves the damaged file (and its log) aside under a name with the time, so nothing is
    // lost that a person might still rescue, and the next open starts a fresh file.
    void moveAside() {
        std::string aside = path + ".corrupt-" + std::to_string(Clock::nowSec());
        for (int attempt = 1; fileExists(aside); ++attempt) {
            aside = path + ".corrupt-" + std::to_string(Clock::nowSec()) + "-" +
                    std::to_string(attempt);
        }
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            log("UserDefault: cannot move %s aside: %s; removing it", path.c_str(),
                std::strerror(errno));
            std::remove(path.c_str());
        } else {
            log("UserDefault: %s is damaged; moved it to %s and started a fresh one", path.c_str(),
                aside.c_str());
        }
        std::string wal = path + "-wal";
        if (fileExists(wal)) std::rename(wal.c_str(), (aside + "-wal").c_str());
        std::remove((path + "-shm").c_str());
    }

    bool open() {
        bool damaged = false;
        if (openDatabase(damaged)) return true;
        if (!damaged) return false;
        // The readable rows are taken before the file goes aside, then put into the fresh one.
        moveAside();
        if (!openDatabase(damaged)) return false;
        restoreSalvaged();
        return true;
    }

    bool write(const char* key, std::string_view value) {
        if (key == nullptr) {
            log("UserDefault: write without a key dropped");
            return false;
        }
        if (!isOpen()) {
            log("UserDefault: store not open; write of %s dropped", key);
            return false;
        }
        bool committed = false;
        {
            StatementScope scope(upsertValue);
            sqlite3_bind_text(upsertValue, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_text(upsertValue, 2, value.data(), static_cast<int>(value.size()),
                              SQLITE_STATIC);
            committed = sqlite3_step(upsertValue) == SQLITE_DONE;
        }
        // Told once the statement is reset, so the observer may use the store itself.
        if (committed) {
            if (writeObserver()) writeObserver()(key, std::string(value));
            return true;
        }
        log("UserDefault: cannot write %s: %s", key, sqlite3_errmsg(db));
        return false;
    }

    // Calls use(text) with the stored text of key while the statement row is alive; false
    // when the key is missing or the store is not open.
    template <typename Use>
    bool read(const char* key, Use&& use) {
        if (key == nullptr || !isOpen()) return false;
        StatementScope scope(selectValue);
        sqlite3_bind_text(selectValue, 1, key, -1, SQLITE_STATIC);
        int code = sqlite3_step(selectValue);
        if (code == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(selectValue, 0));
            int length = sqlite3_column_bytes(selectValue, 0);
            use(std::string_view(text != nullptr ? text : "", static_cast<size_t>(length)));
            return true;
        }
        if (code != SQLITE_DONE) log("UserDefault: cannot read %s: %s", key, sqlite3_errmsg(db));
        return false;
    }

    template <typename T>
    T readNumber(const char* key, T defaultValue) {
        T value = defaultValue;
        read(key, [&](std::string_view text) {
            if (!parseWhole(text, value)) value = defaultValue;
        });
        return value;
    }

    template <typename T>
    bool writeNumber(const char* key, T value) {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        if (error != std::errc()) return false;
        return write(key, std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
};

void UserDefault::setWriteObserver(WriteObserver observer) {
    writeObserver() = std::move(observer);
}

UserDefault* UserDefault::getInstance() {
    if (s_instance == nullptr) s_instance = new UserDefault();
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

UserDefault::UserDefault() : m_impl(std::make_unique<Impl>()) {
    m_impl->path = FileUtils::getInstance()->getWritablePath() + kFileName;
    if (m_impl->lock()) m_impl->open();
}

UserDefault::~UserDefault() = default;

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    bool value = defaultValue;
    m_impl->read(key, [&](std::string_view text) {
        if (text == "true") value = true;
        if (text == "false") value = false;
    });
    return value;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    return m_impl->readNumber(key, defaultValue);
}

int64_t UserDefault::getInt64ForKey(const char* key, int64_t defaultValue) {
    return m_impl->readNumber(key, defaultValue);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return m_impl->readNumber(key, defaultValue);
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    return m_impl->readNumber(key, defaultValue);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string value = defaultValue;
    m_impl->read(key, [&](std::string_view text) { value.assign(text); });
    return value;
}

bool UserDefault::setBoolForKey(const char* key, bool value) {
    return m_impl->write(key, value ? "true" : "false");
}

bool UserDefault::setIntegerForKey(const char* key, int value) {
    return m_impl->writeNumber(key, value);
}

bool UserDefault::setInt64ForKey(const char* key, int64_t value) {
    return m_impl->writeNumber(key, value);
}

bool UserDefault::setFloatForKey(const char* key, float value) {
    return m_impl->writeNumber(key, value);
}

bool UserDefault::setDoubleForKey(const char* key, double value) {
    return m_impl->writeNumber(key, value);
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) {
    return m_impl->write(key, value);
}

bool UserDefault::hasKey(const char* key) {
    return m_impl->read(key, [](std::string_view) {});
}

bool UserDefault::deleteValueForKey(const char* key) {
    if (key == nullptr || !m_impl->isOpen()) return false;
    StatementScope scope(m_impl->deleteValue);
    sqlite3_bind_text(m_impl->deleteValue, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(m_impl->deleteValue) == SQLITE_DONE) return true;
    log("UserDefault: cannot delete %s: %s", key, sqlite3_errmsg(m_impl->db));
    return false;
}

std::vector<std::pair<std::string, std::string>> UserDefault::getAllEntries() {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!m_impl->isOpen()) return entries;
    sqlite3_stmt* statement = m_impl->selectAll;
    StatementScope scope(statement);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        auto column = [statement](int index) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
            return std::string(text != nullptr ? text : "",
                               static_cast<size_t>(sqlite3_column_bytes(statement, index)));
        };
        entries.emplace_back(column(0), column(1));
    }
    if (code != SQLITE_DONE) {
        log("UserDefault: cannot list entries: %s", sqlite3_errmsg(m_impl->db));
    }
    return entries;
}

bool UserDefault::isOpen() const {
    return m_impl->isOpen();
}

const std::string& UserDefault::getFilePath() const {
    return m_impl->path;
}

}  // namespace eng
