#pragma once

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One map (chapter) of the world map. Only id and copy_count come from the base data; the
// texts stay empty and prev_id stays 0.
struct ConfigMapData {
    int id = 0;
    std::string name;
    std::string description;
    std::string picture;
    int copy_count = 0;
    int prev_id = 0;
    std::string copy_picture;
};

// The "map" section of the base data, keyed by map id.
class ConfigMap {
public:
    // Replaces the table with the "item" children of section (null leaves it empty).
    void loadFromXml(const tinyxml2::XMLElement* section);
    void clear();

    // A copy of the record; the empty record for an unknown id.
    ConfigMapData getConfigMapData(int id) const;
    // Every record, ascending id.
    std::vector<ConfigMapData> getConfigMapDataList() const;

private:
    std::map<int, ConfigMapData> m_items;
};
