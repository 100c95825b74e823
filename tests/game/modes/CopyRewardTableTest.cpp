/*
 * Tests the path from copyReward.json to the rewards shown for a stage. CopyRewardTable::read
 * turns the file into rows, find and rewardFairies look things up in them, and rewardList reduces
 * one row to what can still be earned. The fixture can put a table of its own in place of the
 * shipped one, which lets the tests feed in broken files and unknown fairies. The list cases build
 * their row by hand and read no file.
 */
#include "engine/assets/FileUtils.h"
#include "engine/testing/TemporaryDirectory.h"
#include "game/modes/CopyRewardTable.h"
#include "tests/game/modes/ModesFixture.h"
#include "tests/support/CaseName.h"

#include <fstream>

class CopyRewardTableTest : public ModesFixture {
protected:
    // Puts text in front of the shipped table as "copyReward.json".
    void useTable(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads the table.
        std::ofstream(m_folder / CopyRewardTable::kFile) << text;
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setResourceRoot(m_folder.path());
    }

    eng::TemporaryDirectory m_folder{"gemwall-rewards"};
};

TEST_F(CopyRewardTableTest, TheShippedTableCoversEveryStage) {
    std::vector<CopyReward> rows = CopyRewardTable::read();
    ASSERT_EQ(rows.size(), 200u);
    // The day field holds the stage number, and find returns the row that carries it.
    for (int id = 1; id <= 200; ++id) EXPECT_EQ(CopyRewardTable::find(rows, id).day, id);
    EXPECT_EQ(CopyRewardTable::rewardFairies(rows).at(8), 100002);
}

TEST_F(CopyRewardTableTest, AMissingOrMalformedTableGivesNoRewardsAndNamesTheFile) {
    // The three texts are an empty file, an object where an array is expected, and an array that
    // breaks off.
    for (const char* text : {"", "{\"Gates_Day\": 1}", "[{\"Gates_Day\": 1,"}) {
        useTable(text);
        // Without this, the message from the previous text would satisfy the log check for the
        // next one.
        engine().clearLog();
        EXPECT_TRUE(CopyRewardTable::read().empty()) << text;
        EXPECT_TRUE(engine().hasLogLine("copyReward.json")) << text;
    }
}

TEST_F(CopyRewardTableTest, AFairyThatDoesNotExistIsSkipped) {
    useTable(
        "[{\"Gates_Day\": 4, \"Gates_Glod\": 10, \"Gates_Fairy\": 100017},"
        " {\"Gates_Day\": 5, \"Gates_Fairy\": 100016}, 7]");
    std::vector<CopyReward> rows = CopyRewardTable::read();
    // The bare 7 is not an object and gives no row. The row with the unknown fairy stays and keeps
    // its gold; only its fairy becomes 0, so rewardFairies leaves stage 4 out.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fairy, 0);
    EXPECT_EQ(rows[0].gold, 10);
    EXPECT_EQ(CopyRewardTable::rewardFairies(rows), (std::map<int, int>{{5, 100016}}));
    EXPECT_TRUE(engine().hasLogLine("100017"));
}

struct RewardCase {
    const char* name;
    bool won, mineral, owned;
    std::map<int, int> list;
};

void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << c.name;
}

class RewardLists : public ::testing::TestWithParam<RewardCase> {};

// Keys 0 to 3 are exp, gold, diamond and energy, 6 is action and 7 the fairy's id. Refresh and
// mushroom are both 1 here and fill keys 4 and 5.
TEST_P(RewardLists, ShowWhatTheStageStillGives) {
    const RewardCase& c = GetParam();
    CopyReward row;
    row.day = 10;
    row.exp = 30;
    row.gold = 150;
    row.diamond = 5;
    row.energy = 2;
    row.refresh = 1;
    row.mushroom = 1;
    row.action = 3;
    row.fairy = 100011;
    EXPECT_EQ(CopyRewardTable::rewardList(row, c.won, c.mineral, c.owned), c.list) << c.name;
}

// A stage already won gives only exp and gold again. An owned fairy or a mineral stage removes key
// 7 and leaves the rest.
INSTANTIATE_TEST_SUITE_P(
    Modes, RewardLists,
    ::testing::Values(
        RewardCase{"not won",
                   false,
                   false,
                   false,
                   {{0, 30}, {1, 150}, {2, 5}, {3, 2}, {4, 1}, {5, 1}, {6, 3}, {7, 100011}}},
        RewardCase{"won", true, false, false, {{0, 30}, {1, 150}}},
        RewardCase{"fairy owned",
                   false,
                   false,
                   true,
                   {{0, 30}, {1, 150}, {2, 5}, {3, 2}, {4, 1}, {5, 1}, {6, 3}}},
        RewardCase{"mineral stage",
                   false,
                   true,
                   false,
                   {{0, 30}, {1, 150}, {2, 5}, {3, 2}, {4, 1}, {5, 1}, {6, 3}}}),
    eng::testsupport::CaseName());
