#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

// The key-value settings store: one SQLite database ("UserDefault.sqlite") in the writable
// directory, WAL journal. Every set call is committed before it returns, so a value written
// survives the process being killed right after. Values are kept as text; the typed getters
// parse the whole text and return the default when the key is missing or its text does not
// parse. A file that is damaged or not a database is moved aside (renamed with a
// ".corrupt-<time>" suffix) with a log line and a fresh one is started, holding every row of
// the damaged file that could still be read (logged with their count). Closing the store
// checkpoints its write-ahead log into the database file. A lock file beside it
// ("UserDefault.sqlite.lock", flock) keeps a second process out. Main thread only.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the database; the next getInstance() opens it again (from the current
    // writable directory).
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    int64_t getInt64ForKey(const char* key, int64_t defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = {});

    // Stored texts: "true"/"false"; decimal integers; floating values with enough digits
    // to read back the same value. True once the value is committed; false (with a log line)
    // when it was not stored.
    bool setBoolForKey(const char* key, bool value);
    bool setIntegerForKey(const char* key, int value);
    bool setInt64ForKey(const char* key, int64_t value);
    bool setFloatForKey(const char* key, float value);
    bool setDoubleForKey(const char* key, double value);
    bool setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    // True when the key is absent afterwards.
    bool deleteValueForKey(const char* key);
    // Every (key, stored text), sorted by key.
    std::vector<std::pair<std::string, std::string>> getAllEntries();

    // False when the database could not be opened (another process holds it, say): reads
    // then return defaults and writes are dropped, each with a log line.
    bool isOpen() const;
    // The database file's full path.
    const std::string& getFilePath() const;

    // Told of every value committed, with its key and stored text, right after the commit
    // (probes that report what a run stores). One observer; an empty function removes it. It
    // outlives destroyInstance().
    using WriteObserver = std::function<void(const std::string& key, const std::string& text)>;
    static void setWriteObserver(WriteObserver observer);

private:
    UserDefault();
    ~UserDefault();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
