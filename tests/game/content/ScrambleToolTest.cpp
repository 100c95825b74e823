// The gemwall_scramble program as the build and a packager run it: exit status and files.

#include "game/content/ResourceScrambler.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

// GEMWALL_TEST_BINARY_DIR has to expand to a string literal, because it is joined to the rest of
// the path by literal concatenation.
const char* const kTool = GEMWALL_TEST_BINARY_DIR "/tools/scramble/gemwall_scramble";

// The tool's exit status for arguments (shell words, already quoted), output discarded.
int runTool(const std::string& arguments) {
    // The single quotes keep a build path with spaces as one shell word. Standard output is
    // redirected first, so 2>&1 sends standard error to /dev/null as well.
    std::string command = std::string("'") + kTool + "' " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be taken out of it.
    // A shell that did not exit normally gives -1, which no case expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The path must not hold a single quote itself, since that would end the shell word early.
std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

struct ExitCase {
    const char* name;
    const char* arguments;
    int status;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrambleToolUsage : public ::testing::TestWithParam<ExitCase> {};

// Exit status 2 stands for a command line the tool does not accept. The help case shares the table
// but expects 0.
TEST_P(ScrambleToolUsage, RejectsBadCommandLines) {
    const ExitCase& c = GetParam();
    EXPECT_EQ(runTool(c.arguments), c.status) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ScrambleTool, ScrambleToolUsage,
                         ::testing::Values(ExitCase{"no command", "", 2},
                                           ExitCase{"help", "--help", 0},
                                           ExitCase{"unknown command", "shuffle /tmp", 2},
                                           ExitCase{"unknown option", "list /tmp --fast", 2},
                                           ExitCase{"mode out of range", "clean /tmp 3", 2},
                                           ExitCase{"mode not a digit", "clean /tmp x", 2},
                                           ExitCase{"table without output", "table in.xml", 2}),
                         eng::testsupport::CaseName());

TEST(ScrambleTool, PreparesAFolderAndReportsRefusals) {
    TempFolder folder;
    folder.write("basedata.xml", "<basedata/>");
    folder.write("basetext.xml", "<Language/>");
    folder.write("ui/Shop.png", "picture");
    folder.write("ui/icon.png", "one");
    folder.write("ui/icon.jpg", "two");

    // With --delete the source goes once its .mpp is written. basetext.xml has to survive the same
    // run, as the text table is read in plain form.
    EXPECT_EQ(runTool("tables " + quoted(folder.path()) + " --delete"), 0);
    EXPECT_TRUE(folder.exists("basedata.mpp"));
    EXPECT_FALSE(folder.exists("basedata.xml"));
    EXPECT_TRUE(folder.exists("basetext.xml"));

    // The two icons would share icon.lwm: the run fails, the other picture is still stored.
    EXPECT_EQ(runTool("pictures " + quoted(folder.path()) + " --recursive"), 1);
    // Undoing the key on the stored bytes has to give back the exact content written above, so a
    // run that exits with 1 still leaves usable output.
    std::vector<uint8_t> stored = folder.read("ui/Shop.lwm");
    ResourceScrambler::subtractPictureKey(stored);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "picture");
    EXPECT_FALSE(folder.exists("ui/icon.lwm"));

    // This step builds on the pictures run: Shop.png now has a stored form and is removed, while
    // the two icons got none and must stay.
    EXPECT_EQ(runTool("clean " + quoted(folder.path()) + " 0 -r"), 0);
    EXPECT_FALSE(folder.exists("ui/Shop.png"));
    EXPECT_TRUE(folder.exists("ui/icon.png"));
    EXPECT_TRUE(folder.exists("ui/icon.jpg"));
}

TEST(ScrambleTool, StoresOneTable) {
    TempFolder folder;
    folder.write("in.xml", "<a/>");
    EXPECT_EQ(
        runTool("table " + quoted(folder.file("in.xml")) + " " + quoted(folder.file("o.mpp"))), 0);
    std::vector<uint8_t> stored = folder.read("o.mpp");
    // Complementing is its own inverse, so the call that scrambles a table also restores it.
    ResourceScrambler::complementBytes(stored);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "<a/>");
    // A missing input is a failed run and gives 1, unlike a malformed command line, which gives 2.
    EXPECT_EQ(
        runTool("table " + quoted(folder.file("none.xml")) + " " + quoted(folder.file("x.mpp"))),
        1);
}

}  // namespace
