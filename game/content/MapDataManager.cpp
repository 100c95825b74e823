/*
 * Builds and owns the run-time maps, taking map records from the shared pool and letting each map
 * fetch its own stages, so both tables must be loaded before initData.
 */
#include "game/content/MapDataManager.h"

#include "game/content/DataPool.h"
#include "game/content/MapData.h"

MapDataManager::MapDataManager() = default;
MapDataManager::~MapDataManager() = default;

void MapDataManager::initData() {
    // Frees the old maps and their stages, so pointers handed out earlier dangle from here on.
    m_maps.clear();
    for (const ConfigMapData& record :
         DataPool::getInstance()->m_configMap.getConfigMapDataList()) {
        auto map = std::make_unique<MapData>(record);
        map->initCopyData();
        m_maps.push_back(std::move(map));
    }
}

MapData* MapDataManager::getMapData(int mapId) const {
    for (const auto& map : m_maps) {
        if (map->getId() == mapId) return map.get();
    }
    return nullptr;
}

std::vector<MapData*> MapDataManager::getMapDataList() const {
    std::vector<MapData*> list;
    list.reserve(m_maps.size());
    for (const auto& map : m_maps) list.push_back(map.get());
    return list;
}

bool MapDataManager::isLocked(int mapId) const {
    const MapData* map = getMapData(mapId);
    if (map == nullptr) return true;
    const MapData* previous = getMapData(map->getPrevId());
    // With prev_id 0 and no map 0 in the table, a known map is open.
    if (previous == nullptr) return false;
    return previous->getCopyDataList().empty();
}
