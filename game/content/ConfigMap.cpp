/*
 * Stores the map records of the base data by id and hands out copies of them, a fresh load
 * replacing all earlier records.
 */
#include "game/content/ConfigMap.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

void ConfigMap::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigMapData data;
        data.id = xml_util::getCurAttributeInt(item, "id", 0);
        data.copy_count = xml_util::getCurAttributeInt(item, "copy_count", 0);
        // When two items share an id, the later one wins.
        m_items[data.id] = data;
    }
}

void ConfigMap::clear() {
    m_items.clear();
}

ConfigMapData ConfigMap::getConfigMapData(int id) const {
    auto found = m_items.find(id);
    // An unknown id yields a record with id 0, which looks the same as a stored record 0 holding
    // default values.
    return found == m_items.end() ? ConfigMapData() : found->second;
}

std::vector<ConfigMapData> ConfigMap::getConfigMapDataList() const {
    std::vector<ConfigMapData> list;
    list.reserve(m_items.size());
    for (const auto& entry : m_items) list.push_back(entry.second);
    return list;
}
