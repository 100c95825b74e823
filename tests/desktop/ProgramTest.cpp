// The gemwall program run as a separate process: how it ends on a stop signal and on a data
// folder it cannot make, the store it leaves, a seeded battle played again alike, and a line-up
// of four fairies releasing all four colours by itself.
#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/TemporaryDirectory.h"
#include "game/player/UserDataManager.h"
#include "tests/support/GameHarness.h"

#include <fcntl.h>  // O_WRONLY for the child's /dev/null
#include <gtest/gtest.h>
#include <spawn.h>  // posix_spawn: the program under test runs as a child process
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = std::string(GEMWALL_TEST_BINARY_DIR) + "/desktop/gemwall";

// A running gemwall whose standard error is read line by line through a pipe.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), kProgram);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&m_pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_stderr = fdopen(fds[0], "r");
    }
    ~Program() {
        if (m_stderr != nullptr) std::fclose(m_stderr);
    }

    bool started() const { return m_pid > 0 && m_stderr != nullptr; }
    pid_t pid() const { return m_pid; }

    // Reads standard error until a line holding part (true) or its end (false).
    bool waitForLine(const std::string& part) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, m_stderr) != nullptr) {
            m_log += buffer;
            if (std::string(buffer).find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Reads the rest of standard error and waits for the program: its wait status.
    int finish() {
        waitForLine("\x01");  // no line holds it: reads to the end
        int status = 0;
        waitpid(m_pid, &status, 0);
        return status;
    }

    const std::string& log() const { return m_log; }

private:
    pid_t m_pid = -1;
    FILE* m_stderr = nullptr;
    std::string m_log;
};

// The keys of the store in dataDir, read in this process.
std::vector<std::string> storedKeys(const std::string& dataDir, bool& damaged) {
    eng::testsupport::GameHarness harness;
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    std::vector<std::string> keys;
    for (const auto& entry : eng::UserDefault::getInstance()->getAllEntries()) {
        keys.push_back(entry.first);
    }
    damaged = harness.hasLogLine("damaged") || !eng::UserDefault::getInstance()->isOpen();
    return keys;
}

TEST(Program, StopSignalEndsAHeadlessRunAfterItsFrameWithTheStoreClosed) {
    for (int signal : {SIGTERM, SIGINT}) {
        eng::TemporaryDirectory data("gemwall-signal");
        // A first, timed run leaves the title screen's entries in the store.
        Program first({"--headless", "--seconds", "4", "--data-dir", data.path()});
        ASSERT_TRUE(first.started());
        ASSERT_EQ(first.finish(), 0) << first.log();
        bool damaged = false;
        const std::vector<std::string> before = storedKeys(data.path(), damaged);
        ASSERT_FALSE(before.empty());

        Program program({"--headless", "--data-dir", data.path()});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.waitForLine("Application: running headless")) << program.log();
        kill(program.pid(), signal);
        const int status = program.finish();
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << "\n" << program.log();
        EXPECT_EQ(WEXITSTATUS(status), 0) << program.log();
        EXPECT_NE(program.log().find("Application: signal " + std::to_string(signal) +
                                     ": stopped after frame"),
                  std::string::npos)
            << program.log();
        // Closed: the write-ahead log was folded into the file and removed.
        EXPECT_FALSE(std::filesystem::exists(data / "UserDefault.sqlite-wal"));
        const std::vector<std::string> after = storedKeys(data.path(), damaged);
        EXPECT_FALSE(damaged);
        for (const std::string& key : before) {
            EXPECT_NE(std::find(after.begin(), after.end(), key), after.end()) << key;
        }
    }
}

TEST(Program, DataFolderThatCannotBeMadeIsAnErrorInEveryMode) {
    eng::TemporaryDirectory scratch("gemwall-datadir");
    const std::string blocker = scratch / "file";
    std::ofstream(blocker) << "not a folder";
    const std::string board = scratch / "board.txt";
    std::ofstream(board) << "B G Y B G Y\nG Y B G Y B\nY B G Y B G\nB G Y B G Y\n"
                            "G Y B G Y B\nY B G O B G\nR R O R G Y\n";
    const std::string dataDir = blocker + "/data";
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--headless", "--seconds", "0"},
          std::vector<std::string>{"--dump-store"},
          std::vector<std::string>{"--board-probe", board}}) {
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"--data-dir", dataDir});
        Program program(args);
        ASSERT_TRUE(program.started());
        const int status = program.finish();
        ASSERT_TRUE(WIFEXITED(status)) << mode[0];
        EXPECT_EQ(WEXITSTATUS(status), 1) << mode[0] << "\n" << program.log();
        EXPECT_NE(program.log().find("gemwall: cannot create the data folder " + dataDir),
                  std::string::npos)
            << mode[0] << "\n"
            << program.log();
    }
}

// What gemwall prints on standard output for args (its log is dropped).
std::string standardOutput(const std::string& args) {
    FILE* pipe = popen((kProgram + " " + args + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    pclose(pipe);
    return out;
}

TEST(Program, ASeededBattleIsPlayedAgainAlike) {
    // The clock seeds the generator otherwise, so two runs deal different boards.
    std::vector<std::string> battles;
    for (const char* seed : {"3", "41"}) {
        eng::TemporaryDirectory first("gemwall-seed"), second("gemwall-seed");
        const std::string args =
            std::string("--stage 2 --autoplay --headless --seconds 600 --seed ") + seed +
            " --data-dir ";
        const std::string one = standardOutput(args + first.path());
        ASSERT_EQ(one.rfind("battle: stage 2, result ", 0), 0u) << one;
        EXPECT_EQ(standardOutput(args + second.path()), one) << "seed " << seed;
        battles.push_back(one);
    }
    // These two seeds deal boards that play differently: the seed, not the clock, decides.
    EXPECT_NE(battles[0], battles[1]);
}

TEST(Program, FourOwnedFairiesReleaseAllFourColoursByThemselves) {
    eng::TemporaryDirectory data("gemwall-lineup");
    {
        eng::testsupport::GameHarness harness;
        eng::FileUtils::getInstance()->setWritablePath(data.path());
        const int fairies[4] = {100001, 100006, 100011, 100016};
        for (int slot = 1; slot <= 4; ++slot) {
            UserDataManager::setUserFairyId(slot, fairies[slot - 1]);
            UserDataManager::setUserHadFairy(fairies[slot - 1], true);
            UserDataManager::setUserFairyLevel(fairies[slot - 1], 3);
        }
    }
    const std::string out = standardOutput(
        "--stage 20 --autoplay --auto-skills --headless --seconds 600 --seed 3 --data-dir " +
        data.path());
    const size_t at = out.find("\nskills: blue ");
    ASSERT_NE(at, std::string::npos) << out;
    int blue = 0, green = 0, yellow = 0, red = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "\nskills: blue %d, green %d, yellow %d, red %d", &blue,
                          &green, &yellow, &red),
              4)
        << out;
    EXPECT_GT(blue, 0) << out;
    EXPECT_GT(green, 0) << out;
    EXPECT_GT(yellow, 0) << out;
    EXPECT_GT(red, 0) << out;
}

}  // namespace
