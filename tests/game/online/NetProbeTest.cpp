/*
 * Runs small command scripts through the network probe and checks its exit code, error text and
 * printed events. The first test feeds it faulty scripts, which must play nothing. The second
 * plays a good script against a local game server and looks for dropped requests, replies, changed
 * keys and notifications in the output.
 */
#include "OnlineFixture.h"

#include "game/online/NetProbe.h"
#include "support/GameServerKit.h"

#include <filesystem>
#include <sstream>

namespace {

class NetProbeTest : public OnlineFixture {};

// Exit code 2 stands for a script that cannot be used. The whole text is checked before anything
// runs: in the last case a valid upload precedes the bad command, and the output is still empty.
TEST_F(NetProbeTest, ABadScriptNamesFileLineAndReasonAndPlaysNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"download\nfly away\n", "probe.txt:2: unknown command 'fly'"},
        {"stage 0 10\n", "probe.txt:1: stage number must be 1..200"},
        {"stage 3 ten\n", "probe.txt:1: score must be a number >= 0"},
        {"# comment\nswitch 4 on\n", "probe.txt:2: switch must be 0..3"},
        {"config maybe\n", "probe.txt:1: usage: config fetched|none"},
        {"upload ; arenaWin\n", "probe.txt:1: usage: arenaWin ENEMY_ID"},
    };
    for (const auto& [text, error] : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(NetProbe::runText(text, "probe.txt", out, err), 2) << text;
        EXPECT_EQ(err.str(), std::string(error) + "\n");
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out, err;
    EXPECT_EQ(NetProbe::run("/nonexistent/probe.txt", out, err), 2);
}

TEST_F(NetProbeTest, PrintsRequestsDropsRepliesAndWhatTheyChanged) {
    // The process number keeps test runs at the same time from sharing one database.
    std::string db = testing::TempDir() + "gw-probe-" + std::to_string(getpid()) + ".db";
    std::filesystem::remove(db);
    gwtest::LocalGameServer server(db, 3);
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_TRUE(RequestServer::setServerUrl(server.url()));
    // Makes the first upload stop at the config gate, which the script opens one command later.
    VersionConfig::getInstance()->setFetched(false);
    std::ostringstream out, err, copy;
    const char* script =
        "device probe-device\n"
        "upload            # not downloaded yet: stopped at the first gate\n"
        "config fetched\n"
        "download\n"
        "switch 3 off\n"
        "stage 1 50\n"
        "switch 3 on\n"
        "stage 1 60 ; endless 20\n"
        "arenaAll\n";
    ASSERT_EQ(NetProbe::runText(script, "p", out, err, &copy), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(copy.str(), out.str());
    // True if one printed line contains the text; a match cannot span two lines.
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "{\"event\":\"dropped\",\"msgid\":4,\"reason\":\"config\"}");
    // The score of 50 is dropped while switch 3 is off. The 60 sent after it is on again is the
    // one seen in the inner data below.
    EXPECT_TRUE(has("{\"event\":\"dropped\",\"msgid\":5,\"reason\":\"switch\"}"));
    EXPECT_TRUE(has("\"androidid\":\"***\""));
    EXPECT_TRUE(has("\"imei\":\"\""));
    EXPECT_TRUE(has(
        "\"inner\":{\"stageId\":\"1\",\"score\":60,\"selfData\":{\"headId\":13,\"name\":\"\"}}"));
    EXPECT_TRUE(has("{\"event\":\"reply\",\"seq\":1,\"ok\":true,\"status\":200,"));
    EXPECT_TRUE(has("\"key\":\"userIsGetData\",\"value\":\"bool\"}"));
    EXPECT_TRUE(has("\"key\":\"pveScoreCommitSucced1\",\"value\":\"bool\"}"));
    EXPECT_TRUE(
        has("{\"event\":\"notify\",\"seq\":5,\"name\":\"NOTIFI_CONNECT_ARENA_ALLRANK_SUCCESS\"}"));
    EXPECT_TRUE(has("{\"event\":\"arenaList\",\"seq\":5,\"entries\":[{\"key\":1,"));
    // The device name from the script must not appear anywhere in the output, only its masked
    // form.
    EXPECT_FALSE(has("probe-device"));
    // SQLite can keep -wal and -shm files beside the database, so they are removed too.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix);
}

}  // namespace
