#pragma once

#include <memory>
#include <vector>

class MapData;

// The run-time maps of the world map, rebuilt from the data tables by initData.
class MapDataManager {
public:
    MapDataManager();
    ~MapDataManager();
    MapDataManager(const MapDataManager&) = delete;
    MapDataManager& operator=(const MapDataManager&) = delete;

    // Drops every map and builds one per map record (ascending id), each with its stages.
    void initData();
    // The map, or null for an unknown id. Valid until the next initData.
    MapData* getMapData(int mapId) const;
    // Every map, ascending id. Valid until the next initData.
    std::vector<MapData*> getMapDataList() const;
    // True for an unknown map; false when its previous map does not exist; otherwise true
    // exactly when the previous map holds no stage.
    bool isLocked(int mapId) const;

private:
    std::vector<std::unique_ptr<MapData>> m_maps;
};
