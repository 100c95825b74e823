/*
 * Checks the base data and text table that ship with the game for consistency and for unchanged
 * parsing. The suite setup loads both into the shared DataPool once, and the tests then only read
 * from it. One group checks rules between tables: stages refer to waves, waves to monsters, and
 * boss stages to boss monsters. The other group, ShippedTables, writes each table out as text and
 * compares its record count and hash with recorded values. An intended change to the shipped data
 * therefore needs new recorded values, even when the rules still hold.
 */
#include "engine/assets/FileUtils.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/content/CopyData.h"
#include "game/content/DataPool.h"
#include "game/content/MapData.h"
#include "game/content/ResourceScrambler.h"
#include "game/content/ScrambledFileResolver.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The base data and text table as the build ships them, loaded the way the launch does.
class ShippedContent : public ::testing::Test {
protected:
    // Runs once per suite, not once per test. ShippedTables inherits it and is a suite of its own,
    // so the data is loaded again there after the first suite has reset the pool.
    static void SetUpTestSuite() {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setResourceRoot(GEMWALL_TEST_ASSETS);
        files->setSearchPaths({"gameData"});
        files->setResolver(std::make_unique<ScrambledFileResolver>());
        // getDataFromFile hands over the bytes still scrambled. They are kept that way for the
        // comparison with the source document and complemented separately for the parser.
        s_stored = files->getDataFromFile("basedata.mpp");
        DataPool* pool = DataPool::getInstance();
        s_baseLoaded = pool->loadFromXml(ResourceScrambler::complementToText(s_stored), false);
        // The text table is stored plain, so it is read by its own name.
        s_textLoaded = pool->loadFromTextData(files->getStringFromFile("basetext.xml"));
        pool->loadUserData();
    }
    static void TearDownTestSuite() {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }

    static DataPool* pool() { return DataPool::getInstance(); }

    // Static because the static suite setup fills them and each test object of the suite reads
    // them. Tests must not change them.
    static std::vector<uint8_t> s_stored;
    static bool s_baseLoaded;
    static bool s_textLoaded;
};

std::vector<uint8_t> ShippedContent::s_stored;
bool ShippedContent::s_baseLoaded = false;
bool ShippedContent::s_textLoaded = false;

// A file that cannot be opened gives an empty vector and no error, so the caller has to check for
// emptiness before comparing.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Boss stages are recognised by their texture name alone, so renaming such a texture changes what
// the stage tests expect.
bool isBossStage(const ConfigCopyData& copy) {
    return copy.tex.find("BOSS") != std::string::npos;
}

TEST_F(ShippedContent, BaseDataShipsOnlyScrambled) {
    ASSERT_TRUE(s_baseLoaded);
    std::vector<uint8_t> plain = readFile(GEMWALL_TEST_SOURCE_DIR "/assets/src/basedata.xml");
    ASSERT_FALSE(plain.empty());
    // Works on a copy, because complementBytes changes its argument and s_stored is shared by the
    // suite.
    std::vector<uint8_t> restored = s_stored;
    ResourceScrambler::complementBytes(restored);
    EXPECT_EQ(restored, plain);
    // The plain document must not be reachable through the search path, or the data would ship
    // readable next to its scrambled form.
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist("basedata.xml"));
}

TEST_F(ShippedContent, OneMapOfTwoHundredStagesOnTenPages) {
    std::vector<MapData*> maps = pool()->m_mapDataManager.getMapDataList();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->getId(), 1);
    EXPECT_EQ(maps[0]->getCopyCount(), 200);
    EXPECT_FALSE(pool()->m_mapDataManager.isLocked(1));
    std::vector<CopyData*> copies = maps[0]->getCopyDataList();
    ASSERT_EQ(copies.size(), 200u);
    // The key is page, then x and y, so buttons on different pages may share a position while two
    // on one page may not.
    std::set<std::pair<int, std::pair<int, int>>> buttons;
    for (size_t i = 0; i < copies.size(); ++i) {
        const CopyData* copy = copies[i];
        EXPECT_EQ(copy->getId(), static_cast<int>(i) + 1);
        EXPECT_FALSE(copy->isInfinite());
        // Twenty stages to a page, counted from 0: stages 1 to 20 give page 0, stage 21 gives 1
        // and stage 200 gives 9.
        int page = (copy->getId() - 1) / 20;
        EXPECT_GE(copy->getcopyButtonX(), 60) << copy->getId();
        EXPECT_LE(copy->getcopyButtonX(), 900) << copy->getId();
        EXPECT_GE(copy->getcopyButtonY(), 80) << copy->getId();
        EXPECT_LE(copy->getcopyButtonY(), 500) << copy->getId();
        // insert reports false in second when the same page and position are already in the set.
        bool fresh =
            buttons.insert({page, {copy->getcopyButtonX(), copy->getcopyButtonY()}}).second;
        EXPECT_TRUE(fresh) << "two buttons at one place, stage " << copy->getId();
        // The last stage of each page, 20, 40 and so on up to 200, has to be a boss stage, and no
        // other may be.
        EXPECT_EQ(isBossStage(copy->getConfig()), copy->getId() % 20 == 0) << copy->getId();
        EXPECT_FALSE(copy->getCondition().empty()) << copy->getId();
    }
    // 0 means that no stage follows. It is also the id of the endless stage, so the result must
    // not be taken as a stage to go to.
    EXPECT_EQ(pool()->m_configCopy.getNextCopyId(200), 0);
}

TEST_F(ShippedContent, EndlessStageIsInNoMap) {
    ConfigCopyData endless = pool()->m_configCopy.getConfigCopyData(0);
    EXPECT_NE(endless.infinite, 0);
    // Map ids start at 1, so map_id 0 keeps the endless stage out of the map's stage list.
    EXPECT_EQ(endless.map_id, 0);
    EXPECT_FALSE(pool()->m_configCopyWave.getConfigCopyWaveDataList(0).empty());
    // The 200 stages of the map and the endless stage make 201.
    EXPECT_EQ(pool()->m_configCopy.getAllCopyDataId().size(), 201u);
}

TEST_F(ShippedContent, EveryWaveReleasesKnownMonsters) {
    const ConfigMonster& monsters = pool()->m_configMonster;
    // The id list includes stage 0, so the endless stage's waves are held to the same rules.
    for (int id : pool()->m_configCopy.getAllCopyDataId()) {
        std::vector<ConfigCopyWaveData> waves =
            pool()->m_configCopyWave.getConfigCopyWaveDataList(id);
        ASSERT_FALSE(waves.empty()) << "stage " << id;
        // Starts below zero so that a first wave at time 0 passes. Later waves may share a time
        // but may not go back.
        float lastTime = -1.0f;
        for (size_t w = 0; w < waves.size(); ++w) {
            // Wave indexes count from 1 without gaps and follow the order of the list.
            EXPECT_EQ(waves[w].copy_wave_index, static_cast<int>(w) + 1) << "stage " << id;
            EXPECT_GE(waves[w].copy_wave_time, lastTime) << "stage " << id;
            lastTime = waves[w].copy_wave_time;
            std::vector<ConfigWaveMonsterData> wave =
                pool()->m_configWaveMonster.getWaveMonsterDataList(waves[w].wave_id);
            EXPECT_FALSE(wave.empty()) << "stage " << id << " wave " << w + 1;
            for (const ConfigWaveMonsterData& monster : wave) {
                EXPECT_TRUE(monsters.hasConfigMonsterData(monster.monster_id))
                    << "stage " << id << " monster " << monster.monster_id;
                // Four rows, 0 to 3. A row outside this range has no place on the field.
                EXPECT_GE(monster.row_index, 0);
                EXPECT_LE(monster.row_index, 3);
            }
        }
    }
}

TEST_F(ShippedContent, MonstersTheBattleTreatsSpeciallyExist) {
    const ConfigMonster& monsters = pool()->m_configMonster;
    for (int id : {17, 18, 19, 22}) EXPECT_TRUE(monsters.hasConfigMonsterData(id)) << id;
    // The boss challenge offers these ids; each is a boss.
    for (int id : {4, 12, 13, 14, 15, 18, 20, 21, 22, 23}) {
        EXPECT_TRUE(monsters.getConfigMonsterData(id).boss) << id;
    }
    // The grey-out penalty strikes with the skill strength of monster 22.
    EXPECT_GT(monsters.getConfigMonsterData(22).skillAtk, 0);
    // Monster 18 summons soldiers of record 17.
    EXPECT_EQ(monsters.getConfigMonsterData(18).skillType, 9);
    // Zero or less in these fields is refused for each monster in the table, including those that
    // no wave uses.
    for (const ConfigMonsterData& monster : monsters.getConfigMonsterDataList()) {
        EXPECT_GT(monster.hp, 0) << monster.id;
        EXPECT_GT(monster.weight, 0) << monster.id;
        EXPECT_GT(monster.speed, 0) << monster.id;
        // atk_pos is a fraction above 0 and up to and including 1.
        EXPECT_GT(monster.atk_pos, 0.0f) << monster.id;
        EXPECT_LE(monster.atk_pos, 1.0f) << monster.id;
        EXPECT_NE(monster.move_tex.find("%d"), std::string::npos) << monster.id;
    }
}

TEST_F(ShippedContent, StagesAreWinnableAndHarderPageByPage) {
    const ConfigMonster& monsters = pool()->m_configMonster;
    // Starting at 0 means the first page must have some hit points too. The sums are kept in long
    // long, as each adds up the monsters of twenty stages.
    long long previousPageHp = 0;
    for (int page = 0; page < 10; ++page) {
        long long pageHp = 0;
        // Page 0 covers ids 1 to 20 and page 9 covers 181 to 200, so the endless stage 0 stays out
        // of the comparison.
        for (int id = page * 20 + 1; id <= page * 20 + 20; ++id) {
            ConfigCopyData copy = pool()->m_configCopy.getConfigCopyData(id);
            std::vector<ConfigCopyWaveData> waves =
                pool()->m_configCopyWave.getConfigCopyWaveDataList(id);
            bool bossInLastWave = false;
            for (const ConfigWaveMonsterData& monster :
                 pool()->m_configWaveMonster.getWaveMonsterDataList(waves.back().wave_id)) {
                // One boss anywhere in the last wave is enough, whatever else the wave holds.
                bossInLastWave |= monsters.getConfigMonsterData(monster.monster_id).boss;
            }
            // Holds both ways: a boss stage must end with a boss, and an ordinary stage must not.
            EXPECT_EQ(bossInLastWave, isBossStage(copy)) << "stage " << id;
            for (const ConfigCopyWaveData& wave : waves) {
                for (const ConfigWaveMonsterData& monster :
                     pool()->m_configWaveMonster.getWaveMonsterDataList(wave.wave_id)) {
                    // Each listed wave counts once, even in a looping stage that would release it
                    // again.
                    pageHp += monsters.getConfigMonsterData(monster.monster_id).hp;
                }
            }
            // A looping stage is won by surviving: it needs a time goal.
            if (copy.cycle == 1) {
                EXPECT_GT(copy.one_star_sec, 0) << "stage " << id;
            }
            // The two kinds exclude each other: a looping stage needs one_star_sec above 0, while
            // a boss stage needs it to be 0.
            EXPECT_FALSE(copy.cycle == 1 && isBossStage(copy)) << "stage " << id;
            EXPECT_GE(copy.type, 0);
            EXPECT_LE(copy.type, 3);
            EXPECT_LE(copy.amount, 12) << "stage " << id;
            // Type and amount go together: type 0 has amount 0, and types 1 to 3 need an amount
            // other than 0.
            EXPECT_EQ(copy.type == 0, copy.amount == 0) << "stage " << id;
            if (isBossStage(copy)) {
                // Scores must rise strictly from star to star, while the hit points for two and
                // three stars may be equal.
                EXPECT_LT(copy.one_star_score, copy.two_star_score) << "stage " << id;
                EXPECT_LT(copy.two_star_score, copy.three_star_score) << "stage " << id;
                EXPECT_LE(copy.two_star_hp, copy.three_star_hp) << "stage " << id;
                EXPECT_EQ(copy.one_star_sec, 0) << "a boss stage is not lost on time, " << id;
            }
        }
        // Only page totals are compared, so a single stage may be easier than the one before it.
        EXPECT_GT(pageHp, previousPageHp) << "page " << page;
        previousPageHp = pageHp;
    }
}

TEST_F(ShippedContent, TextTableHoldsEveryMessage) {
    ASSERT_TRUE(s_textLoaded);
    const ConfigText& texts = pool()->m_configText;
    for (int id : {10000, 10005, 10006, 10007, 10008, 10014, 10015, 10016, 10017,
                   10018, 10019, 10021, 10022, 10023, 10025, 10026, 10027, 10028,
                   10029, 10031, 10034, 10035, 10037, 10040, 10041, 10045, 10046}) {
        std::string text = texts.getText(id);
        EXPECT_FALSE(text.empty()) << id;
        std::string::size_type percent = text.find('%');
        // These two texts take one number. A percent sign in them has to start %d and no second
        // may follow, while the other texts may hold none.
        bool filledIn = id == 10023 || id == 10037;
        if (filledIn) {
            EXPECT_EQ(text.find("%d"), percent) << id;
            EXPECT_EQ(text.find('%', percent + 1), std::string::npos) << id;
        } else {
            EXPECT_EQ(percent, std::string::npos) << id;
        }
    }
    // Checks the filling itself: the number replaces %d and the rest of the text stays.
    EXPECT_EQ(texts.getText(10037, 4200), "Best score: 4200");
}

// Every field of every record of one table written out in a fixed form, with the number of
// records, so a change in how the documents are read shows as a changed digest.
struct TableDump {
    size_t records = 0;
    std::string text;

    void add(const std::string& value) {
        text += value;
        // The separator keeps field borders in the text. Without it the fields 1 and 23 would give
        // the same characters as 12 and 3.
        text += '\x1f';
    }
    void add(int value) { add(std::to_string(value)); }
    void add(float value) {
        char exact[32];
        // %a writes the value in hexadecimal without rounding, 0.5 as 0x1p-1, so even a change in
        // the last bit of a float changes the digest. Widening to double is exact.
        std::snprintf(exact, sizeof exact, "%a", static_cast<double>(value));
        add(std::string(exact));
    }
    void endRecord() {
        ++records;
        text += '\n';
    }
};

// FNV-1a, 64 bits.
uint64_t digest(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    // The bytes have to be taken as unsigned: a negative char would be sign-extended and flip the
    // upper bits of the hash for bytes from 0x80 up.
    for (unsigned char c : text) {
        hash ^= c;
        // The product wraps modulo 2 to the power 64, which is defined for unsigned types and is
        // part of the algorithm.
        hash *= 1099511628211ull;
    }
    return hash;
}

// The order of the add calls is part of the digest, here and in the other dump functions. Moving,
// adding or dropping a field changes the hash even if the data is the same.
TableDump dumpMaps(const DataPool& pool) {
    TableDump dump;
    for (const ConfigMapData& map : pool.m_configMap.getConfigMapDataList()) {
        dump.add(map.id);
        dump.add(map.name);
        dump.add(map.description);
        dump.add(map.picture);
        dump.add(map.copy_count);
        dump.add(map.prev_id);
        dump.add(map.copy_picture);
        dump.endRecord();
    }
    return dump;
}

TableDump dumpStages(const DataPool& pool) {
    TableDump dump;
    // Records are written in the order of the id list, so a change in that order alters the digest
    // as well.
    for (int id : pool.m_configCopy.getAllCopyDataId()) {
        const ConfigCopyData c = pool.m_configCopy.getConfigCopyData(id);
        dump.add(c.id);
        dump.add(c.map_id);
        dump.add(c.name);
        dump.add(c.condition);
        dump.add(c.tex);
        for (int value :
             {c.cycle, c.type, c.amount, c.one_star_score, c.two_star_score, c.three_star_score,
              c.one_star_sec, c.two_star_sec, c.three_star_sec, c.one_star_hp, c.two_star_hp,
              c.three_star_hp, c.prev_id, c.x, c.y, c.infinite}) {
            dump.add(value);
        }
        dump.endRecord();
    }
    return dump;
}

TableDump dumpMonsters(const DataPool& pool) {
    TableDump dump;
    for (const ConfigMonsterData& m : pool.m_configMonster.getConfigMonsterDataList()) {
        dump.add(m.id);
        dump.add(m.name);
        dump.add(m.move_tex);
        dump.add(m.move_num);
        dump.add(m.atk_tex);
        dump.add(m.attack_num);
        dump.add(m.stand_tex);
        dump.add(m.stand_num);
        dump.add(m.behit_tex);
        dump.add(m.behit_num);
        // boss is turned into 1 or 0 because the elements of the braced list must all have one
        // type.
        for (int value : {m.hp, m.aggression, m.weight, m.speed, m.skill_id, m.priority,
                          m.boss ? 1 : 0, m.bullet, m.skillAtk, m.skillTime, m.skillType}) {
            dump.add(value);
        }
        dump.add(m.interval);
        dump.add(m.atk_pos);
        dump.endRecord();
    }
    return dump;
}

TableDump dumpWaveMonsters(const DataPool& pool) {
    TableDump dump;
    for (const ConfigWaveMonsterData& w : pool.m_configWaveMonster.getAllWaveMonsterDataList()) {
        for (int value : {w.id, w.wave_id, w.monster_id, w.row_index}) dump.add(value);
        dump.endRecord();
    }
    return dump;
}

TableDump dumpStageWaves(const DataPool& pool) {
    TableDump dump;
    for (const ConfigCopyWaveData& w : pool.m_configCopyWave.getAllCopyWaveDataList()) {
        for (int value : {w.id, w.copy_id, w.copy_wave_index, w.wave_id, w.isPause ? 1 : 0}) {
            dump.add(value);
        }
        dump.add(w.copy_wave_time);
        dump.endRecord();
    }
    return dump;
}

// The text table holds ids from 10000 up; every id a text could use is looked at.
TableDump dumpTexts(const DataPool& pool) {
    TableDump dump;
    for (int id = 0; id < 100000; ++id) {
        const std::string text = pool.m_configText.getText(id);
        // An unused id reads as an empty text and is skipped, so an entry with an empty text would
        // not be counted either.
        if (text.empty()) continue;
        dump.add(id);
        dump.add(text);
        dump.endRecord();
    }
    return dump;
}

// The tables as the shipped documents gave them when this case was written: a change of
// XML reader has to give the same records, byte for byte.
struct TableCase {
    const char* name;
    std::function<TableDump(const DataPool&)> dump;
    size_t records;
    uint64_t digest;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

// Inherits the suite setup and the loaded pool from ShippedContent. The parameter only chooses
// which table is dumped.
class ShippedTables : public ShippedContent, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ShippedTables, ReadAsBefore) {
    // Stops here when loading failed, so the report names the load and not a misleading digest.
    ASSERT_TRUE(s_baseLoaded);
    ASSERT_TRUE(s_textLoaded);
    const TableCase& c = GetParam();
    const TableDump dump = c.dump(*pool());
    // The count is compared apart from the digest: a wrong count points to lost or extra records,
    // an equal count with another digest to changed fields or order.
    EXPECT_EQ(dump.records, c.records) << c.name;
    // On a mismatch the new digest is printed in hexadecimal, the form used in the table below.
    EXPECT_EQ(digest(dump.text), c.digest) << c.name << std::hex << " 0x" << digest(dump.text);
}

// Each row gives the table's name, its dump function, the number of records and the digest. The
// 201 stages are the map's 200 and the endless one. The 33 texts are more than the 27 ids checked
// by name above, so only this case covers the rest.
INSTANTIATE_TEST_SUITE_P(
    ShippedContent, ShippedTables,
    ::testing::Values(TableCase{"maps", dumpMaps, 1, 0x8d27b6089aeb4a97ull},
                      TableCase{"stages", dumpStages, 201, 0x47897dc23fbc043cull},
                      TableCase{"monsters", dumpMonsters, 35, 0xa8fef525bc1ef24cull},
                      TableCase{"wave monsters", dumpWaveMonsters, 7310, 0xd2c94dcd400b7954ull},
                      TableCase{"stage waves", dumpStageWaves, 1089, 0x183ade5c1f2ce23full},
                      TableCase{"texts", dumpTexts, 33, 0xfc185db922a1a29full}),
    eng::testsupport::CaseName());

}  // namespace
