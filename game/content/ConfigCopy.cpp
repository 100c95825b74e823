#include "game/content/ConfigCopy.h"

#include "engine/base/Log.h"
#include "game/content/xml_util.h"

#include <tinyxml2.h>

void ConfigCopy::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    using namespace xml_util;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigCopyData data;
        data.id = getCurAttributeInt(item, "id", 0);
        // Stage ids count up from 0; a negative one is damage, and the stage before
        // INT_MIN cannot be computed.
        if (data.id < 0) {
            eng::log("ConfigCopy: stage id %d is negative; item skipped", data.id);
            continue;
        }
        data.map_id = getCurAttributeInt(item, "map_id", 0);
        data.name = getCurAttributeText(item, "name");
        data.condition = getCurAttributeText(item, "condition");
        data.tex = getCurAttributeText(item, "tex");
        data.cycle = getCurAttributeInt(item, "cycle", 0);
        data.type = getCurAttributeInt(item, "type", 0);
        data.amount = getCurAttributeInt(item, "amount", 0);
        data.one_star_score = getCurAttributeInt(item, "one_star_score", 0);
        data.two_star_score = getCurAttributeInt(item, "two_star_score", 0);
        data.three_star_score = getCurAttributeInt(item, "three_star_score", 0);
        data.one_star_sec = getCurAttributeInt(item, "one_star_sec", 0);
        data.two_star_sec = getCurAttributeInt(item, "two_star_sec", 0);
        data.three_star_sec = getCurAttributeInt(item, "three_star_sec", 0);
        data.one_star_hp = getCurAttributeInt(item, "one_star_hp", 0);
        data.two_star_hp = getCurAttributeInt(item, "two_star_hp", 0);
        data.three_star_hp = getCurAttributeInt(item, "three_star_hp", 0);
        data.prev_id = data.id - 1;
        data.x = getCurAttributeInt(item, "x", 0);
        data.y = getCurAttributeInt(item, "y", 0);
        data.infinite = getCurAttributeInt(item, "infinite", 0);
        m_items[data.id] = data;
    }
}

void ConfigCopy::clear() {
    m_items.clear();
}

ConfigCopyData ConfigCopy::getConfigCopyData(int id) const {
    auto found = m_items.find(id);
    return found == m_items.end() ? ConfigCopyData() : found->second;
}

std::vector<ConfigCopyData> ConfigCopy::getConfigCopyDataList(int mapId) const {
    std::vector<ConfigCopyData> list;
    for (const auto& entry : m_items) {
        if (entry.second.map_id == mapId) list.push_back(entry.second);
    }
    return list;
}

std::vector<int> ConfigCopy::getAllCopyDataId() const {
    std::vector<int> ids;
    ids.reserve(m_items.size());
    for (const auto& entry : m_items) ids.push_back(entry.first);
    return ids;
}

int ConfigCopy::getMapId(int id) const {
    auto found = m_items.find(id);
    return found == m_items.end() ? 0 : found->second.map_id;
}

int ConfigCopy::getNextCopyId(int id) const {
    for (const auto& entry : m_items) {
        if (entry.second.prev_id == id) return entry.first;
    }
    return 0;
}

bool ConfigCopy::isExistNextCopy(int id) const {
    return getNextCopyId(id) != 0;
}
