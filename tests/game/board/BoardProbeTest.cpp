// The board probe on fixed boards: golden output, and the errors of malformed files.
#include "game/board/BoardProbe.h"

#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const char* kPlainBoard =
    "# a three of red made by a swap in the bottom row\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G Y B G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G O B G\n"
    "R R O R G Y\n";

std::string probe(const std::string& text, std::string* errors = nullptr, int* status = nullptr) {
    eng::EngineHarness harness;
    std::ostringstream out, err;
    const int code = BoardProbe::runText(text, "board.txt", out, err);
    if (errors != nullptr) *errors = err.str();
    if (status != nullptr) *status = code;
    return out.str();
}

const char* kFourBoard =
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G Y B G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y R G O B G\n"
    "R G R R O Y\n";

const char* kExplosiveBoard =
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G Y B G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B R O B G\n"
    "R R O R* G Y\n";

struct GoldenCase {
    const char* name;
    const char* board;
    const char* commands;
    std::vector<std::string> lines;
};

class BoardProbeGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(BoardProbeGolden, ReportsWhatTheBoardDid) {
    const GoldenCase& c = GetParam();
    std::string errors;
    int status = -1;
    const std::string out = probe(std::string(c.board) + c.commands, &errors, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(out, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardProbeGolden,
    ::testing::Values(
        GoldenCase{
            "plain_three",
            kPlainBoard,
            "swap 0 3 0 2\n",
            {R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"call":"onGemExplode","report":[{"key":0,"gems":[[0,0,4],[0,1,4],[0,2,4]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 0 3 0 2","played":true,"board":["O R B B G Y","B G Y G Y B","G Y B Y B G","Y B G B G Y","B G Y G Y B","G Y B O B G","Y B G O G Y"]})"}},
        // The moved gem is the second of the four: it becomes explosive, the three others
        // merge into it and are reported under key 5.
        GoldenCase{
            "four_makes_an_explosive",
            kFourBoard,
            "swap 1 1 0 1\n",
            {R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"call":"onGemExplode","report":[{"key":5,"gems":[[0,2,4],[0,3,4],[0,0,4]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 1 1 0 1","played":true,"board":["O G R B G Y","B Y Y B Y B","G B B G B G","Y G G Y G Y","B Y Y B Y B","G G B G B G","Y R* G O O Y"]})"}},
        // The explosive red of a plain three blows its square: every gem of the square, the
        // run gem next to it included, is reported under key 1; the run gem two cells away
        // stays a plain match. Its fire pictures come before the report, then two cascades.
        GoldenCase{
            "explosive_in_a_plain_three",
            kExplosiveBoard,
            "swap 0 3 0 2\n",
            {R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"call":"onClearUserUserRemoveGemTime"})",
             R"({"call":"onClearUserUserRemoveGemTime"})",
             R"({"call":"onClearUserUserRemoveGemTime"})",
             R"({"call":"onClearUserUserRemoveGemTime"})",
             R"({"call":"onClearUserUserRemoveGemTime"})",
             R"({"call":"onClearUserUserRemoveGemTime"})", R"({"call":"onExplosiveCombo"})",
             R"({"call":"onGemExplode","report":[{"key":0,"gems":[[0,0,4]]},{"key":1,"gems":[[0,1,4],[0,2,4],[0,3,5],[1,1,1],[1,2,4],[1,3,5]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"call":"onCombo","count":2,"cascade":true})",
             R"({"call":"onGemExplode","report":[{"key":4,"gems":[[4,3,1],[5,3,1],[6,3,1]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"call":"onCombo","count":3,"cascade":true})",
             R"({"call":"onGemExplode","report":[{"key":4,"gems":[[3,3,2],[4,3,2],[5,3,2]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 0 3 0 2","played":true,"board":["O B Y Y G Y","B R B G Y B","G G Y O B G","Y Y B R G Y","B B G Y Y B","G G Y B B G","Y Y B G G Y"]})"}},
        GoldenCase{
            "bounced_taps_and_commands_without_moves",
            kFourBoard,
            "seed 5\ntap 3 0\ntap 3 1\nwait 1\n",
            {R"({"command":"seed 5","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})",
             R"({"command":"tap 3 0","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})",
             R"({"command":"tap 3 1","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})",
             R"({"command":"wait 1","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})"}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

struct MalformedCase {
    const char* name;
    std::string text;
    const char* error;
};

class BoardProbeMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(BoardProbeMalformed, PrintsOneErrorLineAndRunsNothing) {
    const MalformedCase& c = GetParam();
    std::string errors;
    int status = -1;
    const std::string out = probe(c.text, &errors, &status);
    EXPECT_EQ(status, 2) << c.name;
    EXPECT_EQ(out, "") << c.name;
    EXPECT_EQ(errors, std::string(c.error) + "\n") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardProbeMalformed,
    ::testing::Values(
        MalformedCase{"short_row", "B G Y B G\n",
                      "board.txt:1: a board row has 6 tokens, this one has 5"},
        MalformedCase{"unknown_token", std::string("# top\n\nB G Y B G X\n"),
                      "board.txt:3: unknown token 'X'"},
        MalformedCase{"marked_hypercube", "B G Y B G H*\n", "board.txt:1: unknown token 'H*'"},
        MalformedCase{"too_few_rows", "B G Y B G Y\nG Y B G Y B\n",
                      "board.txt:2: the board needs 7 rows, the file has 2"},
        MalformedCase{"unknown_command", std::string(kPlainBoard) + "jump 1 2\n",
                      "board.txt:9: unknown command 'jump'"},
        MalformedCase{"slot_off_the_board", std::string(kPlainBoard) + "tap 7 0\n",
                      "board.txt:9: row 7 is off the board"},
        MalformedCase{"column_off_the_board", std::string(kPlainBoard) + "swap 0 5 0 6\n",
                      "board.txt:9: column 6 is off the board"},
        MalformedCase{"operand_count", std::string(kPlainBoard) + "swap 0 1 0\n",
                      "board.txt:9: 'swap' takes 4 operands"},
        MalformedCase{"bad_number", std::string(kPlainBoard) + "wait soon\n",
                      "board.txt:9: 'soon' is not a number of seconds"},
        MalformedCase{"endless_wait", std::string(kPlainBoard) + "wait 100000\n",
                      "board.txt:9: a wait is at most 3600 seconds"},
        // Numbers are decimal everywhere: no hexadecimal, no '+', nothing endless.
        MalformedCase{"hex_wait", std::string(kPlainBoard) + "wait 0x10\n",
                      "board.txt:9: '0x10' is not a number of seconds"},
        MalformedCase{"hex_seed", std::string(kPlainBoard) + "seed 0x10\n",
                      "board.txt:9: '0x10' is not a whole number"},
        MalformedCase{"plus_sign", std::string(kPlainBoard) + "tap +1 0\n",
                      "board.txt:9: '+1' is not a whole number"},
        MalformedCase{"infinite_wait", std::string(kPlainBoard) + "wait inf\n",
                      "board.txt:9: 'inf' is not a number of seconds"},
        MalformedCase{"huge_seed", std::string(kPlainBoard) + "seed 99999999999999999999\n",
                      "board.txt:9: '99999999999999999999' is not a whole number"},
        // A bad command late in the file: nothing before it runs either.
        MalformedCase{"late_error", std::string(kPlainBoard) + "swap 0 3 0 2\nseed x\n",
                      "board.txt:10: 'x' is not a whole number"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
        return std::string(info.param.name);
    });

TEST(BoardProbe, DesktopEntryRunsAFile) {
    eng::EngineHarness harness;
    const std::string file = harness.getWritableDir() + "board.txt";
    {
        std::ofstream out(file);
        out << kPlainBoard << "swap 0 3 0 2\n";
    }
    std::ostringstream out, err;
    EXPECT_EQ(runBoardProbe(file, out, err), 0);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              R"({"call":"onCombo","count":1,"cascade":false})");
}

TEST(BoardProbe, ByteOrderMarkAndDecimalNumbersAreAccepted) {
    const std::string commands = "seed -3\nwait 0.5\nwait 1e-1\nswap 0 3 0 2\n";
    std::string errors;
    int status = -1;
    const std::string plain = probe(std::string(kPlainBoard) + commands, &errors, &status);
    ASSERT_EQ(status, 0) << errors;
    const std::string marked =
        probe("\xEF\xBB\xBF" + std::string(kPlainBoard) + commands, &errors, &status);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(marked, plain);
}

// Files are read up to 1 MiB; what is not a readable file of that size gets its own error.
TEST(BoardProbe, FilesAreReadUpTo1MiB) {
    eng::EngineHarness harness;
    const std::string dir = harness.getWritableDir();
    auto fileOf = [&](const std::string& name, size_t bytes) {
        std::string text = std::string(kPlainBoard) + "tap 0 0\n";
        while (text.size() + 2 <= bytes) text += "#\n";
        if (text.size() < bytes) text += "#";
        std::ofstream(dir + name, std::ios::binary) << text;
        return dir + name;
    };
    struct Case {
        std::string file;
        int status;
        std::string error;
    };
    const std::string atLimit = fileOf("limit.txt", BoardProbe::kMaxFileBytes);
    const std::string overLimit = fileOf("over.txt", BoardProbe::kMaxFileBytes + 1);
    for (const Case& c : {Case{atLimit, 0, ""},
                          Case{overLimit, 2, overLimit + ": larger than 1 MiB, not a board file\n"},
                          Case{"/dev/zero", 2, "/dev/zero: larger than 1 MiB, not a board file\n"},
                          Case{dir, 2, dir + ": is a directory, not a board file\n"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(BoardProbe::run(c.file, out, err), c.status) << c.file;
        EXPECT_EQ(err.str(), c.error) << c.file;
        EXPECT_EQ(out.str().empty(), c.status != 0) << c.file;
    }
}

TEST(BoardProbe, UnreadableFileIsAnError) {
    eng::EngineHarness harness;
    std::ostringstream out, err;
    EXPECT_EQ(BoardProbe::run("/nonexistent/board.txt", out, err), 2);
    EXPECT_EQ(err.str(), "/nonexistent/board.txt: cannot be read\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
