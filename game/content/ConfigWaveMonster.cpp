#include "game/content/ConfigWaveMonster.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

void ConfigWaveMonster::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    using namespace xml_util;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigWaveMonsterData data;
        data.id = getCurAttributeInt(item, "id", 0);
        data.wave_id = getCurAttributeInt(item, "wave_id", 0);
        data.monster_id = getCurAttributeInt(item, "monster_id", 0);
        data.row_index = getCurAttributeInt(item, "row_index", 0);
        m_items[data.id] = data;
    }
}

void ConfigWaveMonster::clear() {
    m_items.clear();
}

std::vector<ConfigWaveMonsterData> ConfigWaveMonster::getWaveMonsterDataList(int waveId) const {
    std::vector<ConfigWaveMonsterData> list;
    for (const auto& entry : m_items) {
        if (entry.second.wave_id == waveId) list.push_back(entry.second);
    }
    return list;
}

std::vector<ConfigWaveMonsterData> ConfigWaveMonster::getAllWaveMonsterDataList() const {
    std::vector<ConfigWaveMonsterData> list;
    list.reserve(m_items.size());
    for (const auto& entry : m_items) list.push_back(entry.second);
    return list;
}
