/*
 * Exercises FileUtils on real files in temporary folders: finding names, remembering what was
 * found or missing, resolver hooks, reading, writing, listing, and reads from several threads. The
 * fixture resets the engine around each test and sets a fresh folder as resource root, while a
 * second folder stands for places outside it. RecordingResolver notes its calls, so tests can tell
 * which hooks ran, in what order and how often. Two suites take their cases from tables: one for
 * the search order, one for the events that make a remembered miss be looked up again.
 */
#include "engine/assets/FileUtils.h"
#include "engine/testing/EngineHarness.h"

#include "tests/engine/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

using testing_assets::LogCapture;
using testing_assets::readFile;
using testing_assets::TempDir;
using testing_assets::writeFile;

// Records every hook call; maps "*.png" to "*.lwm" like the game's picture rule, and serves
// "served.txt" itself (reading "source.bin" raw through FileUtils, upper-cased).
class RecordingResolver : public FileResolver {
public:
    std::string fallbackName(const std::string& name) override {
        fallbackCalls.push_back(name);
        // Needs more than four characters, which keeps the subtraction from wrapping round and
        // gives a bare ".png" no fallback. "Shop.png" becomes "Shop.lwm".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            return name.substr(0, name.size() - 4) + ".lwm";
        }
        // Leads to a name that exists nowhere, to show that a fallback name gets no fallback of
        // its own. The empty result below means that there is none.
        if (name == "loop.txt") return "loop2.txt";
        return {};
    }
    bool readText(FileUtils& files, const std::string& name, std::string& text) override {
        readTextCalls.push_back(name);
        // False hands the read back to FileUtils, which then reads the file itself.
        if (name != "served.txt") return false;
        // Calls back into FileUtils from inside its own hook. This works only while raw reads do
        // not come through readText again.
        std::vector<uint8_t> raw = files.getDataFromFile("source.bin");
        text.clear();
        // The byte is unsigned, so toupper gets a value in its valid range even above 127.
        for (uint8_t byte : raw) text.push_back(static_cast<char>(std::toupper(byte)));
        return true;
    }
    void restorePictureBytes(const std::string& fullPath, std::vector<uint8_t>& bytes) override {
        pictureCalls.push_back(fullPath);
        // XOR with the same value undoes itself, so a test can scramble its bytes with the very
        // rule that restores them.
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(byte ^ 0x5a);
    }

    std::vector<std::string> fallbackCalls;
    std::vector<std::string> readTextCalls;
    std::vector<std::string> pictureCalls;
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        // Fetched after the reset, so that it points at the instance the test will use.
        files = FileUtils::getInstance();
        files->setResourceRoot(root.path());
    }
    void TearDown() override { eng::EngineHarness::resetEngine(); }

    TempDir root;
    TempDir outside;
    FileUtils* files = nullptr;
};

struct LookupCase {
    const char* label;
    std::vector<std::string> filesAt;  // paths below the root ("@/" = the outside folder)
    const char* name;
    const char* expected;  // below the root, "@/" the outside folder, "" not found
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.label;
}

// Adds the parameter to the shared fixture through WithParamInterface, because FileUtilsTest
// itself is also used by plain TEST_F tests.
class FileUtilsLookup : public FileUtilsTest, public ::testing::WithParamInterface<LookupCase> {
protected:
    // Turns the table's short form into a full path: "@/d.txt" lies in the outside folder,
    // "first/b.txt" below the root.
    std::string place(const std::string& where) const {
        if (where.rfind("@/", 0) == 0) return outside / where.substr(2);
        return root / where;
    }
};

TEST_P(FileUtilsLookup, ResolvesRootThenSearchPathsInOrder) {
    const LookupCase& c = GetParam();
    // The order of these calls is the order of search, after the root itself: "first", then
    // "second/deeper", then the absolute outside folder.
    files->addSearchPath("first");
    files->addSearchPath("second/deeper");
    files->addSearchPath(outside.path());
    // The content does not matter here, as only the paths are compared.
    for (const std::string& where : c.filesAt) writeFile(place(where), std::string(c.label));
    // Not found is kept apart, because place() would turn an empty name into the root folder
    // instead of an empty path.
    std::string expected = c.expected[0] == '\0' ? std::string() : place(c.expected);
    EXPECT_EQ(files->fullPathForFilename(c.name), expected) << c.label;
    // The existence check must agree with the lookup in every case.
    EXPECT_EQ(files->isFileExist(c.name), !expected.empty()) << c.label;
}

// Cases with files in several places fix the order, the others one rule each. In "a directory is
// no file", writing "first/f.txt/inner" makes "f.txt" a folder, so the lookup must pass it by.
INSTANTIATE_TEST_SUITE_P(
    FileUtils, FileUtilsLookup,
    ::testing::Values(
        LookupCase{"root wins", {"a.txt", "first/a.txt", "@/a.txt"}, "a.txt", "a.txt"},
        LookupCase{"first path before second",
                   {"second/deeper/b.txt", "first/b.txt"},
                   "b.txt",
                   "first/b.txt"},
        LookupCase{"nested search path", {"second/deeper/c.txt"}, "c.txt", "second/deeper/c.txt"},
        LookupCase{"absolute search path last", {"@/d.txt"}, "d.txt", "@/d.txt"},
        LookupCase{"name with a folder", {"first/sub/e.txt"}, "sub/e.txt", "first/sub/e.txt"},
        LookupCase{"a directory is no file", {"first/f.txt/inner"}, "f.txt", ""},
        LookupCase{"missing everywhere", {"first/other.txt"}, "g.txt", ""},
        LookupCase{"empty name", {"first/h.txt"}, "", ""}),
    eng::testsupport::CaseName());

TEST_F(FileUtilsTest, SearchPathsKeepOrderFrontInsertionAndNoDuplicates) {
    files->addSearchPath("b");
    files->addSearchPath("c");
    files->addSearchPath("a", true);
    // Already present, so it is neither added again nor moved.
    files->addSearchPath("b");
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"a", "b", "c"}));
    writeFile(root / "a/x.txt", std::string("a"));
    writeFile(root / "b/x.txt", std::string("b"));
    EXPECT_EQ(files->fullPathForFilename("x.txt"), root / "a/x.txt");

    // With a repeated name the first place counts, so the second "c" is dropped.
    files->setSearchPaths({"c", "b", "c"});
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"c", "b"}));
    // Folder "c" holds no x.txt, so the search goes on to "b".
    EXPECT_EQ(files->fullPathForFilename("x.txt"), root / "b/x.txt");
}

TEST_F(FileUtilsTest, RememberedLookupsFollowRemovalsAndSearchPathChanges) {
    files->addSearchPath("late");
    writeFile(root / "late/x.txt", std::string("late"));
    writeFile(root / "late/y.txt", std::string("late"));
    writeFile(root / "early/x.txt", std::string("early"));
    // These two lookups make FileUtils remember both paths; the steps below then make each of them
    // out of date.
    EXPECT_EQ(files->fullPathForFilename("x.txt"), root / "late/x.txt");
    EXPECT_EQ(files->fullPathForFilename("y.txt"), root / "late/y.txt");

    // Put in front, the new folder now outranks the remembered answer for x.txt.
    files->addSearchPath("early", true);
    EXPECT_EQ(files->fullPathForFilename("x.txt"), root / "early/x.txt");

    // Deleted without FileUtils being told, so a remembered path cannot be returned without making
    // sure that the file is still there.
    std::filesystem::remove(root / "late/y.txt");
    writeFile(root / "y.txt", std::string("root"));
    EXPECT_EQ(files->fullPathForFilename("y.txt"), root / "y.txt");
    std::filesystem::remove(root / "y.txt");
    EXPECT_EQ(files->fullPathForFilename("y.txt"), "");
}

struct MissingNameCase {
    const char* label;
    // Makes "late.txt" appear in folder "ui" (searched) one way or another.
    void (*appear)(FileUtils& files, const TempDir& root);
};

void PrintTo(const MissingNameCase& c, std::ostream* out) {
    *out << c.label;
}

class FileUtilsMissingName : public FileUtilsTest,
                             public ::testing::WithParamInterface<MissingNameCase> {};

// A name found nowhere is remembered as missing, with no second look through the folders or the
// resolver's fallback, until something that may make it exist happens. Folder "ui" does not
// exist at the first look either, and is skipped until then.
TEST_P(FileUtilsMissingName, IsRememberedUntilTheFileMayExist) {
    auto resolver = std::make_unique<RecordingResolver>();
    // Taken before the move, which leaves the unique_ptr empty. FileUtils owns the resolver from
    // then on.
    RecordingResolver* hooks = resolver.get();
    files->setResolver(std::move(resolver));
    files->addSearchPath("ui");
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "");
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "");
    // Two lookups but one call of the hook: the second was answered from memory.
    EXPECT_EQ(hooks->fallbackCalls, (std::vector<std::string>{"late.txt"}));

    GetParam().appear(*files, root);
    EXPECT_EQ(files->fullPathForFilename("late.txt"), root / "ui/late.txt");
}

INSTANTIATE_TEST_SUITE_P(
    FileUtils, FileUtilsMissingName,
    ::testing::Values(MissingNameCase{"written through it",
                                      [](FileUtils& files, const TempDir& root) {
                                          // Both steps go through FileUtils, so it knows of the
                                          // change and needs no purge.
                                          files.createDirectory(root / "ui");
                                          files.writeStringToFile("x", root / "ui/late.txt");
                                      }},
                      MissingNameCase{"written behind its back then purged",
                                      [](FileUtils& files, const TempDir& root) {
                                          writeFile(root / "ui/late.txt", std::string("x"));
                                          // The file is there by now, but FileUtils was not told
                                          // and still answers from memory. The purge makes it look
                                          // again.
                                          EXPECT_EQ(files.fullPathForFilename("late.txt"), "");
                                          files.purgeCachedEntries();
                                      }},
                      MissingNameCase{"another file removed through it",
                                      [](FileUtils& files, const TempDir& root) {
                                          writeFile(root / "ui/late.txt", std::string("x"));
                                          writeFile(root / "other.txt", std::string("x"));
                                          // The removed file has nothing to do with late.txt: a
                                          // removal through FileUtils is enough to drop remembered
                                          // misses.
                                          files.removeFile(root / "other.txt");
                                      }},
                      MissingNameCase{"a search path added",
                                      [](FileUtils& files, const TempDir& root) {
                                          writeFile(root / "ui/late.txt", std::string("x"));
                                          // Folder "more" does not hold the file; the change of
                                          // search paths alone brings on a new look, which finds
                                          // it in "ui".
                                          files.addSearchPath("more");
                                      }}),
    eng::testsupport::CaseName());

TEST_F(FileUtilsTest, RelativeRootBecomesAbsoluteWithTrailingSlash) {
    files->setResourceRoot("some/relative/../dir");
    const std::string& resolved = files->getResourceRoot();
    ASSERT_FALSE(resolved.empty());
    EXPECT_EQ(resolved.front(), '/');
    EXPECT_EQ(resolved.back(), '/');
    // The ".." is resolved as well: "some/relative/../dir" becomes "some/dir" below an absolute
    // folder.
    EXPECT_NE(resolved.find("/some/dir/"), std::string::npos) << resolved;
}

TEST_F(FileUtilsTest, AbsoluteNameIsReturnedAsIsOnlyWhenItExists) {
    writeFile(outside / "abs.txt", std::string("x"));
    EXPECT_EQ(files->fullPathForFilename(outside / "abs.txt"), outside / "abs.txt");
    EXPECT_EQ(files->fullPathForFilename(outside / "none.txt"), "");
}

TEST_F(FileUtilsTest, FallbackNameIsTriedAfterEveryPlainLocationAndNotChained) {
    auto resolver = std::make_unique<RecordingResolver>();
    RecordingResolver* hooks = resolver.get();
    files->setResolver(std::move(resolver));
    files->addSearchPath("ui");
    writeFile(root / "ui/Shop.lwm", std::string("scrambled"));
    writeFile(root / "ui/Both.png", std::string("plain"));
    writeFile(root / "Both.lwm", std::string("scrambled"));

    // There is no Shop.png, so the fallback name is looked for, and it too goes through the search
    // paths.
    EXPECT_EQ(files->fullPathForFilename("Shop.png"), root / "ui/Shop.lwm");
    // Both.lwm lies in the root, which is searched before "ui", yet the plain name wins: all
    // folders are tried for it before the fallback is asked.
    EXPECT_EQ(files->fullPathForFilename("Both.png"), root / "ui/Both.png");
    // Both.png was found plainly, so the hook was not called for it.
    EXPECT_EQ(hooks->fallbackCalls, (std::vector<std::string>{"Shop.png"}));

    // The returned name is resolved plainly: "loop2.txt" gets no fallback of its own.
    EXPECT_EQ(files->fullPathForFilename("loop.txt"), "");
    EXPECT_EQ(hooks->fallbackCalls, (std::vector<std::string>{"Shop.png", "loop.txt"}));

    // An absolute picture path falls back the same way.
    writeFile(outside / "Abs.lwm", std::string("scrambled"));
    EXPECT_EQ(files->fullPathForFilename(outside / "Abs.png"), outside / "Abs.lwm");
}

TEST_F(FileUtilsTest, StringStopsAtFirstZeroByteAndDataKeepsEveryByte) {
    writeFile(root / "zero.bin", std::vector<uint8_t>{'a', 'b', 0, 'c', 0});
    // The text ends before the first zero byte, while the raw read below returns all five bytes.
    EXPECT_EQ(files->getStringFromFile("zero.bin"), "ab");
    EXPECT_EQ(files->getDataFromFile("zero.bin"), (std::vector<uint8_t>{'a', 'b', 0, 'c', 0}));
    writeFile(root / "plain.txt", std::string("whole text"));
    EXPECT_EQ(files->getStringFromFile("plain.txt"), "whole text");
}

TEST_F(FileUtilsTest, MissingFileReadsEmptyWithoutLogging) {
    LogCapture logs;
    EXPECT_EQ(files->getStringFromFile("nothing.txt"), "");
    EXPECT_TRUE(files->getDataFromFile("nothing.txt").empty());
    // A name that is not found is an ordinary answer here, told by the empty result alone.
    EXPECT_EQ(logs.size(), 0u);
    // A path that resolution never produced is a real read failure and is logged.
    EXPECT_TRUE(files->getPictureDataFromFile(root / "gone.png").empty());
    EXPECT_EQ(logs.count("gone.png"), 1);
}

TEST_F(FileUtilsTest, TextHookRunsFirstAndMayReadRawBytesBack) {
    auto resolver = std::make_unique<RecordingResolver>();
    RecordingResolver* hooks = resolver.get();
    files->setResolver(std::move(resolver));
    writeFile(root / "source.bin", std::string("abc"));
    writeFile(root / "served.txt", std::string("not this"));
    writeFile(root / "own.txt", std::string("own"));

    // "ABC" comes from source.bin by way of the hook. The file's own content, "not this", is not
    // used.
    EXPECT_EQ(files->getStringFromFile("served.txt"), "ABC");
    EXPECT_EQ(files->getStringFromFile("own.txt"), "own");
    // source.bin is missing from this list, so the hook's raw read did not come back through
    // readText. The refused own.txt is listed, because the hook is asked first.
    EXPECT_EQ(hooks->readTextCalls, (std::vector<std::string>{"served.txt", "own.txt"}));
    // Raw reads never go through the text or picture rules.
    EXPECT_EQ(files->getDataFromFile("served.txt").size(), 8u);
    EXPECT_EQ(hooks->readTextCalls.size(), 2u);
    EXPECT_TRUE(hooks->pictureCalls.empty());
}

TEST_F(FileUtilsTest, PictureBytesPassThroughTheRestoreHookWithTheFullPath) {
    auto resolver = std::make_unique<RecordingResolver>();
    RecordingResolver* hooks = resolver.get();
    files->setResolver(std::move(resolver));
    // Scrambled forms of 1 and 2, which the hook's XOR turns back.
    writeFile(root / "pic.lwm", std::vector<uint8_t>{0x5a ^ 1, 0x5a ^ 2});

    std::string fullPath = files->fullPathForFilename("pic.png");
    EXPECT_EQ(files->getPictureDataFromFile(fullPath), (std::vector<uint8_t>{1, 2}));
    // The hook gets the path that lookup produced, with the .lwm ending, and not the name that was
    // asked for.
    EXPECT_EQ(hooks->pictureCalls, (std::vector<std::string>{root / "pic.lwm"}));
    // A raw read follows the same fallback name but leaves the bytes scrambled.
    EXPECT_EQ(files->getDataFromFile("pic.png"), (std::vector<uint8_t>{0x5a ^ 1, 0x5a ^ 2}));
}

TEST_F(FileUtilsTest, WriteReplacesReadBackAndRemove) {
    std::string path = outside / "out.txt";
    ASSERT_TRUE(files->writeStringToFile("first version, longer", path));
    // Shorter than the first text, so a write that did not replace the whole file would leave a
    // tail behind.
    ASSERT_TRUE(files->writeStringToFile("second", path));
    EXPECT_EQ(files->getStringFromFile(path), "second");
    // Writing no bytes is a success and leaves an empty file in place of the old text.
    ASSERT_TRUE(files->writeDataToFile({}, path));
    EXPECT_EQ(readFile(path), "");
    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->isFileExist(path));
    // No temporary file is left beside it.
    EXPECT_TRUE(files->listFiles(outside.path()).empty());
}

TEST_F(FileUtilsTest, FailedWriteAndRemoveReportFalseWithALogLine) {
    LogCapture logs;
    // A write does not create missing folders; the last check of this test shows that none
    // appeared.
    EXPECT_FALSE(files->writeStringToFile("x", outside / "no/such/dir/file.txt"));
    EXPECT_FALSE(files->writeStringToFile("x", ""));
    EXPECT_FALSE(files->removeFile(outside / "never.txt"));
    // At least one line, since the number of lines a failure logs is left open.
    EXPECT_GE(logs.count("file.txt"), 1);
    EXPECT_GE(logs.count("never.txt"), 1);
    EXPECT_TRUE(files->listFiles(outside.path()).empty());
}

TEST_F(FileUtilsTest, ListsSortedWithDirectoriesMarkedAndRecursiveOnRequest) {
    writeFile(outside / "b.txt", std::string("b"));
    writeFile(outside / "a.png", std::string("a"));
    writeFile(outside / "sub/c.txt", std::string("c"));
    writeFile(outside / "sub/deep/d.txt", std::string("d"));

    // Without the recursive flag only direct entries are listed, sorted, with a slash after a
    // folder's name.
    EXPECT_EQ(files->listFiles(outside.path()),
              (std::vector<std::string>{outside / "a.png", outside / "b.txt", outside / "sub/"}));
    // A folder comes in the list just before its own contents.
    EXPECT_EQ(files->listFiles(outside / "sub", true),
              (std::vector<std::string>{outside / "sub/c.txt", outside / "sub/deep/",
                                        outside / "sub/deep/d.txt"}));
    // A missing folder and a plain file both give an empty list.
    EXPECT_TRUE(files->listFiles(outside / "missing", true).empty());
    EXPECT_TRUE(files->listFiles(outside / "b.txt").empty());
}

TEST_F(FileUtilsTest, DirectoriesAndWritablePathAreCreatedWhenMissing) {
    std::string dir = outside / "made/of/parts";
    EXPECT_FALSE(files->isDirectoryExist(dir));
    EXPECT_TRUE(files->createDirectory(dir));
    EXPECT_TRUE(files->isDirectoryExist(dir));
    // A folder that already exists counts as success.
    EXPECT_TRUE(files->createDirectory(dir));

    files->setWritablePath(outside / "writable");
    // Asking for the path creates the folder, and the slash missing from the value set above is
    // added.
    std::string writable = files->getWritablePath();
    EXPECT_EQ(writable, outside / "writable/");
    EXPECT_TRUE(files->isDirectoryExist(writable));
}

TEST_F(FileUtilsTest, DefaultWritablePathLiesInTheUserDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", (outside / "data").c_str(), 1);
    // The default path has to be worked out anew with the changed variable. From here on the
    // fixture's files pointer is dead, so the test goes through getInstance().
    FileUtils::destroyInstance();
    std::string writable = FileUtils::getInstance()->getWritablePath();
    // Restored before the checks, so that a failing one cannot leave the process with the changed
    // variable.
    if (saved != nullptr) {
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(writable, outside / "data/gemwall/");
    EXPECT_TRUE(FileUtils::getInstance()->isDirectoryExist(writable));
}

TEST_F(FileUtilsTest, ConcurrentReadsSeeWholeFiles) {
    files->addSearchPath("p1");
    files->addSearchPath("p2");
    const int kFiles = 8;
    for (int i = 0; i < kFiles; ++i) {
        // File i holds 1000 + i copies of its own letter, so a short read or a mix of two files
        // differs from what is expected.
        writeFile(root / ("p2/f" + std::to_string(i) + ".txt"), std::string(1000 + i, 'a' + i));
    }
    // The readers count mismatches here, and the result is checked once on the main thread.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                // The offset by thread number makes the threads ask for different files in the
                // same round.
                int i = (round + t) % kFiles;
                std::string text = files->getStringFromFile("f" + std::to_string(i) + ".txt");
                if (text != std::string(1000 + i, 'a' + i)) ++wrong;
            }
        });
    }
    // Changes the search paths while the readers are looking names up. The added folders do not
    // exist, so no answer may change.
    for (int round = 0; round < 50; ++round) files->addSearchPath("extra" + std::to_string(round));
    // The threads use locals of this test by reference, so they must end before the count is read
    // and the test returns.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace eng
