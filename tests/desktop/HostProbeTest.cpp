/*
 * Tests the probe that plays a script of host commands and reports what happens as JSON lines.
 * Parsing is checked on its own with malformed and valid text, then whole scripts run through
 * runHostProbe against a real DesktopHost. The fixture's run method writes the script, captures
 * both streams, strips the times and resets the game world before handing the lines back. The
 * parser sees the whole file before anything runs, so one bad line means no output at all.
 */
#include "desktop/DesktopHost.h"
#include "desktop/HostProbe.h"
#include "engine/assets/FileUtils.h"
#include "game/host/HostRegistry.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// The error is a fragment to look for, not the whole message.
struct BadScript {
    const char* text;
    const char* error;
};

void PrintTo(const BadScript& c, std::ostream* out) {
    *out << c.text;
}

class HostProbeParse : public ::testing::TestWithParam<BadScript> {};

// A comment and a valid command come first, so the bad line is number 3. This proves that comment
// lines are counted in the reported position.
TEST_P(HostProbeParse, RefusesAMalformedLineNamingFileAndLine) {
    const BadScript& c = GetParam();
    std::vector<HostProbe::Command> commands;
    std::string error;
    EXPECT_FALSE(
        HostProbe::parse(std::string("# a script\nwait 1\n") + c.text, "s.txt", commands, error));
    EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

// The integer rows fail for different reasons: 1.5 is no integer, while 99999999999 is one but
// does not fit a 32-bit int, whose maximum is 2147483647. The call rows show that arguments depend
// on the operation: getGoogleAds needs a kind and getImei refuses one.
INSTANTIATE_TEST_SUITE_P(
    Desktop, HostProbeParse,
    ::testing::Values(
        BadScript{"jump 3", "unknown command 'jump'"},
        BadScript{"switch online maybe", "switch takes"}, BadScript{"switch ads", "switch takes"},
        BadScript{"set k float 1", "set takes"}, BadScript{"set k int 1.5", "no integer"},
        BadScript{"set k int 99999999999", "no int"}, BadScript{"set k bool yes", "true or false"},
        BadScript{"prompt 2 5 10021 0", "kind 2 is not one of"},
        BadScript{"prompt 1 5 10021", "prompt takes"}, BadScript{"button", "button takes"},
        BadScript{"callback 4", "callback takes"},
        BadScript{"call launchRocket", "unknown operation"},
        BadScript{"call getGoogleAds", "takes a KIND"},
        BadScript{"call getImei 3", "takes no argument"},
        BadScript{"input nick Bob", "input takes"}, BadScript{"gray", "gray takes"},
        BadScript{"alert no bar here", "TITLE|MESSAGE"}, BadScript{"wait -1", "wait takes"},
        BadScript{"wait soon", "wait takes"}),
    eng::testsupport::CaseName());

TEST(HostProbeParse, ReadsEveryCommand) {
    std::vector<HostProbe::Command> commands;
    std::string error;
    ASSERT_TRUE(
        HostProbe::parse("switch online probe\r\nset userName string Ann Lee\n\n"
                         "input name Bob Smith\nalert Gift|no code here\nwait 0.5\n",
                         "s.txt", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[1].rest, "Ann Lee");
    EXPECT_EQ(commands[2].rest, "Bob Smith");
    EXPECT_EQ(commands[3].rest, "Gift|no code here");
    EXPECT_DOUBLE_EQ(commands[4].seconds, 0.5);
    EXPECT_EQ(commands[4].line, 6);
}

class HostProbeRunTest : public ::testing::Test {
protected:
    // The real assets are needed because scripts open prompts and ask for image frames by name.
    void SetUp() override { eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS); }

    // The probe's lines with the game time left out.
    std::vector<std::string> run(const std::string& script, int& status) {
        const std::string file = engine.getWritableDir() + "script.txt";
        std::ofstream(file) << script;
        DesktopHost::Settings settings = DesktopHost::defaultSettings();
        // Keeps a generated id inside the harness folder, so the user's own file stays untouched
        // and a later run in the same test finds the same id.
        settings.keptIdFile = engine.getWritableDir() + "host-id";
        DesktopHost host(settings);
        std::ostringstream out, err;
        status = runHostProbe(file, host, false, 960, 640, "", out, err);
        // Kept in the fixture so that a failing status check can print the probe's own message.
        errors = err.str();
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        // Removes the time field with its comma, for example "t":1.5, from each line, so expected
        // lines do not depend on how long the steps took.
        const std::regex time("\"t\":[0-9.]+,");
        for (std::string line; std::getline(text, line);) {
            lines.push_back(std::regex_replace(line, time, ""));
        }
        // The probe's host is gone: nothing it registered may be called after this.
        GameWorld::reset();
        return lines;
    }

    eng::testsupport::GameHarness engine;
    std::string errors;
};

// With ads on, the prompt asked for with 5 and picture 10021 is reported with price 0 and picture
// 10020. Confirming asks for the network, then requests advertisement kind 4, which completes
// during the wait and posts the reward. The callback sent by hand afterwards finds no open request
// and is ignored. The second confirm is offline, so it gives toast 10035 and no request.
TEST_F(HostProbeRunTest, ASkipForAnAdvertisementIsRewardedOnce) {
    // Starts at a value the probe is not expected to return, so a run that never set it cannot
    // pass for success.
    int status = -1;
    std::vector<std::string> lines =
        run("switch ads on\nswitch online on\nprompt 1 5 10021 0\nbutton confirm\nwait 6\n"
            "callback 4 1\nswitch online off\nprompt 1 5 10021 0\nbutton confirm\n",
            status);
    EXPECT_EQ(status, 0) << errors;
    const std::string main = "com/Lowmark/Moonbrook/MainActivity/isNetworkConnected";
    const std::vector<std::string> expected = {
        R"({"event":"prompt","kind":1,"price":0,"picture":10020})",
        R"({"event":"button","name":"confirm","pressed":true})",
        R"({"host":"getIsConnectNet","method":")" + main + R"(","found":true,"result":true})",
        R"({"host":"getGoogleAds","method":"com/Lowmark/Moonbrook/AppActivity/isAddGoogleAds","found":true,"args":[4]})",
        R"({"event":"closed","kind":1})",
        R"({"callback":"GoogleAdsCallback","rewardType":4,"succeed":1,"posted":"AdCountDownDark"})",
        R"({"event":"posted","name":"AdCountDownDark"})",
        R"({"callback":"GoogleAdsCallback","rewardType":4,"succeed":1,"ignored":"not requested"})",
        R"({"event":"prompt","kind":1,"price":0,"picture":10020})",
        R"({"event":"button","name":"confirm","pressed":true})",
        R"({"host":"getIsConnectNet","method":")" + main + R"(","found":true,"result":false})",
        R"({"event":"closed","kind":1})",
        R"({"event":"toast","text":10035,"value":0})"};
    EXPECT_EQ(lines, expected);
}

// The advertisement is closed after 2 s. The further 6 s would be enough for a full one to
// complete, as in the test before, so ending on the failure callback and its toast shows that no
// late reward follows.
TEST_F(HostProbeRunTest, ClosingTheAdvertisementEarlyRewardsNothing) {
    int status = -1;
    std::vector<std::string> lines =
        run("switch online on\ncall getGoogleAds 1\nwait 2\nbutton close\nwait 6\n", status);
    EXPECT_EQ(status, 0) << errors;
    const std::vector<std::string> tail(lines.end() - 2, lines.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{
                  R"({"callback":"GoogleAdsCallback","rewardType":1,"succeed":0,"toast":10041})",
                  R"({"event":"toast","text":10041,"value":0})"}));
}

// Confirming the first prompt takes its price of 5 from the stored 7, which leaves the 2 expected
// below. Confirming kind 8 opens shop page 2. An unknown frame or button is reported in the output
// and does not change the exit status.
TEST_F(HostProbeRunTest, PaymentsNamesGreyCopiesAndAlertsAreReported) {
    int status = -1;
    std::vector<std::string> lines =
        run("set diamondNumber int 7\nprompt 3 5 10021 0\nbutton confirm\n"
            "prompt 8 0 10009 0\ngray HintWindow/Resources/PromptText_10009.png\ngray nothing.png\n"
            "button confirm\ninput name Zed\ninput gift ABC\nalert Gift|Code used\ncall getImsi\n"
            "button nowhere\n",
            status);
    EXPECT_EQ(status, 0) << errors;
    // Compares complete lines, so every field of the expected text has to match.
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(R"({"event":"store","key":"diamondNumber","value":"7"})"));
    EXPECT_TRUE(has(R"({"event":"store","key":"diamondNumber","value":"2"})"));
    EXPECT_TRUE(has(R"({"event":"posted","name":"AdGoldReward"})"));
    EXPECT_TRUE(has(
        R"({"event":"gray","frame":"HintWindow/Resources/PromptText_10009.png","width":500,"height":120})"));
    EXPECT_TRUE(has(R"({"event":"gray","frame":"nothing.png","missing":true})"));
    EXPECT_TRUE(has(R"({"event":"shop","page":2})"));
    EXPECT_TRUE(has(R"({"event":"store","key":"userName","value":"Zed"})"));
    EXPECT_TRUE(has(R"({"host":"alert","title":"Gift","message":"Code used"})"));
    EXPECT_TRUE(has(
        R"({"host":"getImsi","method":"com/Lowmark/Moonbrook/MainActivity/getImsi","found":true,"digest":""})"));
    EXPECT_TRUE(has(R"({"event":"button","name":"nowhere","pressed":false})"));
    // The gift box stores nothing.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("ABC"), std::string::npos) << line;
    }
}

// Whether the id comes from the machine or from the kept file, both runs must see the same one. A
// digest that changed between runs would make recorded output useless for comparison.
TEST_F(HostProbeRunTest, TwoRunsGiveTheSameDeviceDigests) {
    const std::string script = "call getUserUUID\ncall getModel\ncall getModelVersion\n";
    int status = -1;
    std::vector<std::string> first = run(script, status);
    std::vector<std::string> second = run(script, status);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first[0].find("\"digest\":\""), std::string::npos);
    EXPECT_EQ(first[0].find("\"result\""), std::string::npos) << "the id itself is never shown";
}

TEST_F(HostProbeRunTest, AnUnreadableOrBadFileRunsNothing) {
    DesktopHost host(DesktopHost::defaultSettings());
    std::ostringstream out, err;
    EXPECT_EQ(runHostProbe("/no/such/script.txt", host, false, 960, 640, "", out, err), 2);
    EXPECT_EQ(err.str(), "/no/such/script.txt:0: cannot be read\n");
    int status = -1;
    std::vector<std::string> lines = run("call getImei\nbogus\n", status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(lines.empty());
    EXPECT_NE(errors.find("script.txt:2: unknown command 'bogus'"), std::string::npos) << errors;
}

}  // namespace
