// The battle probe's lines about the end of a battle, its screens and their buttons.
#include "BattleFixture.h"

#include "game/battle/BattleProbe.h"
#include "tests/support/CaseName.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// The probe over the small tables: one wave of one monster on stage 1 and on stage 0.
struct EndProbe {
    eng::testsupport::GameHarness harness;

    EndProbe() {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        // The assets root and its subfolders are all search paths, so a file can be found by its
        // path from the root or by its bare name.
        files->addSearchPath(GEMWALL_TEST_ASSETS);
        for (const char* folder : {"gameData", "ui", "ui/GameOver", "ui/GamePause", "ui/GameHelp",
                                   "ui/HintWindow", "ui/GameWorld", "animation/gameRelive"}) {
            files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/" + folder);
        }
        // A fixed clock keeps anything derived from the time equal from run to run.
        harness.setClock(1700000000);
        const std::string xml =
            "<basedata><copy><item id=\"1\" map_id=\"1\" cycle=\"0\"/>"
            "<item id=\"0\" map_id=\"0\" cycle=\"0\" infinite=\"1\"/></copy>" +
            MonsterFixture::monsterRecords() + waveTables({"1:0:0:1"}) + "</basedata>";
        // gtest's ASSERT macros return from the function and so cannot be used in a constructor; a
        // failed load is recorded here and the test carries on.
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
    }
    // The lines of script that hold none of the fight's own events.
    std::vector<std::string> run(const std::string& script, int* status = nullptr) {
        // Each script starts from an empty store, so only its own set lines decide the starting
        // values. The instance goes first, so that it does not hold the database while the files
        // are removed. The -wal and -shm files are SQLite's companions and must go too, or old
        // rows could come back. Removing a file that does not exist is no error.
        eng::UserDefault::destroyInstance();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(eng::FileUtils::getInstance()->getWritablePath() +
                                    "UserDefault.sqlite" + suffix);
        }
        std::ostringstream out;
        std::ostringstream err;
        // The name given here is the prefix of the error messages, as in "probe.txt:2: ...".
        const int code = BattleProbe::runText(script, "probe.txt", out, err);
        if (status != nullptr) *status = code;
        lastError = err.str();
        all = out.str();
        std::vector<std::string> lines;
        std::istringstream in(all);
        std::string line;
        // The quotes belong to each entry, so only a whole event name matches. "end" is not in the
        // list: a test that needs it, or the fight's calls, reads all instead.
        static const char* const kEndEvents[] = {
            "\"layer\"", "\"reward\"", "\"store\"", "\"bonus\"",  "\"relive\"", "\"help\"",
            "\"scene\"", "\"button\"", "\"toast\"", "\"prompt\"", "\"pause\"",  "\"resume\""};
        while (std::getline(in, line)) {
            // Drops the first field together with the opening brace. That is why expected lines
            // start at "event" and end in a brace that is never opened.
            const size_t comma = line.find(',');
            const std::string rest = comma == std::string::npos ? line : line.substr(comma + 1);
            for (const char* event : kEndEvents) {
                // With position 0, rfind tests only the start of the text, so an event name
                // further along the line does not count.
                if (rest.rfind(std::string("\"event\":") + event, 0) == 0) {
                    lines.push_back(rest);
                    break;
                }
            }
        }
        return lines;
    }
    // Matches part of a line. A text that ends in a number needs the closing brace to pin it:
    // "value":2} does not match a value of 20, while "value":2 would.
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Both fields hold the latest run only; the next run overwrites them.
    std::string lastError;
    std::string all;
};

TEST(BattleProbeEnd, AFreeRevivalPlaysAndTheFightGoesOn) {
    EndProbe probe;
    // There is no wait before the defeat, so ReadyGo is still up and its closing line arrives in
    // the middle of the revival. The whole list is compared, so an extra, missing or reordered
    // line fails the test.
    const auto lines = probe.run(
        "stage 1\nset userFreeReliveNum int 1\nend lose\nbutton sharedOrRelive\nwait 4\n"
        "autoplay 5\n");
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "\"event\":\"layer\",\"name\":\"ReadyGo\",\"shown\":true}",
            "\"event\":\"layer\",\"name\":\"LoseLayer\",\"shown\":true,\"revive\":\"free\"}",
            "\"event\":\"button\",\"name\":\"sharedOrRelive\",\"pressed\":true}",
            "\"event\":\"store\",\"key\":\"userFreeReliveNum\",\"value\":0}",
            "\"event\":\"layer\",\"name\":\"LoseLayer\",\"shown\":false}",
            "\"event\":\"layer\",\"name\":\"GameRelive\",\"shown\":true}", "\"event\":\"pause\"}",
            "\"event\":\"layer\",\"name\":\"ReadyGo\",\"shown\":false}",
            "\"event\":\"layer\",\"name\":\"GameRelive\",\"shown\":false}", "\"event\":\"resume\"}",
            "\"event\":\"relive\"}"}));
    // The board plays again after the revival.
    const size_t relive = probe.all.find("\"event\":\"relive\"");
    ASSERT_NE(relive, std::string::npos);
    // The search starts at the revival, so explosions from before the defeat cannot satisfy it.
    EXPECT_NE(probe.all.find("\"call\":\"onGemExplode\"", relive), std::string::npos);
}

TEST(BattleProbeEnd, WithoutAFreeRevivalTenDiamondsArePaid) {
    EndProbe probe;
    // No free revival is set and the store starts empty, so the diamonds pay: 12 - 10 leaves 2.
    const auto lines =
        probe.run("stage 1\nset diamondNumber int 12\nend lose\nbutton sharedOrRelive\nwait 4\n");
    EXPECT_TRUE(EndProbe::has(lines, "\"revive\":\"diamonds\""));
    EXPECT_TRUE(EndProbe::has(lines, "\"key\":\"diamondNumber\",\"value\":2}"));
    EXPECT_TRUE(EndProbe::has(lines, "\"relive\""));
}

TEST(BattleProbeEnd, AVictoryListsItsRewardsAndNextEndsTheRun) {
    EndProbe probe;
    const auto lines = probe.run("stage 1\nwait 2\nend win\nbutton next\nwait 5\n");
    // Calling back() on an empty vector is undefined, so the test stops here when nothing was
    // listed.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(EndProbe::has(lines, "\"name\":\"WinLayer\",\"shown\":true,\"stars\":3"));
    // Stage 1 of the game's reward table, first clear before stage 1 had a star.
    EXPECT_TRUE(EndProbe::has(lines, "\"event\":\"reward\",\"type\":1,\"amount\":1000}"));
    EXPECT_TRUE(
        EndProbe::has(lines, "\"event\":\"bonus\",\"code\":\"208\",\"amount\":1000,\"price\":1}"));
    // The value stored for the stage is the 3 stars that WinLayer showed.
    EXPECT_TRUE(EndProbe::has(lines, "\"key\":\"userCopy1\",\"value\":3}"));
    EXPECT_EQ(lines.back(), "\"event\":\"scene\",\"to\":\"MainScene\",\"mode\":2,\"value\":0}");
}

TEST(BattleProbeEnd, TheSameEndScriptPrintsTheSameLines) {
    EndProbe probe;
    const char* script = "stage 1\nseed 4\nwait 3\nautoplay 4\nend lose\nbutton again\n";
    probe.run(script);
    // A copy is needed because the second run replaces all.
    const std::string first = probe.all;
    probe.run(script);
    EXPECT_EQ(probe.all, first);
    // Two runs that both stopped early would also be equal; this shows that the script got as far
    // as leaving the battle.
    EXPECT_NE(first.find("\"to\":\"MainScene\",\"mode\":2"), std::string::npos);
}

TEST(BattleProbeEnd, TheSkillBarOpensThePauseMenuAndTheHelpPages) {
    EndProbe probe;
    const auto lines = probe.run(
        "stage 1\nwait 2\nbutton pause\nbutton continue\nwait 1\nbutton gameHelp\nbutton next\n"
        "button close\n");
    EXPECT_TRUE(EndProbe::has(lines, "\"name\":\"GamePause\",\"shown\":true"));
    EXPECT_TRUE(EndProbe::has(lines, "\"name\":\"GamePause\",\"shown\":false"));
    EXPECT_TRUE(EndProbe::has(lines, "\"name\":\"GameHelp\",\"shown\":true"));
    EXPECT_TRUE(EndProbe::has(lines, "\"event\":\"help\",\"page\":1}"));
    EXPECT_TRUE(EndProbe::has(lines, "\"event\":\"help\",\"page\":2}"));
    // The pause menu is long closed by now, so the last resume comes from closing the help pages.
    EXPECT_EQ(lines.back(), "\"event\":\"resume\"}");
}

TEST(BattleProbeEnd, TheEndlessModeClosesWithItsScreen) {
    EndProbe probe;
    // The mode line takes the place of the stage line. Defeat here shows OnOver instead of
    // LoseLayer, and its button is sure.
    const auto lines = probe.run("mode endless\nwait 2\nend lose\nbutton sure\n");
    EXPECT_TRUE(
        EndProbe::has(lines, "\"name\":\"OnOver\",\"shown\":true,\"kind\":1,\"won\":false}"));
    EXPECT_EQ(lines.back(), "\"event\":\"scene\",\"to\":\"MainScene\",\"mode\":1,\"value\":0}");
}

TEST(BattleProbeEnd, TheExtraDiamondOfflineIsAToastAndOnlineAnAdvertisement) {
    EndProbe probe;
    auto lines =
        probe.run("stage 1\nswitch ads on\nswitch online off\nend win\nbutton sharedOrRelive\n");
    EXPECT_TRUE(EndProbe::has(lines, "\"event\":\"toast\",\"text\":10035"));
    // This run empties the store again, so stage 1 counts as a first clear once more. The button
    // is pressed a second time after the callback: 5 + 1 = 6 must appear and 7 must not.
    lines = probe.run(
        "stage 1\nswitch ads on\nswitch online on\nend win\nbutton sharedOrRelive\ncallback 2 1\n"
        "button sharedOrRelive\nwait 1\n");
    EXPECT_TRUE(EndProbe::has(lines, "\"name\":\"RewardView\",\"shown\":true"));
    // Five for the first clear of stage 1, and the extra one once.
    EXPECT_TRUE(EndProbe::has(lines, "\"key\":\"diamondNumber\",\"value\":6}"));
    EXPECT_FALSE(EndProbe::has(lines, "\"key\":\"diamondNumber\",\"value\":7}"));
}

// The number after `key` in the last line of text that holds `key`, or -1.
int lastNumberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.rfind(key);
    // atoi stops at the first character that is not a digit, so "value":6} gives 6. A key followed
    // by no number gives 0, which differs from the -1 of a missing key.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

TEST(BattleProbeEnd, TheBossChallengeCountsARevivedBattlesScoreOnce) {
    EndProbe probe;
    // One battle with two defeats: the free revival joins them, and the board is played before
    // each so that both add to the score.
    probe.run(
        "mode boss\nset challengeBossId int 1\nset userFreeReliveNum int 1\nwait 2\n"
        "autoplay 6\nend lose\nbutton sharedOrRelive\nwait 4\nautoplay 6\nend lose\n");
    const std::string& out = probe.all;
    const size_t first = out.find("\"event\":\"end\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(out.find("\"event\":\"end\"", first + 1), std::string::npos);
    const int finalScore = lastNumberAfter(out, "\"result\":\"lose\",\"stars\":0,\"score\":");
    // The cut ends 80 characters after the start of the first end event, so the last score inside
    // it is the first defeat's. The names and values up to that score take 48 characters when they
    // are adjacent, which leaves room for the digits. A longer event line would need a larger cut.
    EXPECT_GT(finalScore, lastNumberAfter(out.substr(0, first + 80), "\"score\":"));
    // The total is the battle's final score, not the sum of both defeats.
    EXPECT_EQ(lastNumberAfter(out, "\"key\":\"userChallengeBossScore\",\"value\":"), finalScore);
}

// One faulty script and the exact message it must give, without the final newline.
struct BadEndScript {
    const char* name;
    const char* text;
    const char* error;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadEndScript;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BadEndScript& c, std::ostream* out) {
    *out << c.name;
}

class BattleProbeEndErrors : public ::testing::TestWithParam<BadEndScript> {};

TEST_P(BattleProbeEndErrors, NameTheLineAndExitWithTwo) {
    const BadEndScript& c = GetParam();
    EndProbe probe;
    int status = 0;
    probe.run(c.text, &status);
    EXPECT_EQ(status, 2) << c.name;
    // Most cases have a valid first line, yet nothing may be printed: a script with an error
    // anywhere produces no output at all.
    EXPECT_TRUE(probe.all.empty()) << c.name;
    // Full equality also means that a single error is reported.
    EXPECT_EQ(probe.lastError, std::string(c.error) + "\n") << c.name;
}

// The number in each message is the script line counted from 1. The case names contain spaces,
// which gtest does not accept in test names, so CaseName supplies the names.
INSTANTIATE_TEST_SUITE_P(
    BattleProbeEnd, BattleProbeEndErrors,
    ::testing::Values(
        BadEndScript{"bad mode", "mode arena\n", "probe.txt:1: 'mode' takes endless or boss"},
        BadEndScript{"stage and mode", "stage 1\nmode boss\n",
                     "probe.txt:2: the stage is given twice"},
        BadEndScript{"bad set type", "stage 1\nset a float 1\n",
                     "probe.txt:2: 'set' takes KEY int|long|bool|double|string VALUE"},
        BadEndScript{"bad set number", "stage 1\nset a int x\n",
                     "probe.txt:2: 'x' is not a whole number"},
        BadEndScript{"bad switch", "stage 1\nswitch sound on\n",
                     "probe.txt:2: 'switch' takes ads|online on|off"},
        BadEndScript{"bad end", "stage 1\nend draw\n", "probe.txt:2: 'end' takes win or lose"},
        BadEndScript{"bad button", "stage 1\nbutton\n",
                     "probe.txt:2: 'button' takes one button name"},
        BadEndScript{"bad callback", "stage 1\ncallback 2\n",
                     "probe.txt:2: 'callback' takes KIND SUCCEED (whole numbers)"}),
    eng::testsupport::CaseName());

}  // namespace
