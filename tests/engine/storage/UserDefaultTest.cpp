/*
 * Tests the UserDefault key-value store against real SQLite files in a temporary directory. Each
 * test sets the writable path first, because getInstance opens the database there; destroyInstance
 * closes it, and the next getInstance reads everything back from disk. Simple tests cover typed
 * values, parsing of stored text, defaults and the write observer. The later ones damage the file
 * between closing and reopening, or fork a child process that is killed while writing or holds the
 * store open.
 */
#include "engine/storage/UserDefault.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

using eng::UserDefault;

// A fresh writable directory per test, with the store closed before and after and the log
// captured.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gemwall-store-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why the pattern is a mutable string;
        // afterwards it holds the name of the new directory.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + "/";
        eng::FileUtils::getInstance()->setWritablePath(m_dir);
        // The sink captures this fixture, so it has to be taken out again before the fixture is
        // destroyed.
        eng::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        // The store must be closed before its directory is deleted below.
        eng::EngineHarness::resetEngine();
        eng::setLogSink({});
        std::filesystem::remove_all(m_dir);
    }

    std::string dbPath() const { return m_dir + "UserDefault.sqlite"; }
    bool logged(const std::string& text) const {
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Names of the files in the test directory that contain part; used to look for the log beside
    // the database and for damaged files that were set aside.
    std::vector<std::string> filesWith(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            std::string name = entry.path().filename().string();
            if (name.find(part) != std::string::npos) found.push_back(name);
        }
        return found;
    }

    std::string m_dir;
    std::vector<std::string> m_log;
};

// A forked child that runs body and then exits; it talks to the parent through two pipes.
struct Child {
    pid_t pid = -1;
    int fromChild = -1;
    int toChild = -1;

    // Forks and runs body in the child, which inherits the writable path and so opens the same
    // database file. Start it before the parent opens the store, since an SQLite connection must
    // not be carried across a fork. If a pipe or the fork fails, pid stays -1, and callers have to
    // check that.
    static Child start(const std::function<void(int toParent, int fromParent)>& body) {
        int up[2];
        int down[2];
        Child child;
        if (::pipe(up) != 0 || ::pipe(down) != 0) return child;
        child.pid = ::fork();
        if (child.pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            // The child leaves through _exit right after this, so it never returns into the test
            // framework and never runs the fixture's TearDown, which would delete the directory
            // under the parent.
            body(up[1], down[0]);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        child.fromChild = up[0];
        child.toChild = down[1];
        return child;
    }

    // Reads one int the child wrote; false at end of stream.
    bool readInt(int& value) const {
        // Blocks until the child writes or its end of the pipe closes. An int is far below the
        // size up to which pipe writes are atomic, so values do not arrive in pieces.
        return ::read(fromChild, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }
    // The order matters: closing toChild first gives a waiting child its end of stream, so that
    // waitpid can return. The fields go back to -1, which makes a second call do nothing.
    void finish() {
        if (toChild >= 0) ::close(toChild);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (fromChild >= 0) ::close(fromChild);
        pid = -1;
        toChild = fromChild = -1;
    }
};

void writeInt(int fd, int value) {
    ssize_t written = ::write(fd, &value, sizeof value);
    (void)written;
}

TEST_F(UserDefaultTest, TypedValuesRoundTripThroughReopen) {
    UserDefault* store = UserDefault::getInstance();
    ASSERT_TRUE(store->isOpen());
    EXPECT_EQ(store->getFilePath(), dbPath());
    // The explicit length keeps the zero byte and the b after it; built from the literal alone,
    // the string would end after the a.
    const std::string withZero("a\0b", 3);
    EXPECT_TRUE(store->setBoolForKey("bool", true));
    EXPECT_TRUE(store->setIntegerForKey("intMin", INT_MIN));
    EXPECT_TRUE(store->setIntegerForKey("intMax", INT_MAX));
    EXPECT_TRUE(store->setInt64ForKey("int64", INT64_MIN));
    EXPECT_TRUE(store->setFloatForKey("float", 0.1f));
    EXPECT_TRUE(store->setFloatForKey("floatMin", FLT_MIN));
    EXPECT_TRUE(store->setDoubleForKey("double", 1.0 / 3.0));
    // The smallest positive double, which survives only if the stored text carries enough digits
    // and is read back without being rounded to zero.
    EXPECT_TRUE(store->setDoubleForKey("tiny", 4.9e-324));
    EXPECT_TRUE(store->setStringForKey("text", "gold \xe9\x87\x91"));
    EXPECT_TRUE(store->setStringForKey("zero", withZero));
    EXPECT_TRUE(store->setStringForKey("empty", ""));

    // The first pass reads through the instance that wrote the values. It then destroys that
    // instance, so the second pass reads what reached the disk.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same instance" : "after reopening");
        store = UserDefault::getInstance();
        EXPECT_TRUE(store->getBoolForKey("bool", false));
        // The defaults passed here differ from the stored values, so a failed read cannot look
        // like a success.
        EXPECT_EQ(store->getIntegerForKey("intMin", 1), INT_MIN);
        EXPECT_EQ(store->getIntegerForKey("intMax", 1), INT_MAX);
        EXPECT_EQ(store->getInt64ForKey("int64", 1), INT64_MIN);
        EXPECT_EQ(store->getFloatForKey("float", 1.0f), 0.1f);
        EXPECT_EQ(store->getFloatForKey("floatMin", 1.0f), FLT_MIN);
        EXPECT_EQ(store->getDoubleForKey("double", 1.0), 1.0 / 3.0);
        EXPECT_EQ(store->getDoubleForKey("tiny", 1.0), 4.9e-324);
        EXPECT_EQ(store->getStringForKey("text", "x"), "gold \xe9\x87\x91");
        EXPECT_EQ(store->getStringForKey("zero", "x"), withZero);
        EXPECT_EQ(store->getStringForKey("empty", "x"), "");
        // A stored empty string is a value of its own and must not be taken for a missing key.
        EXPECT_TRUE(store->hasKey("empty"));
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, StoredTextsAreTheDocumentedForms) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("b", false);
    store->setIntegerForKey("i", -42);
    store->setDoubleForKey("d", 0.5);
    store->setStringForKey("s", "text");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The entries come back in key order, b d i s, although d was written after i.
    EXPECT_EQ(store->getAllEntries(),
              (Entries{{"b", "false"}, {"d", "0.5"}, {"i", "-42"}, {"s", "text"}}));
}

// One stored text with the result expected from each typed getter.
struct ParseCase {
    const char* stored;
    int boolValue;  // 1 true, 0 false, -1 the default
    int intValue;
    int64_t int64Value;
    double doubleValue;
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter in
// failure messages.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << c.stored << '"';
}

// Number defaults are 7 and 7.5: a text that does not parse as a whole gives them back.
class UserDefaultParse : public UserDefaultTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(UserDefaultParse, ReadsWholeTextsOrTheDefault) {
    const ParseCase& c = GetParam();
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("k", c.stored);
    // Both defaults are tried, because with one alone a getter that always answered false would
    // pass as one that returns its default.
    for (bool defaultValue : {false, true}) {
        bool expected = c.boolValue < 0 ? defaultValue : c.boolValue == 1;
        EXPECT_EQ(store->getBoolForKey("k", defaultValue), expected) << c.stored;
    }
    EXPECT_EQ(store->getIntegerForKey("k", 7), c.intValue) << c.stored;
    EXPECT_EQ(store->getInt64ForKey("k", 7), c.int64Value) << c.stored;
    EXPECT_EQ(store->getDoubleForKey("k", 7.5), c.doubleValue) << c.stored;
}

// The rows mark the edges of parsing. 4294967296 is too large for an int and gives the default 7,
// yet reads as an int64 and as a double. 3.25 and -1e3 are numbers only to the double getter. A
// leading space or trailing letters spoil the whole text, and TRUE in capitals is not a bool.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserDefaultParse,
    ::testing::Values(ParseCase{"false", 0, 7, 7, 7.5}, ParseCase{"true", 1, 7, 7, 7.5},
                      ParseCase{"TRUE", -1, 7, 7, 7.5}, ParseCase{"bool", -1, 7, 7, 7.5},
                      ParseCase{"12", -1, 12, 12, 12.0}, ParseCase{"12abc", -1, 7, 7, 7.5},
                      ParseCase{"3.25", -1, 7, 7, 3.25}, ParseCase{"", -1, 7, 7, 7.5},
                      ParseCase{" 5", -1, 7, 7, 7.5},
                      ParseCase{"4294967296", -1, 7, 4294967296LL, 4294967296.0},
                      ParseCase{"-1e3", -1, 7, 7, -1000.0}),
    // Named by the stored text ("stored_12", "stored_minus_1e3"); "minus" and "space" keep rows
    // apart that differ only there.
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        std::string text = info.param.stored;
        // An empty text has nothing to spell out, so it gets a fixed name.
        if (text.empty()) return std::string("stored_nothing");
        std::string spelled = "stored ";
        for (char c : text) {
            if (c == '-')
                spelled += " minus ";
            else if (c == ' ')
                spelled += " space ";
            else if (c == '.')
                spelled += " point ";
            else
                spelled += c;
        }
        return eng::testsupport::toCaseName(spelled);
    });

TEST_F(UserDefaultTest, TheWriteObserverHearsEveryCommittedValue) {
    std::vector<std::string> heard;
    UserDefault* store = UserDefault::getInstance();
    UserDefault::setWriteObserver([&heard, store](const std::string& key, const std::string& text) {
        heard.push_back(key + "=" + text);
        // The store is usable from inside the observer.
        if (key == "a") store->setStringForKey("echo", text);
    });
    store->setIntegerForKey("a", 5);
    store->setBoolForKey("b", true);
    store->setStringForKey("c", "x y");
    // The observer notes a value before it writes the echo, so a=5 comes first, and echo=5 is
    // heard before the outer call returns and b is written.
    EXPECT_EQ(heard, (std::vector<std::string>{"a=5", "echo=5", "b=true", "c=x y"}));
    EXPECT_EQ(store->getStringForKey("echo"), "5");
    // The observer refers to the local vector heard, so it must be removed before this test ends.
    // The write below then leaves the count at 4.
    UserDefault::setWriteObserver({});
    store->setIntegerForKey("a", 6);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(UserDefaultTest, MissingKeysGiveDefaultsAndDeleteForgets) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasKey("none"));
    EXPECT_TRUE(store->getBoolForKey("none", true));
    EXPECT_EQ(store->getIntegerForKey("none", 9), 9);
    EXPECT_EQ(store->getInt64ForKey("none", -9), -9);
    EXPECT_EQ(store->getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(store->getDoubleForKey("none", 3.5), 3.5);
    EXPECT_EQ(store->getStringForKey("none", "dflt"), "dflt");

    store->setIntegerForKey("gold", 5);
    store->setIntegerForKey("gold", 6);
    EXPECT_EQ(store->getIntegerForKey("gold", 0), 6);
    // The second write of gold replaced the first instead of adding another row.
    EXPECT_EQ(store->getAllEntries().size(), 1u);
    EXPECT_TRUE(store->deleteValueForKey("gold"));
    EXPECT_FALSE(store->hasKey("gold"));
    EXPECT_EQ(store->getIntegerForKey("gold", -1), -1);

    // A null key is refused: writes return false, reads give the default, and nothing is stored.
    EXPECT_FALSE(store->setIntegerForKey(nullptr, 1));
    EXPECT_EQ(store->getIntegerForKey(nullptr, 4), 4);
    EXPECT_FALSE(store->hasKey(nullptr));
}

TEST_F(UserDefaultTest, DatabaseUsesWriteAheadLog) {
    UserDefault::getInstance()->setIntegerForKey("k", 1);
    sqlite3* raw = nullptr;
    // Write-ahead mode is recorded in the database file, so a separate read-only connection sees
    // the mode that the store set.
    ASSERT_EQ(sqlite3_open_v2(dbPath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(raw);
}

// The child writes key i = i and reports i after each call returned; it is killed mid-way.
// Every reported write must read back.
TEST_F(UserDefaultTest, AcknowledgedWritesSurviveSigkill) {
    constexpr int kAcknowledgedBeforeKill = 300;
    // The store is opened inside the child, after the fork; the parent opens its own only once the
    // child is dead.
    Child child = Child::start([](int toParent, int) {
        UserDefault* store = UserDefault::getInstance();
        if (!store->isOpen()) return;
        for (int i = 0; i < 1000000; ++i) {
            std::string key = "k" + std::to_string(i);
            if (!store->setIntegerForKey(key.c_str(), i)) return;
            // The number is sent only after the write has returned true, so each value in the pipe
            // stands for a write the store has acknowledged.
            writeInt(toParent, i);
        }
    });
    ASSERT_GT(child.pid, 0);
    std::vector<int> acknowledged;
    int value = 0;
    // Also stops at end of stream, so a child that gives up early cannot leave the parent waiting.
    while (static_cast<int>(acknowledged.size()) < kAcknowledgedBeforeKill &&
           child.readInt(value)) {
        acknowledged.push_back(value);
    }
    // SIGKILL cannot be caught, so the child gets no chance to close the database or tidy its log.
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The child has already been waited for, so finish() must not wait again. Its death also
    // closed its end of the pipe: the next loop collects the values still buffered and then ends.
    child.pid = -1;
    while (child.readInt(value)) acknowledged.push_back(value);
    child.finish();
    ASSERT_GE(acknowledged.size(), static_cast<size_t>(kAcknowledgedBeforeKill));

    UserDefault* store = UserDefault::getInstance();
    // Opening now has to recover from whatever files the killed process left behind.
    ASSERT_TRUE(store->isOpen());
    for (int i : acknowledged) {
        std::string key = "k" + std::to_string(i);
        ASSERT_EQ(store->getIntegerForKey(key.c_str(), -1), i) << key;
    }
}

// One way to damage a database file, with what may be expected of its rows afterwards.
struct DamageCase {
    const char* name;
    // Damages the file at path, which holds a sound database of many entries.
    void (*damage)(const std::string& path);
    // Whether the first row still reads: 1 yes, 0 no, -1 it depends on where the database
    // put its pages (a file cut in half keeps whichever pages lie in the first half).
    int keepsFirstRow;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class UserDefaultDamage : public UserDefaultTest,
                          public ::testing::WithParamInterface<DamageCase> {};

TEST_P(UserDefaultDamage, DamagedFileIsMovedAsideAndAFreshOneStarted) {
    UserDefault* store = UserDefault::getInstance();
    // The values alone come to 2000 * 40 = 80,000 bytes, so the table spreads over many pages.
    for (int i = 0; i < 2000; ++i) {
        std::string key = "entry" + std::to_string(i);
        store->setStringForKey(key.c_str(), std::string(40, 'v'));
    }
    UserDefault::destroyInstance();
    // The damage is done to the main file only. A log left beside it could still hold good copies
    // of the pages and undo the damage on opening.
    ASSERT_TRUE(filesWith("-wal").empty()) << "closing should have checkpointed the log";
    GetParam().damage(dbPath());

    store = UserDefault::getInstance();
    ASSERT_TRUE(store->isOpen()) << GetParam().name;
    EXPECT_TRUE(logged("is damaged; moved it to")) << GetParam().name;
    // Exactly one file is set aside: the damaged database is kept, and the fresh one is not moved
    // in turn.
    EXPECT_EQ(filesWith(".corrupt-").size(), 1u);
    EXPECT_TRUE(logged("readable rows of the damaged")) << GetParam().name;
    if (GetParam().keepsFirstRow >= 0) {
        EXPECT_EQ(store->hasKey("entry0"), GetParam().keepsFirstRow == 1) << GetParam().name;
    }
    EXPECT_TRUE(store->setIntegerForKey("fresh", 1));
    // Reopening shows that the replacement is a working file on disk and is not itself taken for
    // damaged.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("fresh", 0), 1);
}

// Replaces the content with 5000 * 15 = 75,000 bytes of text, so not even the header is that of a
// database.
void writeGarbage(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 5000; ++i) out << "not a database ";
}

// The header survives and still describes the full file, while the later pages are gone.
void truncateToHalf(const std::string& path) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// SQLite's file header is 100 bytes long, so it stays intact while the rest of the first page, and
// with it the list of tables, is lost.
void keepHeaderOnly(const std::string& path) {
    std::filesystem::resize_file(path, 100);
}

// A sound SQLite file whose table of our name has other columns.
void replaceWithForeignTable(const std::string& path) {
    // The old file has to go first, or the new table would be created inside the existing
    // database.
    std::filesystem::remove(path);
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE data(x INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

INSTANTIATE_TEST_SUITE_P(Files, UserDefaultDamage,
                         ::testing::Values(DamageCase{"garbage", writeGarbage, 0},
                                           DamageCase{"truncated", truncateToHalf, -1},
                                           DamageCase{"headerOnly", keepHeaderOnly, 0},
                                           DamageCase{"foreignTable", replaceWithForeignTable, 0}),
                         eng::testsupport::CaseName());

int pragmaValue(const std::string& path, const char* pragma) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw, pragma, -1, &statement, nullptr);
    const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(raw);
    return value;
}

// A player's store with one page overwritten: the rows on the other pages are all kept,
// each with its own value, and the log says how many.
TEST_F(UserDefaultTest, OneDamagedPageLosesOnlyTheRowsOnIt) {
    constexpr int kRows = 2000;
    // Four padded digits make the text order of the keys match their numbers, from entry0000 to
    // entry1999, so the first and last rows lie at the two ends of the key range.
    auto keyOf = [](int i) {
        char key[16];
        std::snprintf(key, sizeof key, "entry%04d", i);
        return std::string(key);
    };
    // Each value contains its own number, so a rescued row paired with another row's value would
    // be noticed.
    auto valueOf = [](int i) { return "value " + std::to_string(i) + std::string(40, '.'); };
    UserDefault* store = UserDefault::getInstance();
    for (int i = 0; i < kRows; ++i) store->setStringForKey(keyOf(i).c_str(), valueOf(i));
    UserDefault::destroyInstance();
    // Read after the store is closed, when the main file has its final size.
    const int pageBytes = pragmaValue(dbPath(), "PRAGMA page_size");
    const int pages = pragmaValue(dbPath(), "PRAGMA page_count");
    ASSERT_GT(pages, 20);
    {
        std::fstream file(dbPath(), std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites one whole page in the middle. With 40 pages of 4096 bytes, for example, the
        // write starts at 20 * 4096 = 81,920. More than 20 pages are required above, which keeps
        // it well away from the first page with the header and the table definitions.
        file.seekp(static_cast<std::streamoff>(pages / 2) * pageBytes);
        const std::string garbage(static_cast<size_t>(pageBytes), '\xFF');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    store = UserDefault::getInstance();
    ASSERT_TRUE(store->isOpen());
    EXPECT_TRUE(logged("is damaged; moved it to"));
    int kept = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::string key = keyOf(i);
        // Rows from the damaged page may be missing, but a row that is present must have its own
        // value.
        if (!store->hasKey(key.c_str())) continue;
        ++kept;
        EXPECT_EQ(store->getStringForKey(key.c_str()), valueOf(i)) << key;
    }
    // A 4 KiB page holds well under 100 of these rows.
    EXPECT_LT(kept, kRows);
    EXPECT_GT(kept, kRows - 100);
    // The number in the log must match the rows that can really be read, here counted one by one.
    EXPECT_TRUE(logged("UserDefault: kept " + std::to_string(kept) + " readable rows"));
    EXPECT_TRUE(store->hasKey(keyOf(0).c_str()));
    EXPECT_TRUE(store->hasKey(keyOf(kRows - 1).c_str()));
}

TEST_F(UserDefaultTest, FileThatCannotBeOpenedIsLeftAlone) {
    // A directory under the database's name makes opening fail although no file is damaged. The
    // entry inside it shows whether the directory was moved or emptied.
    std::filesystem::create_directories(dbPath() + "/keep");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(logged("UserDefault: cannot open"));
    // A store that did not open stays usable as an object: writes return false and log the dropped
    // key.
    EXPECT_FALSE(store->setIntegerForKey("k", 1));
    EXPECT_TRUE(logged("write of k dropped"));
    EXPECT_TRUE(std::filesystem::is_directory(dbPath() + "/keep"));
    // Failure to open is not damage, so nothing may be set aside.
    EXPECT_TRUE(filesWith(".corrupt-").empty());
}

TEST_F(UserDefaultTest, SecondProcessGetsAClearErrorWhileTheFirstHoldsTheStore) {
    Child holder = Child::start([](int toParent, int fromParent) {
        UserDefault* store = UserDefault::getInstance();
        // Reports 1 only if the child opened the store and wrote to it. The message also keeps the
        // two processes in step, since the parent waits for it before trying to open the store
        // itself.
        writeInt(toParent, store->isOpen() && store->setIntegerForKey("owner", 1) ? 1 : 0);
        int ignored = 0;
        ssize_t got = ::read(fromParent, &ignored, sizeof ignored);  // until the parent closes
        (void)got;
    });
    ASSERT_GT(holder.pid, 0);
    int opened = 0;
    ASSERT_TRUE(holder.readInt(opened));
    ASSERT_EQ(opened, 1);

    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(logged("is in use by another process"));
    // Without the database a write is refused, a read gives its default and the list of entries is
    // empty, even though the file holds a value for owner.
    EXPECT_FALSE(store->setIntegerForKey("owner", 2));
    EXPECT_EQ(store->getIntegerForKey("owner", -1), -1);
    EXPECT_TRUE(store->getAllEntries().empty());
    // The instance that failed to open must be destroyed, so that the getInstance after the
    // child's exit makes a new attempt.
    UserDefault::destroyInstance();

    // Closes the pipe the child is reading, which lets it exit, and waits for that; its hold on
    // the database ends with the process.
    holder.finish();
    store = UserDefault::getInstance();
    ASSERT_TRUE(store->isOpen());
    // Still the child's value, so the refused write of 2 left no trace.
    EXPECT_EQ(store->getIntegerForKey("owner", -1), 1);
}

}  // namespace
