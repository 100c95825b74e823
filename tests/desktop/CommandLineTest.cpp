#include "desktop/CommandLine.h"
#include "desktop/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    bool accepted;
    const char* errorPart;  // part of the message when refused
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, AcceptsTheKnownOptionsAndExplainsTheRest) {
    const ParseCase& c = GetParam();
    std::vector<const char*> argv = {"gemwall"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string error;
    auto line = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error);
    EXPECT_EQ(line.has_value(), c.accepted) << c.name << ": " << error;
    if (!c.accepted) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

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
        ParseCase{"unknown option", {"--bogus"}, false, "unknown option '--bogus'"},
        ParseCase{"missing value", {"--seconds"}, false, "--seconds needs a value"},
        ParseCase{"negative seconds", {"--seconds", "-1"}, false, "--seconds"},
        ParseCase{"text for seconds", {"--seconds", "two"}, false, "--seconds"},
        ParseCase{"zero step", {"--dt", "0"}, false, "--dt"},
        ParseCase{"autoplay alone", {"--autoplay"}, false, "--autoplay goes with --board-demo"},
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
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(CommandLine, KeepsTheValuesGiven) {
    const char* argv[] = {"gemwall", "--headless", "--seconds", "4.5",           "--dt",
                          "0.05",    "--data-dir", "D",         "--board-probe", "f.txt"};
    std::string error;
    auto line = CommandLine::parse(10, argv, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_DOUBLE_EQ(*line->seconds, 4.5);
    EXPECT_DOUBLE_EQ(line->dtSec, 0.05);
    EXPECT_EQ(line->dataDir, "D");
    EXPECT_EQ(line->boardProbe, "f.txt");
}

TEST(DataPaths, TheDataFolderFollowsXdgAndIsCreated) {
    std::filesystem::path base = std::filesystem::temp_directory_path() / "gemwall-paths-test";
    std::filesystem::remove_all(base);
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    std::string error;
    std::string dir = DataPaths::writableDir("", error);
    EXPECT_EQ(dir, (base / "gemwall").string()) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(DataPaths::writableDir((base / "given").string(), error), (base / "given").string());
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(base);

    EXPECT_EQ(DataPaths::assetsDir("/no/such/folder", "gemwall"), "");
}

}  // namespace
