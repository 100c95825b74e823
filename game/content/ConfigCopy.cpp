/*
 * Loads stage items from XML into a table keyed by stage id and answers lookups from it.
 * loadFromXml() replaces the whole table and derives each stage's prev_id, which getNextCopyId()
 * and isExistNextCopy() rely on to find the following stage. Lookups return copies, so callers
 * cannot change the table through them.
 */
#include "game/content/ConfigCopy.h"

#include "engine/base/Log.h"
#include "game/content/xml_util.h"

#include <tinyxml2.h>

namespace {

using namespace xml_util;

// The attributes of a stage item, in the order the base data lists them.
const AttributeField<ConfigCopyData> kFields[] = {
    {"id", readNumberInto<&ConfigCopyData::id>},
    {"map_id", readNumberInto<&ConfigCopyData::map_id>},
    {"name", readTextInto<&ConfigCopyData::name>},
    {"condition", readTextInto<&ConfigCopyData::condition>},
    {"tex", readTextInto<&ConfigCopyData::tex>},
    {"cycle", readNumberInto<&ConfigCopyData::cycle>},
    {"type", readNumberInto<&ConfigCopyData::type>},
    {"amount", readNumberInto<&ConfigCopyData::amount>},
    {"one_star_score", readNumberInto<&ConfigCopyData::one_star_score>},
    {"two_star_score", readNumberInto<&ConfigCopyData::two_star_score>},
    {"three_star_score", readNumberInto<&ConfigCopyData::three_star_score>},
    {"one_star_sec", readNumberInto<&ConfigCopyData::one_star_sec>},
    {"two_star_sec", readNumberInto<&ConfigCopyData::two_star_sec>},
    {"three_star_sec", readNumberInto<&ConfigCopyData::three_star_sec>},
    {"one_star_hp", readNumberInto<&ConfigCopyData::one_star_hp>},
    {"two_star_hp", readNumberInto<&ConfigCopyData::two_star_hp>},
    {"three_star_hp", readNumberInto<&ConfigCopyData::three_star_hp>},
    {"x", readNumberInto<&ConfigCopyData::x>},
    {"y", readNumberInto<&ConfigCopyData::y>},
    {"infinite", readNumberInto<&ConfigCopyData::infinite>},
};

}  // namespace

// Clearing comes first, so a null section leaves the table empty instead of keeping the earlier
// stages.
void ConfigCopy::loadFromXml(const tinyxml2::XMLElement* section) {
    clear();
    if (section == nullptr) return;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        // A fresh record for each item keeps one item's values from leaking into the next when an
        // attribute is absent.
        ConfigCopyData data;
        readAttributes(item, kFields, data);
        // Stage ids count up from 0; a negative one is damage, and the stage before
        // INT_MIN cannot be computed.
        if (data.id < 0) {
            eng::log("ConfigCopy: stage id %d is negative; item skipped", data.id);
            continue;
        }
        data.prev_id = data.id - 1;
        // With a duplicate id the later item replaces the earlier one. The end position is just a
        // hint; the key decides where the entry goes.
        m_items.insert_or_assign(m_items.end(), data.id, data);
    }
}

void ConfigCopy::clear() {
    m_items.clear();
}

// An unknown id gives a default-constructed record, not an error.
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

// 0 is the answer for an unknown id, so it looks the same as a stage whose map_id is 0.
int ConfigCopy::getMapId(int id) const {
    auto found = m_items.find(id);
    return found == m_items.end() ? 0 : found->second.map_id;
}

// Scans for the stage whose prev_id is id. As prev_id is the stage's own id minus 1, 7 finds stage
// 8; with stages 7 and 9 only, the gap is not skipped and the result is 0.
int ConfigCopy::getNextCopyId(int id) const {
    for (const auto& entry : m_items) {
        if (entry.second.prev_id == id) return entry.first;
    }
    return 0;
}

// Relies on 0 meaning "none", which works because stage 0 could follow only id -1, an id the
// loader refuses.
bool ConfigCopy::isExistNextCopy(int id) const {
    return getNextCopyId(id) != 0;
}
