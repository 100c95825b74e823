// The battle probe's skill lines: a script that releases skills prints the same twice, an arena
// fight prints its opponent and its board's pace, and bad skill and arena lines are refused.
#include "ArenaFixture.h"
#include "SkillFixture.h"
#include "game/battle/BattleProbe.h"
#include "tests/support/CaseName.h"

#include <sstream>

namespace {

// What one probe run left behind: status 0 for a script that ran and 2 for one that was refused,
// with the two output streams as text.
struct ProbeRun {
    int status = 0;
    std::string out;
    std::string err;
};

// arenaTables: the fairy level table of the arena tests instead of the shipped one.
ProbeRun runProbe(const std::string& script, bool arenaTables = false) {
    eng::testsupport::GameHarness harness;
    eng::TemporaryDirectory tables("gemwall-probe");
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->addSearchPath(GEMWALL_TEST_ASSETS);
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
    files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui/GameWorld");
    // Done before the data pool is loaded and the script runs, so the probe works with the
    // replaced levels from its start.
    if (arenaTables) useArenaFairyLevels(tables);
    harness.setClock(1700000000);
    const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy>" +
                            MonsterFixture::monsterRecords() + oneMonster() + "</basedata>";
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
    std::ostringstream out, err;
    ProbeRun run;
    // The file name is just a label for error messages, which begin like "skills.txt:1:"; the
    // script itself comes from the string.
    run.status = BattleProbe::runText(script, "skills.txt", out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace

// Fairies 6, 5 and 16 fill slots 2, 1 and 4, and slot 3 stays empty. After "seal B" the locked
// list therefore reads true, false, true, false: slot 1 by the seal and slot 3 for want of a
// fairy. The single energy prop is used up, which gives "left" 0.
TEST(SkillProbe, ReleasesPrintTheirLinesAndTheSameTwice) {
    const std::string script =
        "stage 1\nseed 3\nfairy 6 2\nfairy 5 1\nfairy 16 1\nprops 1 0 0\n"
        "wait 4\nskill 6\nskill 5\nskill 16\nprop energy\nseal B\npress B\nwait 2\n";
    const ProbeRun first = runProbe(script);
    ASSERT_EQ(first.status, 0) << first.err;
    for (const char* line :
         {"\"event\":\"release\",\"skill\":6,\"result\":\"released\"", "\"event\":\"pause\"",
          "\"event\":\"skill\",\"skill\":6", "\"name\":\"drainActive\",\"value\":true",
          "\"name\":\"drainActive\",\"value\":false", "\"event\":\"skill\",\"skill\":5",
          "\"name\":\"redBoost\",\"value\":true",
          "\"event\":\"prop\",\"prop\":\"energy\",\"left\":0", "\"command\":\"seal B\"",
          "\"locked\":[true,false,true,false]", "\"hud\":{\"gold\":"}) {
        // Each search starts at the beginning of the output, so this proves that the lines are
        // present but not their order.
        EXPECT_NE(first.out.find(line), std::string::npos) << line;
    }
    const ProbeRun second = runProbe(script);
    EXPECT_EQ(first.out, second.out);
}

struct BadLine {
    const char* line;
    const char* reason;
};

void PrintTo(const BadLine& c, std::ostream* out) {
    *out << c.line;
}

class SkillProbeErrors : public ::testing::TestWithParam<BadLine> {};

// The bad line follows two valid ones, yet the output must be empty: a script is refused before
// any of it prints an event. Since the line-up holds only fairy 6, "skill 5" is a known fairy in
// the wrong place and not an unknown one.
TEST_P(SkillProbeErrors, AreRefusedWithStatusTwo) {
    const ProbeRun run = runProbe(std::string("stage 1\nfairy 6 1\n") + GetParam().line + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

INSTANTIATE_TEST_SUITE_P(SkillProbe, SkillProbeErrors,
                         ::testing::Values(BadLine{"fairy 17 1", "unknown fairy 17"},
                                           BadLine{"power X 10", "'power' takes a colour"},
                                           BadLine{"skill 5", "skill 5 is not in the line-up"},
                                           BadLine{"prop coffee", "'prop' takes energy"},
                                           BadLine{"autorelease maybe",
                                                   "'autorelease' takes on or off"}),
                         eng::testsupport::CaseName());

TEST(SkillProbe, ArenaFightPrintsTheOpponentAndTheSameTwice) {
    const std::string script = "arena 10 1 2 3 4\nseed 4\nwait 3\nautoplay 20\nwait 1\n";
    const ProbeRun first = runProbe(script);
    ASSERT_EQ(first.status, 0) << first.err;
    // The opponent's fairies charge only when its record was found under "challengeRank".
    for (const char* line : {"\"event\":\"opponentHp\"", "\"event\":\"opponentCharge\""}) {
        EXPECT_NE(first.out.find(line), std::string::npos) << line;
    }
    // Compares the complete output, so any difference in the opponent's moves or in the automatic
    // play shows up, not just in the lines searched for above.
    const ProbeRun second = runProbe(script);
    EXPECT_EQ(first.out, second.out);
}

TEST(SkillProbe, ArenaSlowsPrintTheOpponentBoardsIntervalAndItsReturn) {
    // Against a level-37 opponent (a move every 2 s): green 1 slows it x1.5 for 4 s, then
    // blue 2 x1.3 for 3 s; the fight begins after the 1.5 s versus screen.
    const std::string script =
        "arena 37 0 0 0 0\nfairy 2 1\nfairy 5 1\nreveal off\nseed 2\n"
        "wait 2\nskill 2\nwait 5\nskill 5\nwait 4\n";
    const ProbeRun first = runProbe(script, true);
    ASSERT_EQ(first.status, 0) << first.err;
    size_t at = 0;
    for (const char* seconds : {"2.000", "3.000", "2.000", "2.600", "2.000"}) {
        const std::string line =
            std::string("\"event\":\"opponentInterval\",\"seconds\":") + seconds + "}";
        // Continues from the last hit, which makes the order count. Stepping one character past it
        // matters as well: the base interval occurs three times, and a search from the same place
        // would find the same line again.
        at = first.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order";
        ++at;
    }
    EXPECT_EQ(first.out.find("\"event\":\"opponentInterval\"", at), std::string::npos)
        << "no other change";
    const ProbeRun second = runProbe(script, true);
    EXPECT_EQ(first.out, second.out);
}

// Unlike BadLine this holds a whole script, because the arena line has to come first or clash with
// a stage line.
struct BadScript {
    const char* script;
    const char* reason;
};

void PrintTo(const BadScript& c, std::ostream* out) {
    *out << c.script;
}

class SkillProbeArenaErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(SkillProbeArenaErrors, AreRefusedWithStatusTwo) {
    const ProbeRun run = runProbe(GetParam().script);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

// Levels 0 and 51 are both refused. Fairy 5 is a known fairy but belongs to slot 1, as (5 - 1) % 4
// is 0, so it cannot stand fourth. The last two cases mix arena and stage in both orders, and the
// reason names the later command first.
INSTANTIATE_TEST_SUITE_P(
    SkillProbe, SkillProbeArenaErrors,
    ::testing::Values(BadScript{"arena 0 1 2 3 4\nwait 1\n", "skills.txt:1: arena level 0"},
                      BadScript{"arena 51 1 2 3 4\nwait 1\n", "arena level 51 is outside"},
                      BadScript{"arena 10 17 2 3 4\nwait 1\n", "unknown fairy 17"},
                      BadScript{"arena 10 1 2 3 5\nwait 1\n", "fairy 5 is not of slot 4"},
                      BadScript{"arena 10 1 2 3\nwait 1\n", "'arena' takes a level"},
                      BadScript{"stage 1\narena 10 1 2 3 4\n", "skills.txt:2: 'arena' and 'stage'"},
                      BadScript{"arena 10 1 2 3 4\nstage 1\n", "'stage' and 'arena' are both"}),
    eng::testsupport::CaseName());
