#pragma once

#include <map>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One monster of a wave group and the lane it asks for.
struct ConfigWaveMonsterData {
    int id = 0;
    int wave_id = 0;
    int monster_id = 0;
    int row_index = 0;
};

// The "wavemonster" section of the base data, keyed by record id.
class ConfigWaveMonster {
public:
    // Replaces the table with the "item" children of section (null leaves it empty).
    void loadFromXml(const tinyxml2::XMLElement* section);
    void clear();

    // The monsters of wave group waveId, ascending record id.
    std::vector<ConfigWaveMonsterData> getWaveMonsterDataList(int waveId) const;
    // Every record, ascending record id.
    std::vector<ConfigWaveMonsterData> getAllWaveMonsterDataList() const;

private:
    std::map<int, ConfigWaveMonsterData> m_items;
};
