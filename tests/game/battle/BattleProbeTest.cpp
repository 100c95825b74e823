/*
 * Feeds text scripts to BattleProbe::runText and checks the printed events, the error text and the
 * status code. ProbeFixture loads small tables once per test, and its run() wipes the stored user
 * data before each script, so two runs within one test start from the same state. The tests either
 * compare whole outputs, search one output for expected events, or pass a malformed script and
 * compare the message left in lastError.
 */
#include "BattleFixture.h"

#include "engine/core/Director.h"
#include "engine/platform/Renderer.h"
#include "game/battle/BattleProbe.h"
#include "tests/support/CaseName.h"

#include <filesystem>
#include <sstream>

namespace {

// The probe over the small tables: one wave of two monsters on stage 1.
struct ProbeFixture {
    eng::testsupport::GameHarness harness;

    ProbeFixture() {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_TEST_ASSETS);
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
        harness.setClock(1700000000);
        load();
    }
    static void load() {
        const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\" cycle=\"0\"/></copy>" +
                                MonsterFixture::monsterRecords() + waveTables({"1:0:0:1,1"}) +
                                "</basedata>";
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
    }
    // Runs script from a fresh store and engine state; returns what it printed.
    std::string run(const std::string& script, int* status = nullptr) {
        // A fresh store each run, as the probe has from the command line: the end of a
        // battle lists what it stores.
        eng::UserDefault::destroyInstance();
        // SQLite may keep a write-ahead log and a shared-memory file beside the database, so all
        // three go. The store instance is destroyed first so that it does not hold the files, and
        // removing a file that does not exist is no error, which covers the first run.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(eng::FileUtils::getInstance()->getWritablePath() +
                                    "UserDefault.sqlite" + suffix);
        }
        std::ostringstream out;
        std::ostringstream err;
        const int code = BattleProbe::runText(script, "probe.txt", out, err);
        if (status != nullptr) *status = code;
        lastError = err.str();
        return out.str();
    }
    // Holds the error text of the latest run only; each call of run() overwrites it.
    std::string lastError;
};

// Shared by the repeat and the drawing tests. Its 3 seconds of waiting and 40 of autoplay must be
// long enough for a wave, a bullet, a hit, an explosion and a score to be printed.
const char* const kScript =
    "# two monsters, a scripted start and then the board on its own\n"
    "stage 1\n"
    "seed 11\n"
    "wait 3\n"
    "autoplay 40\n";

TEST(BattleProbe, SameScriptSameOutput) {
    ProbeFixture probe;
    const std::string first = probe.run(kScript);
    const std::string second = probe.run(kScript);
    EXPECT_EQ(first, second);
    // Two empty outputs would also be equal, so these searches prove that the script really played
    // a battle.
    EXPECT_NE(first.find("{\"t\":"), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"wave\",\"wave\":1,\"total\":1"), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"bullet\""), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"hit\""), std::string::npos);
    EXPECT_NE(first.find("\"call\":\"onGemExplode\""), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"score\""), std::string::npos);
}

TEST(BattleProbe, DrawingChangesNothing) {
    ProbeFixture probe;
    const std::string undrawn = probe.run(kScript);
    auto renderer = eng::Renderer::createOffscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    eng::Director::getInstance()->setRenderer(renderer.get());
    const std::string drawn = probe.run(kScript);
    // The Director was given a bare pointer while the local variable owns the renderer, so it is
    // cleared before that owner goes out of scope.
    eng::Director::getInstance()->setRenderer(nullptr);
    EXPECT_EQ(undrawn, drawn);
}

// The last written line is row 0. It reads R R B R G Y, and swapping columns 2 and 3 gives R R R B
// G Y, so the explosion must list columns 0, 1 and 2 of row 0.
TEST(BattleProbe, ADealtBoardIsPlayedAsWritten) {
    ProbeFixture probe;
    const std::string out = probe.run(
        "stage 1\n"
        "B G Y R B G\n"
        "G Y R B G Y\n"
        "Y R B G Y R\n"
        "R B G Y R B\n"
        "B G Y R B G\n"
        "G Y R B G Y\n"
        "R R B R G Y\n"
        "wait 3\n"
        "swap 0 2 0 3\n");
    EXPECT_NE(out.find("\"call\":\"onGemExplode\",\"report\":[{\"key\":0,\"gems\":[[0,0,4],"
                       "[0,1,4],[0,2,4]]"),
              std::string::npos)
        << out;
}

struct BadScript {
    const char* name;
    const char* text;
    // Expected message without its line end; the test appends the newline.
    const char* error;
};

void PrintTo(const BadScript& c, std::ostream* out) {
    *out << c.name;
}

class BattleProbeErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(BattleProbeErrors, NameTheLineAndExitWithTwo) {
    const BadScript& c = GetParam();
    ProbeFixture probe;
    int status = 0;
    const std::string out = probe.run(c.text, &status);
    EXPECT_EQ(status, 2) << c.name;
    // Most scripts here open with a valid stage line, yet nothing may be printed: a script has to
    // be rejected before the battle reports its first event.
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_EQ(probe.lastError, std::string(c.error) + "\n") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    BattleProbe, BattleProbeErrors,
    ::testing::Values(
        BadScript{"no stage", "wait 1\n", "probe.txt:1: the script must begin with 'stage N'"},
        BadScript{"empty", "# nothing\n", "probe.txt:1: the script names no stage ('stage N')"},
        BadScript{"bad stage", "stage x\n", "probe.txt:1: 'stage' takes one stage number >= 1"},
        BadScript{"unknown stage", "stage 9\n", "probe.txt: stage 9 is not in the stage table"},
        BadScript{"unknown command", "stage 1\nfly 2\n", "probe.txt:2: unknown command 'fly'"},
        BadScript{"short board", "stage 1\nB G Y R B G\nwait 1\n",
                  "probe.txt:3: the board needs 7 rows, it has 1"},
        BadScript{"bad token", "stage 1\nB G Y R B G\nG Y R B G Q\n",
                  "probe.txt:3: unknown token 'Q'"},
        BadScript{"off the board", "stage 1\ntap 7 0\n", "probe.txt:2: row 7 is off the board"},
        BadScript{"long wait", "stage 1\nwait 4000\n",
                  "probe.txt:2: 'wait' lasts at most 3600 seconds"},
        BadScript{"negative autoplay", "stage 1\nautoplay -1\n",
                  "probe.txt:2: '-1' is not a number of seconds"}),
    eng::testsupport::CaseName());

}  // namespace
