/*
 * Tests the script runner that drives the real menus frame by frame. Parsing comes first, with the
 * exact error text for each malformed line. The run fixture then parses a script, applies its
 * launch part, opens the title scene, starts the script and steps the engine until the script is
 * finished or has failed. Tests search the collected JSON lines for fragments and check the exit
 * status: 0 for success, 3 for a step that could not be carried out.
 */
#include "tests/game/app/AppFixture.h"

#include "desktop/MenuScript.h"
#include "engine/core/Director.h"
#include "game/app/LoadHelper.h"
#include "game/app/MainScene.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "tests/support/CaseName.h"

#include <sstream>

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    const char* error;  // empty: the script is accepted
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuScriptParse : public ::testing::TestWithParam<ParseCase> {};

// The message is compared in full. An accepted script must also leave the error text empty.
TEST_P(MenuScriptParse, RefusesMalformedLinesNamingFileAndLine) {
    MenuScript script;
    std::string error;
    bool accepted = MenuScript::parse(GetParam().text, "s.txt", script, error);
    EXPECT_EQ(accepted, std::string(GetParam().error).empty()) << error;
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, MenuScriptParse,
    ::testing::Values(
        ParseCase{"every_command",
                  "# comment\n\nclock 1798020000\nclock +60\nclock -5\nset a int 3\n"
                  "set b string two words\nset c bool true\nstore a\nswitch ads on\n"
                  "switch online off\npost AdGoldReward\ntap start\nuntil a/b 5\nuntil c\n"
                  "wait 1.5\ntree\nscreenshot x.png\ndrag pageView -600 0\ndrag a/b 0 40 0.5\n"
                  "switch goldMine off\nswitch challengeBoss on\n",
                  ""},
        ParseCase{"unknown_command", "jump 3\n", "s.txt:1: unknown command 'jump'"},
        ParseCase{"clock_without_number", "\nclock soon\n", "s.txt:2: clock needs a number"},
        ParseCase{"set_bad_type", "set a float 1\n", "s.txt:1: unknown type 'float'"},
        ParseCase{"set_int_not_a_number", "set a int many\n", "s.txt:1: 'many' is no number"},
        ParseCase{"set_bad_bool", "set a bool yes\n", "s.txt:1: a bool is true or false"},
        ParseCase{"set_missing_value", "set a int\n", "s.txt:1: set takes KEY TYPE VALUE"},
        ParseCase{"switch_unknown", "switch music on\n", "s.txt:1: unknown switch 'music'"},
        ParseCase{"switch_bad_state", "switch ads maybe\n", "s.txt:1: switch takes NAME on|off"},
        ParseCase{"tap_without_path", "tap\n", "s.txt:1: tap takes one argument"},
        ParseCase{"until_bad_seconds", "until a -1\n", "s.txt:1: until needs seconds"},
        ParseCase{"wait_without_seconds", "wait\n", "s.txt:1: wait needs seconds"},
        ParseCase{"tree_with_argument", "tree all\n", "s.txt:1: tree takes nothing"},
        ParseCase{"drag_without_delta", "drag a 5\n", "s.txt:1: drag takes PATH DX DY [S]"},
        ParseCase{"drag_delta_not_a_number", "drag a 5 up\n", "s.txt:1: drag takes PATH DX DY [S]"},
        ParseCase{"drag_bad_seconds", "drag a 1 2 -1\n", "s.txt:1: drag needs seconds"}),
    eng::testsupport::CaseName());

// Spaces at both ends of the line are dropped, but those between words stay. Splitting and joining
// the words again would turn "Ann  Lee" into a different name.
TEST(MenuScriptParseRest, KeepsTheValueOfASetWithItsSpaces) {
    MenuScript script;
    std::string error;
    ASSERT_TRUE(MenuScript::parse("  set userName string  Ann  Lee \n", "s", script, error));
    ASSERT_EQ(script.getCommands().size(), 1u);
    EXPECT_EQ(script.getCommands()[0].rest, "Ann  Lee");
    EXPECT_EQ(script.getCommands()[0].text, "set userName string  Ann  Lee");
}

// The title screen of a menu scene, a script driving it frame by frame as the program does.
class MenuScriptRun : public AppFixture {
protected:
    // Plays text to its end (at most maxSec of game time); the script's output lines.
    std::vector<std::string> play(const std::string& text, double maxSec = 1000.0) {
        std::string error;
        EXPECT_TRUE(MenuScript::parse(text, "run.txt", m_script, error)) << error;
        // Has to come before the scene is created, so that the clock and stored values set at the
        // top of a script are in place when the title is built.
        m_script.applyBeforeLaunch(m_out);
        engine().runScene(MainScene::create(layerMode_Start, 0));
        m_script.start(m_out, m_err);
        // A quarter second is exact in binary, so long waits add up without drift: 359 s is 1436
        // steps.
        const float dtSec = 0.25f;
        // The limit is in game time, not real time. A script that neither ends nor fails stops
        // after 1000 / 0.25 = 4000 steps instead of hanging the test.
        for (double t = 0; t < maxSec && !done(); t += dtSec) engine().step(dtSec);
        std::vector<std::string> lines;
        std::istringstream in(m_out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Scripts finish with "store end", and its echoed command is the sign that the last line was
    // reached. A script without it would run on to the time limit unless it fails, since a
    // non-zero status also ends the loop.
    bool done() const {
        return m_script.getExitStatus() != 0 ||
               m_out.str().find("\"command\":\"end\"") != std::string::npos ||
               m_out.str().find(",\"command\":\"store end\"") != std::string::npos;
    }
    // Matches a fragment anywhere in a line, so tests can leave out fields such as the time.
    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    MenuScript m_script;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// The last use is set to the same second as the clock, so no time has passed at launch and the
// energy starts at 15. After the 359 s wait the stored value is 16, and one second later the label
// shows 17/30. The two points come from different places, which is why the script looks both
// before and after the 360 s mark.
TEST_F(MenuScriptRun, DrivesTheTitleIntoTheModeMenuAndWatchesTheEnergy) {
    std::vector<std::string> lines = play(
        "clock 1798020000\n"
        "set lastUsedPowerValue int 15\n"
        "set lastUsedPowerTime long 1798020000\n"
        "tap start\n"
        "until topData/topData/player/power 5\n"
        "wait 359\n"
        "store lastUsedPowerValue\n"
        "wait 1\n"
        "tree\n"
        "store end\n");
    EXPECT_EQ(m_script.getExitStatus(), 0) << m_err.str();
    EXPECT_TRUE(has(lines, "{\"t\":0.000,\"command\":\"clock 1798020000\"}"));
    EXPECT_TRUE(has(lines, "\"command\":\"tap start\",\"x\":480.00,\"y\":130.00}"));
    EXPECT_TRUE(has(lines, "\"event\":\"sound\",\"name\":\"common_popup_window.mp3\""));
    EXPECT_TRUE(has(lines, "\"store\":\"lastUsedPowerValue\",\"text\":\"MTY=\",\"value\":\"16\""))
        << "the bar's point came at 359 s";
    EXPECT_TRUE(has(lines,
                    "\"node\":\"power\",\"path\":\"topData/topData/player/power\",\"kind\":"
                    "\"label\""));
    EXPECT_TRUE(has(lines, "\"text\":\"17/30\"")) << "the store's own point at 360 s";
    EXPECT_TRUE(has(lines, "\"node\":\"actionTime\",\"path\":\"topData/topData/actionTime\""));
    // No value was ever saved under "end", so the closing marker also shows how a missing key is
    // reported: null for both the raw text and the value.
    EXPECT_TRUE(has(lines, "\"store\":\"end\",\"text\":null,\"value\":null}"));
}

TEST_F(MenuScriptRun, ReportsToastsAdvertisementRequestsAndTheStore) {
    // A host that takes advertisement requests and answers later, as the desktop host does.
    HostRegistry::getInstance()->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                                                [](int) { return HostRegistry::Result(); });
    // The same button is tapped twice. Offline it gives toast 10035, and online it requests
    // advertisement kind 1. The method registered above never calls back, so the script posts
    // AdGoldReward itself to deliver the reward, which brings the stored gold to 100 and plays the
    // coin sound.
    std::vector<std::string> lines = play(
        "tap start\n"
        "until list/recharge 5\n"
        "switch ads on\n"
        "switch online off\n"
        "tap recharge\n"
        "wait 0.5\n"
        "switch online on\n"
        "tap recharge\n"
        "wait 0.5\n"
        "post AdGoldReward\n"
        "store goldNumber\n"
        "store end\n");
    EXPECT_EQ(m_script.getExitStatus(), 0) << m_err.str();
    EXPECT_TRUE(has(lines, "\"event\":\"toast\",\"text\":10035,\"value\":0}"));
    EXPECT_TRUE(has(lines, "\"event\":\"ad\",\"kind\":1}"));
    EXPECT_TRUE(has(lines, "\"store\":\"goldNumber\",\"text\":\"MTAw\",\"value\":\"100\"}"));
    EXPECT_TRUE(has(lines, "\"event\":\"sound\",\"name\":\"coin_change.mp3\"}"));
}

TEST_F(MenuScriptRun, DragsTheWorldMapAndReportsRequestsPopupsAndStageButtons) {
    // The game tables and the user's data are loaded before the script runs, because this one goes
    // on from the title to the world map and its stages.
    LoadHelper::loadData(false);
    LoadHelper::loadUserData();
    std::vector<std::string> lines = play(
        "set Guider int 13\n"
        "tap start\n"
        "until custom 5\n"
        "tap custom\n"
        "until stage1 5\n"
        "wait 1\n"
        "tree\n"
        "drag pageView -600 0\n"
        "wait 1\n"
        "tree\n"
        "tap stage21\n"
        "wait 1\n"
        "switch goldMine off\n"
        "store end\n");
    EXPECT_EQ(m_script.getExitStatus(), 0) << m_err.str();
    EXPECT_TRUE(has(lines, "\"event\":\"request\",\"name\":\"commitUserData\"}"));
    EXPECT_TRUE(has(lines, "\"path\":\"pageView\",\"kind\":\"pageView\""));
    EXPECT_TRUE(has(lines, "\"page\":0}"));
    // The drag starts at (480, 320), the middle of the 960 x 640 screen, and moves 600 to the
    // left. The page index in the tree output goes from 0 before it to 1 after it.
    EXPECT_TRUE(has(lines, "\"command\":\"drag pageView -600 0\",\"x\":480.00,\"y\":320.00}"));
    EXPECT_TRUE(has(lines, "\"page\":1}")) << "the drag turned the page";
    EXPECT_TRUE(has(lines, "\"node\":\"stage1\",\"path\":\"pageView/stage1\""));
    EXPECT_TRUE(has(lines, "\"stage\":1,\"locked\":false,\"stars\":0}"));
    EXPECT_TRUE(has(lines, "\"stage\":21,\"locked\":true,\"stars\":0}"));
    // Stage 21 is locked, so its tap is carried out without an error but must open nothing.
    EXPECT_FALSE(has(lines, "\"event\":\"layer\"")) << "a locked stage opens no line-up";
    EXPECT_TRUE(m_err.str().empty()) << m_err.str();
    EXPECT_FALSE(VersionConfig::getInstance()->isOpenGoldMine());
}

TEST_F(MenuScriptRun, ATapOnANodeThatIsNotThereEndsWithStatus3) {
    std::vector<std::string> lines = play("tap start\nuntil topData\ntap nowhere\nstore end\n");
    EXPECT_EQ(m_script.getExitStatus(), 3);
    EXPECT_EQ(m_err.str(), "run.txt:3: no node 'nowhere' to tap\n");
    EXPECT_FALSE(has(lines, "store end")) << "nothing after the failed line runs";
}

// The node never appears, so the 2 s limit runs out and the message repeats it with three
// decimals. The returned lines are not needed here, since the status and the error text carry the
// result.
TEST_F(MenuScriptRun, AnUntilThatTimesOutEndsWithStatus3) {
    play("until nowhere 2\nstore end\n");
    EXPECT_EQ(m_script.getExitStatus(), 3);
    EXPECT_EQ(m_err.str(), "run.txt:1: no node 'nowhere' after 2.000 s\n");
}

}  // namespace
