/*
 * Checks the map objects that MapDataManager holds after the configuration is loaded: which stages
 * each map owns, in what order, and when a map is locked. The tests go through the fixture's load,
 * which parses a small document into the DataPool singleton, has the pool load its user data and
 * returns the pool's own manager. Both steps are needed before the maps are read.
 */
#include "game/content/MapDataManager.h"

#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/content/CopyData.h"
#include "game/content/DataPool.h"
#include "game/content/MapData.h"

#include <gtest/gtest.h>

#include <vector>
#include "tests/support/CaseName.h"

namespace {

class MapDataManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }

    // The manager belongs to the pool, so the reference holds until the world is reset. EXPECT is
    // used because the fatal ASSERT macros need a function that returns void.
    MapDataManager& load(const char* xml) {
        DataPool* pool = DataPool::getInstance();
        EXPECT_TRUE(pool->loadFromXml(xml, false));
        pool->loadUserData();
        return pool->m_mapDataManager;
    }
};

std::vector<int> stageIds(const MapData* map) {
    std::vector<int> ids;
    for (const CopyData* copy : map->getCopyDataList()) ids.push_back(copy->getId());
    return ids;
}

TEST_F(MapDataManagerTest, BuildsMapsWithTheirStagesInIdOrder) {
    MapDataManager& maps = load(
        "<basedata><map><item id=\"2\" copy_count=\"1\"/><item id=\"1\" copy_count=\"3\"/></map>"
        "<copy><item id=\"3\" map_id=\"1\" tex=\"copy_btn_BOSS.png\" cycle=\"1\" type=\"2\" "
        "amount=\"4\" x=\"300\" y=\"400\"/>"
        "<item id=\"1\" map_id=\"1\"/><item id=\"2\" map_id=\"2\"/><item id=\"0\" infinite=\"1\"/>"
        "</copy></basedata>");
    std::vector<MapData*> list = maps.getMapDataList();
    ASSERT_EQ(list.size(), 2u);
    // Map 2 is written first in the data but comes second in the list, as maps are ordered by id.
    EXPECT_EQ(list[0]->getId(), 1);
    EXPECT_EQ(list[0]->getCopyCount(), 3);
    EXPECT_EQ(list[0]->getPrevId(), 0);
    EXPECT_EQ(list[0]->getName(), "");
    // Stage 3 is written before stage 1, yet the stages come sorted. Stage 0 has no map_id and so
    // reads as map 0, which does not exist here, and neither list contains it.
    EXPECT_EQ(stageIds(list[0]), (std::vector<int>{1, 3}));
    EXPECT_EQ(stageIds(list[1]), (std::vector<int>{2}));

    // Index 1 is stage 3, the one item with its attributes filled in.
    const CopyData* boss = list[0]->getCopyDataList()[1];
    EXPECT_EQ(boss->getMapId(), 1);
    EXPECT_EQ(boss->getTexture(), "copy_btn_BOSS.png");
    EXPECT_EQ(boss->getCycle(), 1);
    EXPECT_EQ(boss->getType(), 2);
    EXPECT_EQ(boss->getAmount(), 4);
    EXPECT_EQ(boss->getcopyButtonX(), 300);
    EXPECT_EQ(boss->getcopyButtonY(), 400);
    EXPECT_FALSE(boss->isInfinite());
    EXPECT_EQ(boss->getScore(), 1);
    EXPECT_EQ(maps.getMapData(3), nullptr);
}

TEST_F(MapDataManagerTest, RebuildingReplacesTheObjects) {
    MapDataManager& maps = load(
        "<basedata><map><item id=\"1\"/></map><copy><item id=\"1\" map_id=\"1\"/></copy>"
        "</basedata>");
    load("<basedata><map><item id=\"5\"/></map><copy/></basedata>");
    // The reference from the first load is still good because the manager stays in place; only its
    // contents changed. Map 1 is gone, so a MapData pointer should not be kept across a reload.
    ASSERT_EQ(maps.getMapDataList().size(), 1u);
    EXPECT_EQ(maps.getMapData(1), nullptr);
    ASSERT_NE(maps.getMapData(5), nullptr);
    // A map without stages does not count as fully unlocked, although an empty check over its
    // stages could as well have come out true.
    EXPECT_FALSE(maps.getMapData(5)->isAllCopyUnlocked());
}

struct MapLockCase {
    const char* name;
    const char* xml;
    int mapId;
    bool locked;
};

void PrintTo(const MapLockCase& c, std::ostream* out) {
    *out << c.name;
}

class MapLock : public MapDataManagerTest, public ::testing::WithParamInterface<MapLockCase> {};

TEST_P(MapLock, FollowsThePreviousMap) {
    const MapLockCase& c = GetParam();
    EXPECT_EQ(load(c.xml).isLocked(c.mapId), c.locked) << c.name;
}

// The last two cases differ only in stage 0, which turns map 1 from locked to open. Without a map
// 0 in the data map 1 is open, while an id missing from the data, such as 2 in the first case,
// counts as locked.
INSTANTIATE_TEST_SUITE_P(
    MapDataManager, MapLock,
    ::testing::Values(
        MapLockCase{"unknown map", "<basedata><map><item id=\"1\"/></map></basedata>", 2, true},
        MapLockCase{"no previous map", "<basedata><map><item id=\"1\"/></map></basedata>", 1,
                    false},
        // Every map's previous map is map 0; a map 0 without stages locks the others.
        MapLockCase{"previous map without stages",
                    "<basedata><map><item id=\"0\"/><item id=\"1\"/></map></basedata>", 1, true},
        MapLockCase{"previous map with a stage",
                    "<basedata><map><item id=\"0\"/><item id=\"1\"/></map>"
                    "<copy><item id=\"0\" map_id=\"0\"/></copy></basedata>",
                    1, false}),
    eng::testsupport::CaseName());

}  // namespace
