/*
 * Holds the monsters of the wave groups, sorted by record id, and reads them from XML through a
 * list of attribute names and readers. Loading starts from an empty map, so the table reflects the
 * last section given.
 */
#include "game/content/ConfigWaveMonster.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

namespace {

using namespace xml_util;

// The attributes of a wave monster item, in the order the base data lists them.
const AttributeField<ConfigWaveMonsterData> kFields[] = {
    {"id", readNumberInto<&ConfigWaveMonsterData::id>},
    {"wave_id", readNumberInto<&ConfigWaveMonsterData::wave_id>},
    {"monster_id", readNumberInto<&ConfigWaveMonsterData::monster_id>},
    {"row_index", readNumberInto<&ConfigWaveMonsterData::row_index>},
};

}  // namespace

void ConfigWaveMonster::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigWaveMonsterData data;
        readAttributes(item, kFields, data);
        // A later item with the same record id overwrites the earlier one; the end hint keeps
        // ascending input cheap.
        m_items.insert_or_assign(m_items.end(), data.id, data);
    }
}

void ConfigWaveMonster::clear() {
    m_items.clear();
}

std::vector<ConfigWaveMonsterData> ConfigWaveMonster::getWaveMonsterDataList(int waveId) const {
    std::vector<ConfigWaveMonsterData> list;
    for (const auto& entry : m_items) {
        // Several records can share a wave_id, since it is not the key; each match is copied out
        // in record order.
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
