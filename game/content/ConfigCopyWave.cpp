#include "game/content/ConfigCopyWave.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

void ConfigCopyWave::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    using namespace xml_util;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigCopyWaveData data;
        data.id = getCurAttributeInt(item, "id", 0);
        data.copy_id = getCurAttributeInt(item, "copy_id", 0);
        data.copy_wave_index = getCurAttributeInt(item, "copy_wave_index", 0);
        data.copy_wave_time = static_cast<float>(getCurAttributeInt(item, "copy_wave_time", 0));
        data.wave_id = getCurAttributeInt(item, "wave_id", 0);
        data.isPause = getCurAttributeInt(item, "isPause", 0) == 1;
        m_items[data.id] = data;
    }
}

void ConfigCopyWave::clear() {
    m_items.clear();
}

std::vector<ConfigCopyWaveData> ConfigCopyWave::getConfigCopyWaveDataList(int copyId) const {
    std::vector<ConfigCopyWaveData> list;
    for (const auto& entry : m_items) {
        if (entry.second.copy_id == copyId) list.push_back(entry.second);
    }
    return list;
}

std::vector<ConfigCopyWaveData> ConfigCopyWave::getAllCopyWaveDataList() const {
    std::vector<ConfigCopyWaveData> list;
    list.reserve(m_items.size());
    for (const auto& entry : m_items) list.push_back(entry.second);
    return list;
}
