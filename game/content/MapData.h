#pragma once

#include "game/content/ConfigMap.h"

#include <memory>
#include <string>
#include <vector>

class CopyData;

// One run-time map: a copy of its record and the stages it owns, ascending stage id.
class MapData {
public:
    explicit MapData(const ConfigMapData& record);
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    int getId() const { return m_record.id; }
    int getCopyCount() const { return m_record.copy_count; }
    int getPrevId() const { return m_record.prev_id; }
    const std::string& getName() const { return m_record.name; }
    const std::string& getDesp() const { return m_record.description; }
    const std::string& getTexture() const { return m_record.picture; }
    const std::string& getCopyTexture() const { return m_record.copy_picture; }

    // The stages, ascending id. Valid until the next initCopyData.
    std::vector<CopyData*> getCopyDataList() const;
    // True when the map holds at least one stage.
    bool isAllCopyUnlocked() const;
    // Rebuilds the stage list from the stage records of this map.
    void initCopyData();

private:
    ConfigMapData m_record;
    std::vector<std::unique_ptr<CopyData>> m_copies;
};
