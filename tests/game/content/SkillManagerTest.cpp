/*
 * Checks how the fairy, skill level and player level tables are read from three JSON files and
 * looked up afterwards. The fixture writes the files before a test body runs, and the tables are
 * filled during the test's first SkillManager::getInstance() call, so a test that needs other
 * contents must rewrite the files ahead of that call. Lookups then join the tables: a skill type
 * leads to a fairy, and the fairy with the player's stored fairy level leads to a row of values. A
 * key that is not in the tables gives a record of zeros and empty texts, which the isEmpty helpers
 * recognise.
 */
#include "game/content/SkillManager.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "game/player/PlayerStoreFixture.h"

#include <ostream>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

// Compares field by field, so a field added to skillData must be added here as well, or a leftover
// value in it would go unnoticed.
bool isEmpty(const skillData& r) {
    return r.Fairy_Id == 0 && r.Fairy_Name.empty() && r.Skill_Name.empty() &&
           r.Skill_Description.empty() && r.Skill_Object == 0 && r.Skill_Type == 0 &&
           r.Skill_NeedPower == 0 && r.Skill_Integer == 0 && r.Skill_Percent == 0.0 &&
           r.Skill_Time == 0.0f && r.Skill_Level == 0 && r.Upgrading_Description1.empty() &&
           r.Upgrading_Description2.empty() && r.Upgrading_Description3.empty() &&
           r.Fairy_Gold == 0 && r.Fairy_diamond == 0;
}

bool isEmpty(const playerUpdateData& r) {
    return r.Player_Level == 0 && r.Player_Exp == 0 && r.Player_Hp == 0 && r.Player_Action == 0 &&
           r.Player_FairyLevel == 0;
}

// Three fairies (the third shares the second's skill type), elements that are skipped, level
// tables with a repeated level, a member that is no array and one for a fairy beyond the
// three; two player levels, one with a member of the wrong type.
class SkillManagerTest : public PlayerStoreFixture {
protected:
    void SetUp() override {
        PlayerStoreFixture::SetUp();
        // Of the four objects only 100009 lacks a Skill_Type. It is dropped along with the bare
        // text, so the count of fairies is three, and that count decides which level tables are
        // read from fairyUpdate.json.
        writeResource("fairy.json", R"([
            {"Fairy_Id": 100001, "Fairy_Name": "Rippla", "Skill_Name": "Tide Turn",
             "Skill_Description": "Turns #Skill_Integer# gems.", "Skill_Object": 0,
             "Skill_Type": 1, "Upgrading_Description1": "Instant",
             "Upgrading_Description2": "Power needed: 100",
             "Upgrading_Description3": "Gems: #Skill_Integer#", "Fairy_Gold": 10,
             "Fairy_diamond": 20},
            "not a fairy",
            {"Fairy_Id": 100002, "Fairy_Name": "First", "Skill_Type": 2, "Skill_Object": 2},
            {"Fairy_Id": 100003, "Fairy_Name": "Second", "Skill_Type": 2, "Skill_Object": "two"},
            {"Fairy_Id": 100009, "Fairy_Name": "No type"}
        ])");
        // Level 2 of 100001 appears twice with different values to show which one is kept, and the
        // bare 7 between them must not end the reading. The table of 100004 is well formed, so
        // only the range of accepted ids can keep it out.
        writeResource("fairyUpdate.json", R"({
            "100001": [
                {"Skill_Level": 1, "Skill_NeedPower": 100, "Skill_Integer": 3,
                 "Skill_Percent": 0.25, "Skill_Time": 1.5},
                {"Skill_Level": 2, "Skill_NeedPower": 90, "Skill_Integer": 4,
                 "Skill_Percent": 0, "Skill_Time": 2},
                7,
                {"Skill_Level": 2, "Skill_NeedPower": 80, "Skill_Integer": 5,
                 "Skill_Percent": 0.5, "Skill_Time": 2.5}
            ],
            "100002": {"Skill_Level": 1},
            "100003": [{"Skill_Level": 1, "Skill_Integer": 9, "Skill_Time": "long"}],
            "100004": [{"Skill_Level": 1, "Skill_Integer": 99}]
        })");
        // The text between the two levels must be passed over without losing level 2, whose
        // unusable Player_Hp must not cost it its other members.
        writeResource("playerUpdate.json", R"({"playerData": [
            {"Player_Level": 1, "Player_Exp": 100, "Player_Hp": 1000, "Player_FairyLevel": 5,
             "Player_Action": 30},
            "skip",
            {"Player_Level": 2, "Player_Exp": 144, "Player_Hp": "lots", "Player_FairyLevel": 6,
             "Player_Action": 30}
        ]})");
    }
};

TEST_F(SkillManagerTest, FairyRecordsCarryEveryMemberOfFairyJson) {
    skillData fairy = SkillManager::getInstance()->getFairyById(100001);
    EXPECT_EQ(fairy.Fairy_Id, 100001);
    EXPECT_EQ(fairy.Fairy_Name, "Rippla");
    EXPECT_EQ(fairy.Skill_Name, "Tide Turn");
    EXPECT_EQ(fairy.Skill_Description, "Turns #Skill_Integer# gems.");
    EXPECT_EQ(fairy.Skill_Type, 1);
    EXPECT_EQ(fairy.Upgrading_Description1, "Instant");
    EXPECT_EQ(fairy.Upgrading_Description2, "Power needed: 100");
    EXPECT_EQ(fairy.Upgrading_Description3, "Gems: #Skill_Integer#");
    EXPECT_EQ(fairy.Fairy_Gold, 10);
    EXPECT_EQ(fairy.Fairy_diamond, 20);
    // Level 1 of this fairy needs 100 power in fairyUpdate.json, so a 0 here shows that the level
    // rows are not merged into the fairy record.
    EXPECT_EQ(fairy.Skill_NeedPower, 0) << "level values come from the level table only";
    EXPECT_EQ(SkillManager::getInstance()->getFairyBySkillType(1).Fairy_Name, "Rippla");
}

TEST_F(SkillManagerTest, TheLaterOfTwoFairiesOwnsTheirSkillType) {
    SkillManager* skills = SkillManager::getInstance();
    // Both 100002 and 100003 have skill type 2. The index by type holds one fairy per type and the
    // later element replaces the earlier one, while the index by id keeps both.
    EXPECT_EQ(skills->getFairyBySkillType(2).Fairy_Id, 100003);
    EXPECT_EQ(skills->getFairyById(100002).Fairy_Name, "First") << "both stay known by id";
    EXPECT_EQ(skills->getFairyById(100003).Skill_Object, 0) << "a text where a number belongs";
}

TEST_F(SkillManagerTest, ElementsWithoutAnIdOrSkillTypeAreSkipped) {
    EXPECT_EQ(SkillManager::getInstance()->getFairies().size(), 3u);
    EXPECT_TRUE(isEmpty(SkillManager::getInstance()->getFairyById(100009)));
}

TEST_F(SkillManagerTest, LevelTablesBelongToTheLoadedFairyIdsOnly) {
    SkillManager* skills = SkillManager::getInstance();
    // Rows are taken in file order, so the second row for level 2 replaces the first: needed power
    // 90 becomes 80 and Skill_Integer 4 becomes 5.
    skillData level2 = skills->getFairyLevelData(100001, 2);
    EXPECT_EQ(level2.Skill_Level, 2);
    EXPECT_EQ(level2.Skill_NeedPower, 80) << "a repeated level keeps the last element";
    EXPECT_EQ(level2.Skill_Integer, 5);
    EXPECT_DOUBLE_EQ(level2.Skill_Percent, 0.5);
    EXPECT_FLOAT_EQ(level2.Skill_Time, 2.5f);
    // The array has four elements, but the 7 is no level and the repeated level 2 adds none, which
    // leaves 2 as the maximum.
    EXPECT_EQ(skills->getFairyMaxLevel(100001), 2);

    EXPECT_EQ(skills->getFairyMaxLevel(100002), 0) << "its member is no array";
    EXPECT_EQ(skills->getFairyLevelData(100003, 1).Skill_Integer, 9);
    EXPECT_FLOAT_EQ(skills->getFairyLevelData(100003, 1).Skill_Time, 0.0f);
    // Three fairies allow the ids 100001 to 100003. If the skipped 100009 were counted too, 100004
    // would come into range and its Skill_Integer of 99 would show up here.
    EXPECT_TRUE(isEmpty(skills->getFairyLevelData(100004, 1)))
        << "only ids 100001 to 100000 + the number of fairies get level tables";
}

TEST_F(SkillManagerTest, MissingKeysYieldRecordsOfZeros) {
    SkillManager* skills = SkillManager::getInstance();
    EXPECT_TRUE(isEmpty(skills->getFairyById(100077)));
    EXPECT_TRUE(isEmpty(skills->getFairyBySkillType(16)));
    // Here the fairy is known and only the level is missing; the next line asks for a fairy that
    // has no table at all. Both have to end in the same empty record.
    EXPECT_TRUE(isEmpty(skills->getFairyLevelData(100001, 3)));
    EXPECT_TRUE(isEmpty(skills->getFairyLevelData(100077, 1)));
    EXPECT_TRUE(isEmpty(skills->getSkillValue(16)));
    EXPECT_TRUE(isEmpty(skills->getPlayerLevelData(3)));
}

TEST_F(SkillManagerTest, SkillValuesFollowThePlayersFairyLevel) {
    // getSkillValue goes from the skill type to its fairy (type 1 is 100001), from there to the
    // player's level for that fairy, and then to the level row. The level is looked up on each
    // call, so a change through UserDataManager shows at once without loading the tables again.
    SkillManager* skills = SkillManager::getInstance();
    EXPECT_EQ(skills->getSkillValue(1).Skill_Integer, 3) << "fairy level 1 by default";
    UserDataManager::setUserFairyLevel(100001, 2);
    EXPECT_EQ(skills->getSkillValue(1).Skill_Integer, 5);
    // The table of 100001 ends at level 2. Level 3 is not clamped to the last row but gives the
    // empty record.
    UserDataManager::setUserFairyLevel(100001, 3);
    EXPECT_TRUE(isEmpty(skills->getSkillValue(1))) << "a level above the table has no values";
}

TEST_F(SkillManagerTest, PlayerLevelsComeFromPlayerData) {
    playerUpdateData level1 = SkillManager::getInstance()->getPlayerLevelData(1);
    EXPECT_EQ(level1.Player_Level, 1);
    EXPECT_EQ(level1.Player_Exp, 100);
    EXPECT_EQ(level1.Player_Hp, 1000);
    EXPECT_EQ(level1.Player_FairyLevel, 5);
    EXPECT_EQ(level1.Player_Action, 30);
    playerUpdateData level2 = SkillManager::getInstance()->getPlayerLevelData(2);
    EXPECT_EQ(level2.Player_Exp, 144);
    EXPECT_EQ(level2.Player_Hp, 0);
}

// A million nested arrays: a recursive reader runs out of stack long before the end.
const std::string kDeepArrays(1000000, '[');

// The contents of the three files for one case. The members are borrowed pointers, so a text that
// is no literal, such as kDeepArrays, has to live as long as the tests do.
struct BrokenFilesCase {
    const char* name;
    const char* fairy;
    const char* fairyUpdate;
    const char* playerUpdate;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const BrokenFilesCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenFiles : public SkillManagerTest,
                    public ::testing::WithParamInterface<BrokenFilesCase> {};

TEST_P(BrokenFiles, LeaveTheTablesEmptyAndTheGameGoesOn) {
    const BrokenFilesCase& c = GetParam();
    // SetUp has already written well-formed files. They must be replaced before getInstance()
    // below, or the good tables would be loaded.
    writeResource("fairy.json", c.fairy);
    writeResource("fairyUpdate.json", c.fairyUpdate);
    writeResource("playerUpdate.json", c.playerUpdate);
    std::vector<std::string> lines;
    // The sink covers just the getInstance() call, so the count at the end holds the lines logged
    // while loading and none from the lookups. It refers to the local vector and is therefore
    // taken out again before the test ends.
    eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    SkillManager* skills = SkillManager::getInstance();
    eng::setLogSink({});
    EXPECT_TRUE(skills->getFairies().empty()) << c.name;
    EXPECT_TRUE(isEmpty(skills->getSkillValue(1))) << c.name;
    EXPECT_TRUE(isEmpty(skills->getPlayerLevelData(1))) << c.name;
    EXPECT_EQ(lines.size(), 3u) << c.name << ": one line per file";
}

// In the "wrong roots" case the fairies need an array but get an object, the level tables need an
// object but get an array, and the player file has the right root but a playerData that is no
// array.
INSTANTIATE_TEST_SUITE_P(
    SkillManager, BrokenFiles,
    ::testing::Values(BrokenFilesCase{"empty files", "", "", ""},
                      BrokenFilesCase{"not JSON", "[{", "{\"100001\":", "}"},
                      BrokenFilesCase{"wrong roots", "{}", "[]", "{\"playerData\": {}}"},
                      BrokenFilesCase{"nested a million deep", kDeepArrays.c_str(),
                                      kDeepArrays.c_str(), kDeepArrays.c_str()}),
    eng::testsupport::CaseName());

TEST_F(SkillManagerTest, TouchingAFairyPostsItsSkillType) {
    // Replaces the three fairies with a single one, so that its id 100013, its skill type 13 and a
    // stray "1" can be told apart by the notification name.
    writeResource("fairy.json", R"([{"Fairy_Id": 100013, "Skill_Type": 13}])");
    std::vector<std::string> heard;
    eng::Ref* payload = nullptr;
    int observer = 0;
    // The three observers share one key, the address of a local, so a single removeAllObservers
    // call drops them all. That has to happen before the test returns because the callbacks refer
    // to heard and payload.
    for (const char* name : {"1", "13", "100013"}) {
        eng::NotificationCenter::getInstance()->addObserver(
            &observer,
            [&heard, &payload, name](eng::Ref* object) {
                heard.push_back(name);
                payload = object;
            },
            name);
    }
    eng::Integer* button = eng::Integer::create(7);
    SkillManager::getInstance()->onTouchFairyId(FAIRY_BLUE_4, button);
    ASSERT_EQ(heard, std::vector<std::string>{"13"});
    // The object given to onTouchFairyId travels with the notification as the same pointer.
    EXPECT_EQ(payload, button);

    // FAIRY_RED_4 is not in the rewritten fairy.json, so no skill type can be found for it and
    // heard stays at its one entry.
    SkillManager::getInstance()->onTouchFairyId(FAIRY_RED_4, button);
    EXPECT_EQ(heard.size(), 1u) << "an unknown fairy releases nothing";
    eng::NotificationCenter::getInstance()->removeAllObservers(&observer);
    eng::AutoreleasePool::getInstance()->clear();
}

}  // namespace
