/*
 * Pins down which command lines the desktop program accepts, what it says about the others, and
 * where its data folder lies. A table of cases runs through one parameterised test that checks
 * acceptance and part of the message. Separate tests then check that accepted values land in the
 * right fields, since the table never looks at them. The last test works on the real file system
 * and the process environment, so it clears up after itself.
 */
#include "desktop/CommandLine.h"
#include "desktop/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

// One row of the table. args leaves out the program name, which the test puts in front, and
// errorPart is read only when accepted is false, so accepted rows leave it empty.
struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    bool accepted;
    const char* errorPart;  // part of the message when refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, AcceptsTheKnownOptionsAndExplainsTheRest) {
    const ParseCase& c = GetParam();
    std::vector<const char*> argv = {"gemwall"};
    // argv gets no closing null pointer, unlike the one main() receives, so the parser has to rely
    // on the count.
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string error;
    auto line = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error);
    EXPECT_EQ(line.has_value(), c.accepted) << c.name << ": " << error;
    if (!c.accepted) {
        // A substring match: a short part such as "--seconds" proves only that the message names
        // the option, while a longer one fixes the wording. An empty part in a refused row would
        // match any message.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

// Many rows sit on either side of a limit. Seed 2147483647 is the largest 32-bit signed integer
// and passes; one more is refused. 1e15 seconds at 1/60 makes 6e16 frames, which is still
// countable, but 1e308 seconds times 60 overflows a double, and 1 second at 1e-20 makes 1e20
// frames, more than 64 bits can count. 1e400 does not even fit a double. The last row gives --dt
// before --seconds, so the frame check has to look at both values whatever their order.
INSTANTIATE_TEST_SUITE_P(
    Desktop, CommandLineParse,
    ::testing::Values(
        ParseCase{"nothing", {}, true, ""},
        ParseCase{"headless run", {"--headless", "--seconds", "2", "--dt", "0.02"}, true, ""},
        ParseCase{"folders and screenshot",
                  {"--data-dir", "/tmp/d", "--assets", "/tmp/a", "--screenshot", "x.png"},
                  true,
                  ""},
        ParseCase{"board demo", {"--board-demo", "--autoplay"}, true, ""},
        ParseCase{"launch report", {"--headless", "--launch-report"}, true, ""},
        ParseCase{"unknown option", {"--bogus"}, false, "unknown option '--bogus'"},
        ParseCase{"missing value", {"--seconds"}, false, "--seconds needs a value"},
        ParseCase{"negative seconds", {"--seconds", "-1"}, false, "--seconds"},
        ParseCase{"text for seconds", {"--seconds", "two"}, false, "--seconds"},
        ParseCase{"zero step", {"--dt", "0"}, false, "--dt"},
        ParseCase{"autoplay alone", {"--autoplay"}, false, "--autoplay goes with --board-demo"},
        ParseCase{"stage with autoplay", {"--stage", "5", "--mineral", "--autoplay"}, true, ""},
        ParseCase{
            "stage with auto skills", {"--stage", "5", "--autoplay", "--auto-skills"}, true, ""},
        ParseCase{"auto skills alone", {"--auto-skills"}, false, "--auto-skills goes with --stage"},
        ParseCase{"battle probe", {"--battle-probe", "b.txt"}, true, ""},
        ParseCase{"stage zero", {"--stage", "0"}, false, "--stage needs a stage number"},
        ParseCase{"stage not whole", {"--stage", "2.5"}, false, "--stage needs a stage number"},
        ParseCase{"mineral alone", {"--mineral"}, false, "--mineral goes with --stage"},
        ParseCase{"seeded stage", {"--stage", "3", "--seed", "0"}, true, ""},
        ParseCase{"seeded board demo", {"--board-demo", "--seed", "2147483647"}, true, ""},
        ParseCase{"seed alone", {"--seed", "7"}, false, "--seed goes with --stage or --board-demo"},
        ParseCase{"negative seed", {"--stage", "3", "--seed", "-1"}, false, "--seed needs"},
        ParseCase{
            "seed too large", {"--stage", "3", "--seed", "2147483648"}, false, "--seed needs"},
        ParseCase{"seed not whole", {"--stage", "3", "--seed", "1.5"}, false, "--seed needs"},
        ParseCase{
            "seed without a value", {"--stage", "3", "--seed"}, false, "--seed needs a value"},
        ParseCase{"host options",
                  {"--window", "960x640", "--offline", "--host-log", "--host-probe", "h.txt"},
                  true,
                  ""},
        ParseCase{"window without a size", {"--window"}, false, "--window needs a value"},
        ParseCase{"window of one number", {"--window", "960"}, false, "--window needs WxH"},
        ParseCase{"window with a tail", {"--window", "960x640x2"}, false, "--window needs WxH"},
        ParseCase{"tiny window", {"--window", "10x10"}, false, "--window needs WxH"},
        ParseCase{"host probe without a file", {"--host-probe"}, false, "--host-probe needs"},
        ParseCase{"menu script", {"--headless", "--script", "menu.txt"}, true, ""},
        ParseCase{"menu script without a file", {"--script"}, false, "--script needs a value"},
        ParseCase{"game server and probe",
                  {"--server", "http://127.0.0.1:5000/gameserver/OpenAPI", "--net-probe", "p.txt",
                   "--net-log", "n.jsonl"},
                  true,
                  ""},
        ParseCase{"server without scheme",
                  {"--server", "127.0.0.1:4568"},
                  false,
                  "--server needs an http:// URL"},
        ParseCase{"server with a bad port", {"--server", "http://h:99999/x"}, false, "--server"},
        ParseCase{"probe without a file", {"--net-probe"}, false, "--net-probe needs a value"},
        ParseCase{"a long run", {"--seconds", "1e15"}, true, ""},
        ParseCase{"decimal forms", {"--seconds", "2.5e1", "--dt", ".05"}, true, ""},
        ParseCase{"hexadecimal seconds", {"--seconds", "0x10"}, false, "--seconds"},
        ParseCase{"signed step", {"--dt", "+0.1"}, false, "--dt"},
        ParseCase{"seconds out of range", {"--seconds", "1e400"}, false, "--seconds"},
        ParseCase{"uncountable seconds",
                  {"--seconds", "1e308"},
                  false,
                  "--seconds 1e308 with --dt 1/60 makes more frames than can be counted"},
        ParseCase{"uncountable step",
                  {"--seconds", "1", "--dt", "1e-20"},
                  false,
                  "--seconds 1 with --dt 1e-20 makes more frames than can be counted"},
        ParseCase{"step too small for a frame",
                  {"--dt", "1e-300"},
                  false,
                  "--dt '1e-300' is too small a step for a frame"},
        ParseCase{"step order does not matter",
                  {"--dt", "1e-20", "--seconds", "2"},
                  false,
                  "makes more frames than can be counted"}),
    eng::testsupport::CaseName());

// Mixes flags with options that take a value, so an option that swallowed its neighbour would
// upset the fields after it.
TEST(CommandLine, KeepsTheValuesGiven) {
    const char* argv[] = {"gemwall",       "--headless", "--seconds",      "4.5",
                          "--dt",          "0.05",       "--data-dir",     "D",
                          "--board-probe", "f.txt",      "--launch-report"};
    std::string error;
    // The count is written by hand and must equal the number of strings in argv: a smaller one
    // would drop the last options unseen, a larger one would read past the array.
    auto line = CommandLine::parse(11, argv, error);
    // Has to be an ASSERT: the lines below dereference line, which is undefined when parsing
    // returned nothing.
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_TRUE(line->headless);
    // seconds is optional and is dereferenced here, which the ASSERT above does not cover; dtSec
    // is a plain number with a default.
    EXPECT_DOUBLE_EQ(*line->seconds, 4.5);
    EXPECT_DOUBLE_EQ(line->dtSec, 0.05);
    EXPECT_EQ(line->dataDir, "D");
    EXPECT_EQ(line->boardProbe, "f.txt");
    EXPECT_TRUE(line->launchReport);
}

// The stage number must arrive as the whole number 20, next to a flag without a value and a file
// name.
TEST(CommandLine, KeepsTheStageAndTheBattleProbe) {
    const char* argv[] = {"gemwall", "--stage", "20", "--mineral", "--battle-probe", "b.txt"};
    std::string error;
    auto line = CommandLine::parse(6, argv, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->stage, 20);
    EXPECT_TRUE(line->mineral);
    EXPECT_EQ(line->battleProbe, "b.txt");
}

TEST(CommandLine, KeepsTheHostOptions) {
    const char* argv[] = {"gemwall",    "--window",     "1280x720", "--offline",
                          "--host-log", "--host-probe", "h.txt"};
    std::string error;
    auto line = CommandLine::parse(7, argv, error);
    ASSERT_TRUE(line.has_value()) << error;
    // A second ASSERT, because the size is itself optional inside the parsed line and is
    // dereferenced next.
    ASSERT_TRUE(line->windowSizePx.has_value());
    // Width comes first: "1280x720" gives the pair (1280, 720), so swapped halves would fail.
    EXPECT_EQ(*line->windowSizePx, std::make_pair(1280, 720));
    EXPECT_TRUE(line->offline);
    EXPECT_TRUE(line->hostLog);
    EXPECT_EQ(line->hostProbe, "h.txt");
}

// The script path goes together with a step of its own, and both must survive the parse.
TEST(CommandLine, KeepsTheMenuScript) {
    const char* argv[] = {"gemwall", "--headless", "--script", "menu.txt", "--dt", "0.25"};
    std::string error;
    auto line = CommandLine::parse(6, argv, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->scriptPath, "menu.txt");
    EXPECT_DOUBLE_EQ(line->dtSec, 0.25);
}

TEST(DataPaths, TheDataFolderFollowsXdgAndIsCreated) {
    std::filesystem::path base = std::filesystem::temp_directory_path() / "gemwall-paths-test";
    // Clears what an aborted earlier run may have left; otherwise the directory check below could
    // pass without anything having been created.
    std::filesystem::remove_all(base);
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    std::string error;
    // An empty first argument means no folder was asked for, so the result comes from
    // XDG_DATA_HOME with "gemwall" added.
    std::string dir = DataPaths::writableDir("", error);
    EXPECT_EQ(dir, (base / "gemwall").string()) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // A folder given by the caller wins over XDG_DATA_HOME and comes back as it is, with no
    // "gemwall" added.
    EXPECT_EQ(DataPaths::writableDir((base / "given").string(), error), (base / "given").string());
    // The environment belongs to the whole process; left set, the variable would point later tests
    // at the folder removed below.
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(base);

    // A named assets folder that does not exist gives an empty string, not the missing path.
    EXPECT_EQ(DataPaths::assetsDir("/no/such/folder", "gemwall"), "");
}

}  // namespace
