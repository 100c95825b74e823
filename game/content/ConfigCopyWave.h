#pragma once

#include <map>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One wave of a stage: when it appears (seconds from the start of the stage), which
// "wavemonster" group it releases, and whether the next wave waits for an empty field.
struct ConfigCopyWaveData {
    int id = 0;
    int copy_id = 0;
    int copy_wave_index = 0;
    float copy_wave_time = 0.0f;
    int wave_id = 0;
    bool isPause = false;
};

// The "copywave" section of the base data, keyed by record id.
class ConfigCopyWave {
public:
    // Replaces the table with the "item" children of section (null leaves it empty).
    void loadFromXml(const tinyxml2::XMLElement* section);
    void clear();

    // The waves of stage copyId, ascending record id.
    std::vector<ConfigCopyWaveData> getConfigCopyWaveDataList(int copyId) const;
    // Every record, ascending record id.
    std::vector<ConfigCopyWaveData> getAllCopyWaveDataList() const;

private:
    std::map<int, ConfigCopyWaveData> m_items;
};
