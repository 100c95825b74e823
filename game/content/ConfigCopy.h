#pragma once

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One stage ("copy") of the base data. prev_id is always id - 1 (the stage that must be won
// first); x and y place the stage button on its 960 x 640 world-map page.
struct ConfigCopyData {
    int id = 0;
    int map_id = 0;
    std::string name;
    std::string condition;
    std::string tex;
    int cycle = 0;
    int type = 0;
    int amount = 0;
    int one_star_score = 0;
    int two_star_score = 0;
    int three_star_score = 0;
    int one_star_sec = 0;
    int two_star_sec = 0;
    int three_star_sec = 0;
    int one_star_hp = 0;
    int two_star_hp = 0;
    int three_star_hp = 0;
    int prev_id = 0;
    int x = 0;
    int y = 0;
    int infinite = 0;
};

// The "copy" section of the base data, keyed by stage id.
class ConfigCopy {
public:
    // Replaces the table with the "item" children of section (null leaves it empty). An item
    // with a negative id is skipped with a log line.
    void loadFromXml(const tinyxml2::XMLElement* section);
    void clear();

    // A copy of the record; the empty record for an unknown id.
    ConfigCopyData getConfigCopyData(int id) const;
    // The stages of map mapId, ascending id.
    std::vector<ConfigCopyData> getConfigCopyDataList(int mapId) const;
    std::vector<int> getAllCopyDataId() const;
    // Map id of the stage, 0 when unknown.
    int getMapId(int id) const;
    // The stage whose previous stage is id (stage id + 1, in whatever map), 0 when none.
    int getNextCopyId(int id) const;
    bool isExistNextCopy(int id) const;

private:
    std::map<int, ConfigCopyData> m_items;
};
