/*
 * Checks how DataPool turns the base data XML into its tables of stages, maps, monsters and waves.
 * Most tests load kBaseData, or a small document of their own, through loadFromXml and then query
 * the tables as public members of the pool. The rest feed it broken or damaged text and check that
 * the load is refused or a bad item skipped, in several cases with a log line. The pool is a
 * singleton, so the fixture resets the world and the engine after each test.
 */
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/content/DataPool.h"

#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

// Two maps; stage 6 sits in map 2 and is listed before stage 5; stage 3 is repeated and its
// second item wins; stage 4 has no attributes but its id.
const char* const kBaseData = R"(<?xml version="1.0" encoding="UTF-8"?>
<basedata>
  <map>
    <item id="1" copy_count="5"/>
    <item id="2" copy_count="1"/>
  </map>
  <copy>
    <item id="1" map_id="1" name="First" condition="Beat all waves" tex="copy_btn.png"
          cycle="0" type="1" amount="3" one_star_score="100" two_star_score="500"
          three_star_score="900" one_star_sec="60" two_star_sec="120" three_star_sec="180"
          one_star_hp="10" two_star_hp="50" three_star_hp="90" x="120" y="200" infinite="0"/>
    <item id="2" map_id="1" tex="copy_btn.png" cycle="1" type="abc"/>
    <item id="3" map_id="1" name="Old"/>
    <item id="3" map_id="1" name="New" tex="copy_btn_BOSS.png"/>
    <item id="4"/>
    <item id="6" map_id="2" name="Sixth"/>
    <item id="5" map_id="1" name="Fifth"/>
    <item id="0" map_id="0" name="Endless" infinite="1"/>
  </copy>
  <monster>
    <item id="1" name="slime" move_tex="m_slime_move_%d.png" move_num="8"
          atk_tex="m_slime_attack_%d.png" attack_num="6" stand_tex="m_slime_stand_%d.png"
          stand_num="4" behit_tex="m_slime_behit_%d.png" behit_num="3" hp="100"
          aggression="12" weight="150" speed="30" skill_id="0" priority="1" interval="2.5"
          atk_pos="0.7" boss="0" bullet="1" skillAtk="5" skillTime="9" skillType="6"/>
    <item id="2" name="boss" boss="0.5"/>
    <item id="3" name="plain"/>
  </monster>
  <wavemonster>
    <item id="12" wave_id="7" monster_id="2" row_index="1"/>
    <item id="11" wave_id="7" monster_id="1" row_index="3"/>
    <item id="13" wave_id="8" monster_id="1"/>
  </wavemonster>
  <copywave>
    <item id="21" copy_id="1" copy_wave_index="2" copy_wave_time="12.7" wave_id="8" isPause="2"/>
    <item id="20" copy_id="1" copy_wave_index="1" copy_wave_time="0" wave_id="7" isPause="1"/>
    <item id="22" copy_id="2" copy_wave_index="1" wave_id="8"/>
  </copywave>
</basedata>
)";

class DataPoolTest : public ::testing::Test {
protected:
    // Monsters are added to on a second load, so without this reset the records of one test would
    // show up in the next.
    void TearDown() override {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }
    DataPool* pool() { return DataPool::getInstance(); }
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// membership.
std::vector<int> idsOf(const std::vector<ConfigCopyData>& list) {
    std::vector<int> ids;
    for (const ConfigCopyData& record : list) ids.push_back(record.id);
    return ids;
}

// Stage 1 carries a distinct value in nearly every field, so two attributes read into each other's
// fields would show up here.
TEST_F(DataPoolTest, StageRecordsReadEveryAttribute) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    ConfigCopyData first = pool()->m_configCopy.getConfigCopyData(1);
    EXPECT_EQ(first.map_id, 1);
    EXPECT_EQ(first.name, "First");
    EXPECT_EQ(first.condition, "Beat all waves");
    EXPECT_EQ(first.tex, "copy_btn.png");
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.amount, 3);
    EXPECT_EQ(first.one_star_score, 100);
    EXPECT_EQ(first.two_star_score, 500);
    EXPECT_EQ(first.three_star_score, 900);
    EXPECT_EQ(first.one_star_sec, 60);
    EXPECT_EQ(first.two_star_sec, 120);
    EXPECT_EQ(first.three_star_sec, 180);
    EXPECT_EQ(first.one_star_hp, 10);
    EXPECT_EQ(first.two_star_hp, 50);
    EXPECT_EQ(first.three_star_hp, 90);
    // No prev_id attribute exists in the data; the value is the id minus one, here 1 - 1 = 0.
    EXPECT_EQ(first.prev_id, 0);
    EXPECT_EQ(first.x, 120);
    EXPECT_EQ(first.y, 200);
    // Stage 0 is an ordinary record in the table, although 0 is also what lookups return for
    // nothing found.
    EXPECT_EQ(pool()->m_configCopy.getConfigCopyData(0).infinite, 1);
}

TEST_F(DataPoolTest, RepeatedIdKeepsTheLaterItem) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    ConfigCopyData third = pool()->m_configCopy.getConfigCopyData(3);
    EXPECT_EQ(third.name, "New");
    EXPECT_EQ(third.tex, "copy_btn_BOSS.png");
    // Stage 3 appears once despite its two items, and stage 5 comes last though it is listed after
    // stage 6. Stage 6 is left out because it belongs to map 2, and stage 4 because its missing
    // map_id reads as 0.
    EXPECT_EQ(idsOf(pool()->m_configCopy.getConfigCopyDataList(1)), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(DataPoolTest, MissingAndNonNumericAttributesReadAsDefaults) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    ConfigCopyData bare = pool()->m_configCopy.getConfigCopyData(4);
    EXPECT_EQ(bare.id, 4);
    EXPECT_EQ(bare.map_id, 0);
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.one_star_score, 0);
    // The previous id comes from the record's own id, 4 - 1 = 3, even when the item has no other
    // attribute.
    EXPECT_EQ(bare.prev_id, 3);
    // The text "abc" reads as 0 without spoiling the rest of the item: its cycle is still 1.
    EXPECT_EQ(pool()->m_configCopy.getConfigCopyData(2).type, 0);
    EXPECT_EQ(pool()->m_configCopy.getConfigCopyData(2).cycle, 1);
}

TEST_F(DataPoolTest, UnknownIdsGiveEmptyRecords) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    ConfigCopyData missing = pool()->m_configCopy.getConfigCopyData(99);
    // A missing stage comes back as a default record with id 0, which is also the id of the
    // endless stage. The id alone therefore does not tell the two apart.
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.tex, "");
    EXPECT_EQ(pool()->m_configCopy.getMapId(99), 0);
    ConfigMonsterData monster = pool()->m_configMonster.getConfigMonsterData(99);
    EXPECT_EQ(monster.hp, 0);
    EXPECT_FALSE(monster.boss);
    EXPECT_EQ(pool()->m_configMap.getConfigMapData(9).copy_count, 0);
    EXPECT_TRUE(pool()->m_configCopyWave.getConfigCopyWaveDataList(99).empty());
    EXPECT_TRUE(pool()->m_configWaveMonster.getWaveMonsterDataList(99).empty());
    // The base data has no section for monster skills at all, and a lookup in that table still
    // gives a zeroed record.
    EXPECT_EQ(pool()->m_configMonsterSkill.getConfigMonsterSkillData(1).cool_time, 0);
}

// The next stage is found by id alone: 5 is followed by 6 although they lie in maps 1 and 2.
TEST_F(DataPoolTest, NextStageIgnoresMaps) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    const ConfigCopy& copies = pool()->m_configCopy;
    EXPECT_EQ(copies.getNextCopyId(5), 6);
    EXPECT_TRUE(copies.isExistNextCopy(5));
    // Stage 7 does not exist, so the answer is 0. Since 0 is a real stage id as well,
    // isExistNextCopy is the clear way to ask whether there is a next stage.
    EXPECT_EQ(copies.getNextCopyId(6), 0);
    EXPECT_FALSE(copies.isExistNextCopy(6));
    EXPECT_EQ(copies.getNextCopyId(0), 1);
    EXPECT_EQ(copies.getMapId(6), 2);
    // All ids come in ascending order, whatever their order in the file, where 0 is listed last.
    EXPECT_EQ(copies.getAllCopyDataId(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(DataPoolTest, MonsterRecordsReadEveryAttribute) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    ConfigMonsterData slime = pool()->m_configMonster.getConfigMonsterData(1);
    EXPECT_EQ(slime.name, "slime");
    EXPECT_EQ(slime.move_tex, "m_slime_move_%d.png");
    EXPECT_EQ(slime.move_num, 8);
    EXPECT_EQ(slime.atk_tex, "m_slime_attack_%d.png");
    EXPECT_EQ(slime.attack_num, 6);
    EXPECT_EQ(slime.stand_tex, "m_slime_stand_%d.png");
    EXPECT_EQ(slime.stand_num, 4);
    EXPECT_EQ(slime.behit_tex, "m_slime_behit_%d.png");
    EXPECT_EQ(slime.behit_num, 3);
    EXPECT_EQ(slime.hp, 100);
    EXPECT_EQ(slime.aggression, 12);
    EXPECT_EQ(slime.weight, 150);
    EXPECT_EQ(slime.speed, 30);
    EXPECT_EQ(slime.priority, 1);
    // Interval and attack position are fractional, unlike the wave time further down, which is cut
    // to a whole number.
    EXPECT_FLOAT_EQ(slime.interval, 2.5f);
    EXPECT_FLOAT_EQ(slime.atk_pos, 0.7f);
    EXPECT_FALSE(slime.boss);
    EXPECT_EQ(slime.bullet, 1);
    EXPECT_EQ(slime.skillAtk, 5);
    EXPECT_EQ(slime.skillTime, 9);
    EXPECT_EQ(slime.skillType, 6);
    // Any boss value other than 0 marks a boss.
    EXPECT_TRUE(pool()->m_configMonster.getConfigMonsterData(2).boss);
    // Monster 3 has nothing but a name, so its numbers look like those of an unknown monster.
    // hasConfigMonsterData is what separates the two.
    EXPECT_TRUE(pool()->m_configMonster.hasConfigMonsterData(3));
    EXPECT_FALSE(pool()->m_configMonster.hasConfigMonsterData(4));
}

// Both lists are sorted by record id and not by position in the file: wave 21 is written before
// 20, and monster entry 12 before 11.
TEST_F(DataPoolTest, WavesListInRecordOrder) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    std::vector<ConfigCopyWaveData> waves = pool()->m_configCopyWave.getConfigCopyWaveDataList(1);
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0].id, 20);
    EXPECT_EQ(waves[0].copy_wave_index, 1);
    EXPECT_TRUE(waves[0].isPause);
    EXPECT_EQ(waves[1].id, 21);
    // The wave time is an integer attribute; the pause flag is set only by the value 1.
    EXPECT_FLOAT_EQ(waves[1].copy_wave_time, 12.0f);
    EXPECT_FALSE(waves[1].isPause);
    EXPECT_EQ(waves[1].wave_id, 8);

    // The argument is a wave_id. Wave 7 gathers entries 11 and 12, while entry 13 belongs to wave
    // 8 and stays out.
    std::vector<ConfigWaveMonsterData> monsters =
        pool()->m_configWaveMonster.getWaveMonsterDataList(7);
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(monsters[0].id, 11);
    EXPECT_EQ(monsters[0].monster_id, 1);
    EXPECT_EQ(monsters[0].row_index, 3);
    EXPECT_EQ(monsters[1].monster_id, 2);
}

struct BrokenCase {
    const char* name;
    const char* text;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the reset from DataPoolTest and adds the parameter, so each broken text meets a fresh
// pool.
class BrokenBaseData : public DataPoolTest, public ::testing::WithParamInterface<BrokenCase> {};

// A failed load must not leave a partly filled pool. In the case with the mismatched end tag, for
// instance, the item with id 1 is complete before the error comes, and still no stage may be
// stored.
TEST_P(BrokenBaseData, LeavesEveryTableEmpty) {
    const BrokenCase& c = GetParam();
    EXPECT_FALSE(pool()->loadFromXml(c.text, false)) << c.name;
    EXPECT_TRUE(pool()->m_configCopy.getAllCopyDataId().empty()) << c.name;
    EXPECT_TRUE(pool()->m_configMap.getConfigMapDataList().empty()) << c.name;
    EXPECT_TRUE(pool()->m_configMonster.getConfigMonsterDataList().empty()) << c.name;
}

// The case without a root element is well-formed XML whose outermost element is not basedata, so
// it is refused for its structure and not for its syntax.
INSTANTIATE_TEST_SUITE_P(
    DataPool, BrokenBaseData,
    ::testing::Values(
        BrokenCase{"unclosed element", "<basedata><copy><item id=\"1\"></copy></basedata>"},
        BrokenCase{"mismatched end tag", "<basedata><copy><item id=\"1\"/></map></basedata>"},
        BrokenCase{"cut short", "<basedata><copy><item id=\"1\" map_id=\"1\"/"},
        BrokenCase{"no root element", "<data><copy><item id=\"1\"/></copy></data>"},
        BrokenCase{"empty text", ""}),
    eng::testsupport::CaseName());

// Damaged files that once broke the XML reader or the id arithmetic: each is refused (or its
// bad item skipped) with one log line naming why, and the game goes on.
struct DamagedCase {
    const char* name;
    // An owning string, since the deeply nested text is built at run time by repeated and a plain
    // pointer into that temporary would dangle.
    std::string text;
    // The end of the expected line; the test puts the prefix of each loader in front of it.
    const char* logLine;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

class DamagedBaseData : public DataPoolTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedBaseData, IsRefusedWithALogLine) {
    const DamagedCase& c = GetParam();
    // Created before the loads, so that it is in place when their log lines are written.
    eng::EngineHarness harness;
    // The same text goes through both loaders, because each must refuse it itself and name its own
    // source, "base data" or "text table", in the log.
    EXPECT_FALSE(pool()->loadFromXml(c.text, false));
    EXPECT_FALSE(pool()->loadFromTextData(c.text));
    EXPECT_TRUE(harness.hasLogLine(std::string("DataPool: base data ") + c.logLine));
    EXPECT_TRUE(harness.hasLogLine(std::string("DataPool: text table ") + c.logLine));
    EXPECT_TRUE(pool()->m_configCopy.getAllCopyDataId().empty());
}

// Byte positions count from 0 and name the first byte of the bad sequence. The tag <basedata>
// fills bytes 0 to 9, so what follows it is reported as byte 10, and after <a> it is byte 3. The
// nested text opens 300000 elements, far past the limit of 256, and must be turned down with a log
// line instead of exhausting the stack.
INSTANTIATE_TEST_SUITE_P(DataPool, DamagedBaseData,
                         ::testing::Values(
                             // "<a>" and a lone lead byte of a three-byte character.
                             DamagedCase{"text ends inside a character", "<a>\xF0",
                                         "is not valid UTF-8 (byte 3)"},
                             DamagedCase{"continuation byte alone", "<basedata>\x80</basedata>",
                                         "is not valid UTF-8 (byte 10)"},
                             DamagedCase{"overlong form", "<basedata>\xC0\xAF</basedata>",
                                         "is not valid UTF-8 (byte 10)"},
                             DamagedCase{"surrogate", "<basedata>\xED\xA0\x80</basedata>",
                                         "is not valid UTF-8 (byte 10)"},
                             DamagedCase{"nested too deep", "<basedata>" + repeated("<a>", 300000),
                                         "nests elements deeper than 256 levels"}),
                         eng::testsupport::CaseName());

TEST_F(DataPoolTest, ValidMultiByteTextAndDeepQuotedMarkupStillLoad) {
    // Two- to four-byte characters, and "/>" inside a quoted value does not close the tag.
    ASSERT_TRUE(
        pool()->loadFromXml("<basedata><copy><item id=\"1\" name=\"\xC3\xA9\xE5\x85\xB3"
                            "\xF0\x9F\x92\x8E\" condition=\"a/>b\"/></copy></basedata>",
                            false));
    // The name holds characters of two, three and four bytes and must come back byte for byte.
    EXPECT_EQ(pool()->m_configCopy.getConfigCopyData(1).name,
              "\xC3\xA9\xE5\x85\xB3\xF0\x9F\x92\x8E");
    EXPECT_EQ(pool()->m_configCopy.getConfigCopyData(1).condition, "a/>b");
    eng::EngineHarness harness;
    // The root and 250 nested elements make 251 levels, just under the limit of 256. The load
    // still fails because nothing is closed, so the log is what shows that depth was not the
    // reason.
    EXPECT_FALSE(pool()->loadFromXml("<basedata>" + repeated("<a k='>'>", 250), false));
    EXPECT_FALSE(harness.hasLogLine("deeper")) << "unclosed, but not too deep";
}

// A negative stage id costs only its own item: the load succeeds and the valid items around it are
// kept. Both ends of the int range are tried because the previous id is worked out by subtraction.
TEST_F(DataPoolTest, NegativeStageIdsAreSkippedWithALogLine) {
    eng::EngineHarness harness;
    ASSERT_TRUE(
        pool()->loadFromXml("<basedata><copy><item id=\"-2147483648\"/><item id=\"-1\"/>"
                            "<item id=\"0\"/><item id=\"2147483647\"/></copy></basedata>",
                            false));
    EXPECT_EQ(pool()->m_configCopy.getAllCopyDataId(), (std::vector<int>{0, 2147483647}));
    EXPECT_TRUE(harness.hasLogLine("ConfigCopy: stage id -2147483648 is negative; item skipped"));
    EXPECT_TRUE(harness.hasLogLine("ConfigCopy: stage id -1 is negative; item skipped"));
    // The largest id still has a previous one, 2147483647 - 1 = 2147483646. For the smallest int
    // the same subtraction would overflow, which is undefined for signed numbers.
    EXPECT_EQ(pool()->m_configCopy.getConfigCopyData(2147483647).prev_id, 2147483646);
}

TEST_F(DataPoolTest, MissingSectionLeavesOnlyThatTableEmpty) {
    // Unlike a wrong root, an absent section is no error: the load returns true and the lookups of
    // that table simply find nothing.
    ASSERT_TRUE(pool()->loadFromXml(
        "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy></basedata>", false));
    EXPECT_EQ(pool()->m_configCopy.getAllCopyDataId(), (std::vector<int>{1}));
    EXPECT_TRUE(pool()->m_configMap.getConfigMapDataList().empty());
    EXPECT_TRUE(pool()->m_configMonster.getConfigMonsterDataList().empty());
}

TEST_F(DataPoolTest, TextWithAnEmbeddedZeroStopsThere) {
    // Data from a damaged file: the parser sees the text only up to the zero byte.
    std::string text = "<basedata><map><item id=\"1\"/></map></basedata>";
    // The tag <map> starts at index 10, so this overwrites its m at index 11. What is left to
    // parse is "<basedata><", though the string keeps its full size.
    text[text.find("<map>") + 1] = '\0';
    EXPECT_FALSE(pool()->loadFromXml(text, false));
    // Map 1 stands whole behind the zero byte, so finding it here would mean the parser had read
    // on.
    EXPECT_TRUE(pool()->m_configMap.getConfigMapDataList().empty());
}

TEST_F(DataPoolTest, ReloadingReplacesStagesButAddsMonsters) {
    ASSERT_TRUE(pool()->loadFromXml(kBaseData, false));
    ASSERT_TRUE(pool()->loadFromXml(
        "<basedata><copy><item id=\"9\"/></copy><monster><item id=\"9\"/></monster></basedata>",
        false));
    // Stages 0 to 6 of the first load are gone, since the stage table is replaced as a whole.
    EXPECT_EQ(pool()->m_configCopy.getAllCopyDataId(), (std::vector<int>{9}));
    // Monster 1 comes from the first load and monster 9 from the second: this table grows, so a
    // reload does not remove monsters that the new data no longer lists.
    EXPECT_TRUE(pool()->m_configMonster.hasConfigMonsterData(1));
    EXPECT_TRUE(pool()->m_configMonster.hasConfigMonsterData(9));
}

}  // namespace
