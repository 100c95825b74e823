/*
 * Keeps stage waves in a map sorted by record id, filled from XML through one list that pairs each
 * attribute name with the function storing its value. A load empties the map before reading, so
 * two loads never mix. Queries return copies in key order, which stay usable after a reload.
 */
#include "game/content/ConfigCopyWave.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

namespace {

using namespace xml_util;

// The attributes of a stage wave item, in the order the base data lists them. The wave time
// is read as a whole number of seconds.
const AttributeField<ConfigCopyWaveData> kFields[] = {
    {"id", readNumberInto<&ConfigCopyWaveData::id>},
    {"copy_id", readNumberInto<&ConfigCopyWaveData::copy_id>},
    {"copy_wave_index", readNumberInto<&ConfigCopyWaveData::copy_wave_index>},
    {"copy_wave_time",
     [](ConfigCopyWaveData& record, const char* text) {
         int seconds = 0;
         parseNumber(text, seconds);
         record.copy_wave_time = static_cast<float>(seconds);
     }},
    {"wave_id", readNumberInto<&ConfigCopyWaveData::wave_id>},
    {"isPause",
     [](ConfigCopyWaveData& record, const char* text) {
         int pause = 0;
         parseNumber(text, pause);
         // Only 1 sets the flag; 0, 2 or -1 leave it false.
         record.isPause = pause == 1;
     }},
};

}  // namespace

void ConfigCopyWave::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigCopyWaveData data;
        readAttributes(item, kFields, data);
        // The end hint makes inserts cheap while ids arrive ascending; other orders still sort
        // correctly, and a repeated id replaces the earlier record.
        m_items.insert_or_assign(m_items.end(), data.id, data);
    }
}

void ConfigCopyWave::clear() {
    m_items.clear();
}

std::vector<ConfigCopyWaveData> ConfigCopyWave::getConfigCopyWaveDataList(int copyId) const {
    std::vector<ConfigCopyWaveData> list;
    for (const auto& entry : m_items) {
        // Records are keyed by their own id, so finding one stage's waves takes a full pass.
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
