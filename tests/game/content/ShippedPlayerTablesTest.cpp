/*
 * Checks the shipped fairy, player level, VIP and random name tables. The fixture points the
 * resource root at the source tree, and the tests read the tables through SkillManager,
 * UserDataManager and json_util, not with a parser of their own. The limits are linked: the
 * highest fairy level that a player level allows decides how many skill records each fairy needs.
 * A change to one table can therefore fail a test about another.
 */
#include "game/content/SkillManager.h"

#include "engine/assets/FileUtils.h"
#include "game/content/json_util.h"
#include "game/player/PlayerStoreFixture.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// The tables the game ships, read from the source tree exactly as the game reads them.
class ShippedPlayerTablesTest : public PlayerStoreFixture {
protected:
    // The base setup runs first, so the root set here is the one in force when a test asks for its
    // tables.
    void SetUp() override {
        PlayerStoreFixture::SetUp();
        eng::FileUtils::getInstance()->setResourceRoot(std::string(GEMWALL_TEST_SOURCE_DIR) +
                                                       "/assets/res/gameData");
    }

    // Highest fairy level any player level allows.
    static int highestFairyLevel() {
        // Takes the maximum over the 50 player levels and does not rely on the last row holding
        // it.
        int highest = 0;
        for (int level = 1; level <= 50; ++level) {
            highest = std::max(
                highest, SkillManager::getInstance()->getPlayerLevelData(level).Player_FairyLevel);
        }
        return highest;
    }

    // The text with every placeholder the fairy hall fills taken out.
    static std::string withoutPlaceholders(std::string text) {
        for (const char* placeholder : {"#Skill_Integer#", "#Skill_Time#", "#Skill_Percent#"}) {
            // Searches again from the start after each removal, so repeated placeholders go too.
            // It ends because each pass shortens the text: "for #Skill_Time# s" becomes "for  s".
            // The text is passed by value, so the caller's string stays whole.
            for (size_t at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder)) {
                text.erase(at, std::string(placeholder).size());
            }
        }
        return text;
    }
};

TEST_F(ShippedPlayerTablesTest, SixteenFairiesWithNamesAndWellFormedTexts) {
    SkillManager* skills = SkillManager::getInstance();
    ASSERT_EQ(skills->getFairies().size(), 16u);
    std::set<std::string> names;
    // Walks the enumerators as consecutive integers, so the skill types have to stay without gaps.
    // The fairy id follows from the type: type 1 belongs to id 100001.
    for (int type = SKILL_BLUE_1; type <= SKILL_RED_4; ++type) {
        skillData fairy = skills->getFairyBySkillType(type);
        EXPECT_EQ(fairy.Fairy_Id, 100000 + type);
        EXPECT_FALSE(fairy.Fairy_Name.empty()) << fairy.Fairy_Id;
        EXPECT_FALSE(fairy.Skill_Name.empty()) << fairy.Fairy_Id;
        names.insert(fairy.Fairy_Name);
        for (const std::string* text :
             {&fairy.Skill_Description, &fairy.Upgrading_Description1,
              &fairy.Upgrading_Description2, &fairy.Upgrading_Description3}) {
            EXPECT_FALSE(text->empty()) << fairy.Fairy_Id;
            // A # that is left over means a placeholder that is misspelt or unknown, which would
            // not be filled in.
            EXPECT_EQ(withoutPlaceholders(*text).find('#'), std::string::npos)
                << fairy.Fairy_Id << ": " << *text;
        }
        // Two integers, one time and one percent are all a text can show.
        std::string description = fairy.Skill_Description;
        // Each placeholder has two # signs, so the four allowed values make at most 8.
        EXPECT_LE(std::count(description.begin(), description.end(), '#'), 8) << description;
    }
    // The set drops duplicates, so a size of 16 proves that no two fairies share a name.
    EXPECT_EQ(names.size(), 16u) << "every fairy has its own name";
}

TEST_F(ShippedPlayerTablesTest, EveryReachableFairyLevelHasSkillValues) {
    SkillManager* skills = SkillManager::getInstance();
    int highest = highestFairyLevel();
    // The loops below run up to this value, so it is fixed first; with a value of 0 they would
    // check nothing.
    ASSERT_EQ(highest, 50);
    for (int id = FAIRY_BLUE_1; id <= FAIRY_RED_4; ++id) {
        // The skill table must end exactly where the player table stops allowing upgrades, with
        // neither missing nor unreachable levels.
        EXPECT_EQ(skills->getFairyMaxLevel(id), highest) << id;
        for (int level = 1; level <= highest; ++level) {
            skillData record = skills->getFairyLevelData(id, level);
            // Shows that the record found is really the one for this level. The test stops here
            // otherwise, as the values after it would mean nothing.
            ASSERT_EQ(record.Skill_Level, level) << id;
            EXPECT_GT(record.Skill_NeedPower, 0) << id << " level " << level;
            // Which of the three values a skill uses differs between fairies, so only their sum is
            // required to be above zero.
            EXPECT_GT(record.Skill_Integer + record.Skill_Percent + record.Skill_Time, 0.0)
                << id << " level " << level;
        }
    }
}

TEST_F(ShippedPlayerTablesTest, SkillsShowingAReleaseHintLastSomeTime) {
    // The fairies whose release shows a hint for Skill_Time seconds.
    const int hinted[] = {100002, 100003, 100005, 100006, 100007,
                          100010, 100011, 100012, 100013, 100016};
    // Only level 1 is looked at, so a zero time at a higher level would not show here.
    for (int id : hinted) {
        EXPECT_GT(SkillManager::getInstance()->getFairyLevelData(id, 1).Skill_Time, 0.0f) << id;
    }
}

TEST_F(ShippedPlayerTablesTest, FiftyPlayerLevelsWithGrowingNeeds) {
    SkillManager* skills = SkillManager::getInstance();
    // Level 1 is compared with this default row, so its experience has to exceed the default value
    // too.
    playerUpdateData previous;
    for (int level = 1; level <= 50; ++level) {
        playerUpdateData row = skills->getPlayerLevelData(level);
        ASSERT_EQ(row.Player_Level, level);
        // Experience must grow with each level, while hit points, action and the fairy level may
        // stay the same but not fall.
        EXPECT_GT(row.Player_Exp, previous.Player_Exp) << level;
        EXPECT_GE(row.Player_Hp, previous.Player_Hp) << level;
        EXPECT_GE(row.Player_Action, previous.Player_Action) << level;
        EXPECT_GT(row.Player_Action, 0) << level;
        EXPECT_GE(row.Player_FairyLevel, previous.Player_FairyLevel) << level;
        EXPECT_GT(row.Player_FairyLevel, 1) << level << ": some upgrade is always possible";
        EXPECT_LE(row.Player_FairyLevel, 50) << level;
        previous = row;
    }
    // A level past the end gives a row with level 0, not the last row again, so callers can
    // recognise it by Player_Level.
    EXPECT_TRUE(skills->getPlayerLevelData(51).Player_Level == 0);
}

TEST_F(ShippedPlayerTablesTest, SixVipLevelsEachNeedingExperience) {
    std::map<int, vipUpdate> table = UserDataManager::loadVipData();
    ASSERT_EQ(table.size(), 6u);
    for (int level = 1; level <= 6; ++level) {
        // operator[] would add an empty row for a missing level. The size check above and the
        // level comparison below make such a gap show as a failure.
        const vipUpdate& row = table[level];
        EXPECT_EQ(row.Vip_Level, level);
        EXPECT_GT(row.Vip_Exp, 0) << level;
        EXPECT_GT(row.VIP_Action, 0) << level;
        EXPECT_GE(row.VIP_PropType, 1) << level;
        EXPECT_LE(row.VIP_PropType, 3) << level;
        EXPECT_GT(row.VIP_GIftGold, 0) << level;
    }
}

TEST_F(ShippedPlayerTablesTest, RandomNamesHaveBothHalves) {
    // The resource root is the gameData folder itself, so the bare file name is enough.
    std::string text = eng::FileUtils::getInstance()->getStringFromFile("randName.json");
    rapidjson::Document document;
    ASSERT_TRUE(json_util::parseDocument(text, "randName.json", document));
    // The shape is asserted before use because GetArray requires an array. The size check keeps an
    // empty list from passing without a single name being looked at.
    ASSERT_TRUE(document.IsArray());
    ASSERT_GT(document.Size(), 0u);
    for (const rapidjson::Value& element : document.GetArray()) {
        ASSERT_TRUE(element.IsObject());
        // Both halves are needed in each element.
        EXPECT_FALSE(json_util::getString(element, "preName", "randName.json").empty());
        EXPECT_FALSE(json_util::getString(element, "postName", "randName.json").empty());
    }
}

}  // namespace
