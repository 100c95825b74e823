/*
 * Turns monster items of the base data into records sorted by monster id. Each item starts as a
 * default record, and the field list then sends each attribute it names to a typed reader, so a
 * new numeric or text attribute needs a struct member and one line in the list. Loading merges
 * into what is already held; clear is the only way to drop records.
 */
#include "game/content/ConfigMonster.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

namespace {

using namespace xml_util;

// The attributes of a monster item, in the order the base data lists them.
const AttributeField<ConfigMonsterData> kFields[] = {
    {"id", readNumberInto<&ConfigMonsterData::id>},
    {"name", readTextInto<&ConfigMonsterData::name>},
    {"move_tex", readTextInto<&ConfigMonsterData::move_tex>},
    {"move_num", readNumberInto<&ConfigMonsterData::move_num>},
    {"atk_tex", readTextInto<&ConfigMonsterData::atk_tex>},
    {"attack_num", readNumberInto<&ConfigMonsterData::attack_num>},
    {"stand_tex", readTextInto<&ConfigMonsterData::stand_tex>},
    {"stand_num", readNumberInto<&ConfigMonsterData::stand_num>},
    {"behit_tex", readTextInto<&ConfigMonsterData::behit_tex>},
    {"behit_num", readNumberInto<&ConfigMonsterData::behit_num>},
    {"hp", readNumberInto<&ConfigMonsterData::hp>},
    {"aggression", readNumberInto<&ConfigMonsterData::aggression>},
    {"weight", readNumberInto<&ConfigMonsterData::weight>},
    {"speed", readNumberInto<&ConfigMonsterData::speed>},
    {"skill_id", readNumberInto<&ConfigMonsterData::skill_id>},
    {"priority", readNumberInto<&ConfigMonsterData::priority>},
    {"interval", readNumberInto<&ConfigMonsterData::interval>},
    {"atk_pos", readNumberInto<&ConfigMonsterData::atk_pos>},
    {"boss",
     [](ConfigMonsterData& record, const char* text) {
         float boss = 0.0f;
         parseNumber(text, boss);
         // Any nonzero number marks a boss, so 1, 2 and 0.5 all give true.
         record.boss = boss != 0.0f;
     }},
    {"bullet", readNumberInto<&ConfigMonsterData::bullet>},
    {"skillAtk", readNumberInto<&ConfigMonsterData::skillAtk>},
    {"skillTime", readNumberInto<&ConfigMonsterData::skillTime>},
    {"skillType", readNumberInto<&ConfigMonsterData::skillType>},
};

}  // namespace

void ConfigMonster::loadFromXml(const tinyxml2::XMLElement* section) {
    // A null section leaves the records already loaded untouched, as nothing is cleared here.
    if (section == nullptr) return;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigMonsterData data;
        readAttributes(item, kFields, data);
        // The whole record is replaced on a repeated id: attributes the later item lacks do not
        // keep the earlier item's values. The end hint only speeds up ascending ids.
        m_items.insert_or_assign(m_items.end(), data.id, data);
    }
}

void ConfigMonster::clear() {
    m_items.clear();
}

ConfigMonsterData ConfigMonster::getConfigMonsterData(int id) const {
    auto found = m_items.find(id);
    return found == m_items.end() ? ConfigMonsterData() : found->second;
}

// Tells a missing id from a stored one, which the default record returned by getConfigMonsterData
// cannot do.
bool ConfigMonster::hasConfigMonsterData(int id) const {
    return m_items.count(id) != 0;
}

std::vector<ConfigMonsterData> ConfigMonster::getConfigMonsterDataList() const {
    std::vector<ConfigMonsterData> list;
    list.reserve(m_items.size());
    for (const auto& entry : m_items) list.push_back(entry.second);
    return list;
}
