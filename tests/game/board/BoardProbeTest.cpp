// The board probe on fixed boards: golden output, and the errors of malformed files.
#include "game/board/BoardProbe.h"

#include "engine/core/Director.h"
#include "engine/platform/Renderer.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::count of output lines
#include <fstream>
#include <sstream>
#include "tests/support/CaseName.h"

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

// Runs one board text in a harness of its own, so no two calls share a harness. The return value
// is the standard output alone; error text and exit code go to the optional pointers, and a caller
// that passes neither will not notice a failed run except through the output.
std::string probe(const std::string& text, std::string* errors = nullptr, int* status = nullptr) {
    eng::testsupport::GameHarness harness;
    std::ostringstream out, err;
    // The second argument is only the name to print: it becomes the prefix of messages such as
    // `board.txt:9:`. No file is opened under it here.
    const int code = BoardProbe::runText(text, "board.txt", out, err);
    if (errors != nullptr) *errors = err.str();
    if (status != nullptr) *status = code;
    return out.str();
}

// `swap 1 1 0 1` exchanges the R at row 1, column 1 with the G below it, and row 0 becomes R R R R
// O Y. The same board serves the bounce case: exchanging (3,0) and (3,1) leaves at most two equal
// gems in line, so the board must come back unchanged.
const char* kFourBoard =
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G Y B G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y R G O B G\n"
    "R G R R O Y\n";

// The star marks the red at row 0, column 3 as explosive. The swap carries it to column 2, where
// its square spans columns 1 to 3 of rows 0 and 1, as there is no row below. That makes six gems
// to blow, and leaves the red at (0,0) outside the square.
const char* kExplosiveBoard =
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G Y B G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B R O B G\n"
    "R R O R* G Y\n";

// The red three of the plain board, and a yellow three in row 4 by swapping (3,5) and (4,5).
const char* kTwoMovesBoard =
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G Y Y G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "Y B G O B G\n"
    "R R O R G Y\n";

// Two viruses (one above the red run), wood and a stone next to it, an iced gold.
const char* kHazardBoard =
    "B G Y B G Y\n"
    "G Y B G Y B!\n"
    "Y B G Y B G\n"
    "B G Y B G Y\n"
    "G Y B G Y B\n"
    "W S B! O B G\n"
    "R R O R G Y~\n";

// One run and the whole output it must give. The board text has to end in a newline, because the
// commands are appended to it directly.
struct GoldenCase {
    const char* name;
    const char* board;
    const char* commands;
    // Expected output lines in printing order, without their newlines; the test adds one to each.
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failure would print the raw bytes of the parameter instead of the case
// name.
void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardProbeGolden : public ::testing::TestWithParam<GoldenCase> {};

// Compares the full output as one string, so an extra, missing or reordered line fails as surely
// as a changed one. The error stream must be empty too, which catches a run that succeeds but
// still complains.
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

// Calls and events caused by a command come before that command's own line, whose board is the
// state after it settled, top row first. Report entries are row, column and gem type, for example
// [0,2,4] for a red in row 0, column 2. Boards include the gems that refilled the gaps: in
// plain_three the old row 1 drops to give Y B G in row 0, and O R B enter at the top. A change in
// how refills are drawn therefore changes these lines even when matching is untouched.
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
        // A drag that starts on the gem a tap selected drags that gem.
        GoldenCase{
            "drag_from_the_selected_gem",
            kPlainBoard,
            "tap 0 3\nswap 0 3 0 2\n",
            {R"({"command":"tap 0 3","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y B G O B G","R R O R G Y"]})",
             R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"call":"onGemExplode","report":[{"key":0,"gems":[[0,0,4],[0,1,4],[0,2,4]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 0 3 0 2","played":true,"board":["O R B B G Y","B G Y G Y B","G Y B Y B G","Y B G B G Y","B G Y G Y B","G Y B O B G","Y B G O G Y"]})"}},
        // The chain's count ends when the board settles: a move made right after it is a new
        // chain of one, a player's match (key 0), not the second wave of the old one.
        GoldenCase{
            "a_move_right_after_a_chain_starts_a_new_count",
            kTwoMovesBoard,
            "swap 0 3 0 2\nswap 3 5 4 5\n",
            {R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"call":"onGemExplode","report":[{"key":0,"gems":[[0,0,4],[0,1,4],[0,2,4]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 0 3 0 2","played":true,"board":["O R B B G Y","B G Y G Y B","G Y B Y Y G","Y B G B G Y","B G Y G Y B","G Y B O B G","Y B G O G Y"]})",
             R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"call":"onGemExplode","report":[{"key":0,"gems":[[4,3,3],[4,4,3],[4,5,3]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 3 5 4 5","played":true,"board":["O R B B Y B","B G Y B G Y","G Y B G Y B","Y B G B G G","B G Y G Y B","G Y B O B G","Y B G O G Y"]})"}},
        // Hazards next to a removal: the virus above is cured, the wood breaks, the stone is
        // collected; none is in the report. The second virus and the ice stay.
        GoldenCase{
            "hazards_next_to_a_removal",
            kHazardBoard,
            "swap 0 3 0 2\n",
            {R"({"call":"onCombo","count":1,"cascade":false})",
             R"({"event":"cure","row":1,"col":2,"type":1})",
             R"({"event":"wood","row":1,"col":0,"on":false})",
             R"({"event":"stone","row":1,"col":1})",
             R"({"call":"onGemExplode","report":[{"key":0,"gems":[[0,0,4],[0,1,4],[0,2,4]]}],"multiplier":1,"explosive":1,"rowColumn":1,"hypercube":1})",
             R"({"command":"swap 0 3 0 2","played":true,"board":["R B Y B G Y","O B Y G Y B!","B G B Y B G","G Y G B G Y","Y B Y G Y B","B G B O B G","G Y B O G Y~"]})",
             R"({"hazards":{"virusGems":[[5,5]],"virusActive":true,"virusStrength":0,"woodCount":0,"ice":[[0,5]],"grayActive":false,"grayChildren":0,"mineralTimer":0,"touchLocked":false}})"}},
        GoldenCase{
            "bounced_taps_and_commands_without_moves",
            kFourBoard,
            "seed 5\ntap 3 0\ntap 3 1\nwait 1\n",
            {R"({"command":"seed 5","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})",
             R"({"command":"tap 3 0","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})",
             R"({"command":"tap 3 1","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})",
             R"({"command":"wait 1","played":false,"board":["B G Y B G Y","G Y B G Y B","Y B G Y B G","B G Y B G Y","G Y B G Y B","Y R G O B G","R G R R O Y"]})"}}),
    eng::testsupport::CaseName());

// A text the probe must refuse, with the one message it must print. The text is a std::string
// because many cases join a command to the plain board; the error is written without its newline.
struct MalformedCase {
    const char* name;
    std::string text;
    const char* error;
};

// Same purpose as the overload for golden cases: failures name the case instead of dumping its
// bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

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
                      "board.txt:10: 'x' is not a whole number"},
        MalformedCase{"bare_virus", "B G Y B G V\n",
                      "board.txt:1: token 'V': write '!' after the gem's own letter for a virus"},
        MalformedCase{"bare_ice", "I G Y B G Y\n",
                      "board.txt:1: token 'I': write '~' after the gem for ice"},
        MalformedCase{"mark_on_an_empty_slot", "B G Y B G .!\n",
                      "board.txt:1: token '.!' marks an empty slot"},
        MalformedCase{"mineral_after_a_command", std::string(kPlainBoard) + "wait 1\nmineral\n",
                      "board.txt:10: 'mineral' is only the first command"},
        MalformedCase{"stage_after_a_move",
                      std::string(kPlainBoard) + "swap 0 3 0 2\nstage ice 2\n",
                      "board.txt:10: 'stage' comes before any move"},
        MalformedCase{"unknown_ice_skill", std::string(kPlainBoard) + "ice all\n",
                      "board.txt:9: 'ice' takes 'row' or 'one'"}),
    eng::testsupport::CaseName());

// Covers the path from a file on disk through the free function. Only the first output line is
// compared, since the plain_three case already checks the full output of this board and swap.
TEST(BoardProbe, DesktopEntryRunsAFile) {
    eng::testsupport::GameHarness harness;
    const std::string file = harness.getWritableDir() + "board.txt";
    {
        // The inner block closes the stream, which flushes the text to disk before the probe opens
        // the file.
        std::ofstream out(file);
        out << kPlainBoard << "swap 0 3 0 2\n";
    }
    std::ostringstream out, err;
    EXPECT_EQ(runBoardProbe(file, out, err), 0);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              R"({"call":"onCombo","count":1,"cascade":false})");
}

// Accepts a negative seed, a fraction and an exponent, the counterpart of the refused hexadecimal
// and signed forms. The text is then run again with the three UTF-8 mark bytes in front; if they
// were not skipped, the first line would no longer start with `#`.
TEST(BoardProbe, ByteOrderMarkAndDecimalNumbersAreAccepted) {
    const std::string commands = "seed -3\nwait 0.5\nwait 1e-1\nswap 0 3 0 2\n";
    std::string errors;
    int status = -1;
    const std::string plain = probe(std::string(kPlainBoard) + commands, &errors, &status);
    // Stops the test here, because a refused text gives empty output and two refused runs would
    // compare as equal.
    ASSERT_EQ(status, 0) << errors;
    const std::string marked =
        probe("\xEF\xBB\xBF" + std::string(kPlainBoard) + commands, &errors, &status);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(marked, plain);
}

// Files are read up to 1 MiB; what is not a readable file of that size gets its own error.
TEST(BoardProbe, FilesAreReadUpTo1MiB) {
    eng::testsupport::GameHarness harness;
    const std::string dir = harness.getWritableDir();
    // Writes a valid board padded with comment lines to an exact size. Board and tap take 142
    // bytes; for a target of 145 one `#` and newline bring it to 144, and the single `#` after the
    // loop fills the last byte. A target below 142 would not be met, as nothing is cut.
    auto fileOf = [&](const std::string& name, size_t bytes) {
        // The tap gives an accepted file at least one line of output, which the check on empty
        // output below relies on.
        std::string text = std::string(kPlainBoard) + "tap 0 0\n";
        while (text.size() + 2 <= bytes) text += "#\n";
        if (text.size() < bytes) text += "#";
        // Binary mode keeps a newline at one byte on platforms that would otherwise write two,
        // which would push the file past the limit. The temporary stream closes at the end of the
        // statement, so the file is complete when its path is returned.
        std::ofstream(dir + name, std::ios::binary) << text;
        return dir + name;
    };
    struct Case {
        std::string file;
        int status;
        // Full expected error text, newline included, unlike the malformed cases; empty for the
        // accepted file.
        std::string error;
    };
    const std::string atLimit = fileOf("limit.txt", BoardProbe::kMaxFileBytes);
    const std::string overLimit = fileOf("over.txt", BoardProbe::kMaxFileBytes + 1);
    // The limit itself passes and one byte more fails, which pins the comparison. /dev/zero has no
    // end and reports no useful size, so the probe must count the bytes it reads and stop, not
    // rely on the file size or read to the end.
    for (const Case& c : {Case{atLimit, 0, ""},
                          Case{overLimit, 2, overLimit + ": larger than 1 MiB, not a board file\n"},
                          Case{"/dev/zero", 2, "/dev/zero: larger than 1 MiB, not a board file\n"},
                          Case{dir, 2, dir + ": is a directory, not a board file\n"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(BoardProbe::run(c.file, out, err), c.status) << c.file;
        EXPECT_EQ(err.str(), c.error) << c.file;
        // Output must be empty exactly when the run fails, so both directions are checked by one
        // comparison.
        EXPECT_EQ(out.str().empty(), c.status != 0) << c.file;
    }
}

// A path that cannot be opened gives the same status 2 as a malformed board, but its message has
// no line number, since no text was read.
TEST(BoardProbe, UnreadableFileIsAnError) {
    eng::testsupport::GameHarness harness;
    std::ostringstream out, err;
    EXPECT_EQ(BoardProbe::run("/nonexistent/board.txt", out, err), 2);
    EXPECT_EQ(err.str(), "/nonexistent/board.txt: cannot be read\n");
    EXPECT_EQ(out.str(), "");
}

// Runs each script twice, through the plain helper and then with an offscreen renderer set on the
// Director, and demands identical output. Drawing must therefore not advance game state or consume
// numbers from the random source that the refills use.
TEST(BoardProbe, DrawingEveryFrameChangesNothing) {
    // Blasts, cascades, refills from the seeded source, a bounce and idle time; then viruses
    // spreading, ice, wood, the grey-out and a stone row pushed in.
    const std::string texts[] = {
        std::string(kExplosiveBoard) +
            "swap 0 3 0 2\nseed 7\ntap 3 0\ntap 3 1\nwait 4\nswap 1 1 1 2\n",
        std::string(kHazardBoard) +
            "mineral\nswap 0 3 0 2\nwait 4\ngray\nice row\nwood one\nvirus 200\nwait 9\n"};
    for (const std::string& text : texts) {
        const std::string undrawn = probe(text);
        std::string drawn;
        {
            // The block ends the harness and renderer before the next text starts, so the second
            // script does not meet state held by the first one's objects.
            eng::testsupport::GameHarness harness;
            auto renderer = eng::Renderer::createOffscreen(960, 640);
            ASSERT_NE(renderer, nullptr);
            // The Director gets a raw pointer while the local variable keeps ownership, so the
            // pointer is valid only inside this block.
            eng::Director::getInstance()->setRenderer(renderer.get());
            std::ostringstream out, err;
            // An EXPECT rather than an ASSERT, so that a failure still reaches the line that takes
            // the renderer away from the Director.
            EXPECT_EQ(BoardProbe::runText(text, "board.txt", out, err), 0);
            // Must come before the end of the block: the renderer is declared after the harness
            // and so is destroyed first, and the harness would otherwise be torn down with the
            // Director pointing at a dead object.
            eng::Director::getInstance()->setRenderer(nullptr);
            drawn = out.str();
        }
        // Guards the comparison below. The status of the undrawn run is not looked at here, and
        // two empty or very short outputs would match without showing anything about drawing.
        EXPECT_GT(std::count(undrawn.begin(), undrawn.end(), '\n'), 10);
        EXPECT_EQ(drawn, undrawn);
    }
}

}  // namespace
