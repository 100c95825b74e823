#include "game/content/ConfigMonster.h"

#include "game/content/xml_util.h"

#include <tinyxml2.h>

void ConfigMonster::loadFromXml(const tinyxml2::XMLElement* section) {
    if (section == nullptr) return;
    using namespace xml_util;
    for (const tinyxml2::XMLElement* item = section->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ConfigMonsterData data;
        data.id = getCurAttributeInt(item, "id", 0);
        data.name = getCurAttributeText(item, "name");
        data.move_tex = getCurAttributeText(item, "move_tex");
        data.move_num = getCurAttributeInt(item, "move_num", 0);
        data.atk_tex = getCurAttributeText(item, "atk_tex");
        data.attack_num = getCurAttributeInt(item, "attack_num", 0);
        data.stand_tex = getCurAttributeText(item, "stand_tex");
        data.stand_num = getCurAttributeInt(item, "stand_num", 0);
        data.behit_tex = getCurAttributeText(item, "behit_tex");
        data.behit_num = getCurAttributeInt(item, "behit_num", 0);
        data.hp = getCurAttributeInt(item, "hp", 0);
        data.aggression = getCurAttributeInt(item, "aggression", 0);
        data.weight = getCurAttributeInt(item, "weight", 0);
        data.speed = getCurAttributeInt(item, "speed", 0);
        data.skill_id = getCurAttributeInt(item, "skill_id", 0);
        data.priority = getCurAttributeInt(item, "priority", 0);
        data.interval = getCurAttributeFloat(item, "interval", 0.0f);
        data.atk_pos = getCurAttributeFloat(item, "atk_pos", 0.0f);
        data.boss = getCurAttributeFloat(item, "boss", 0.0f) != 0.0f;
        data.bullet = getCurAttributeInt(item, "bullet", 0);
        data.skillAtk = getCurAttributeInt(item, "skillAtk", 0);
        data.skillTime = getCurAttributeInt(item, "skillTime", 0);
        data.skillType = getCurAttributeInt(item, "skillType", 0);
        m_items[data.id] = data;
    }
}

void ConfigMonster::clear() {
    m_items.clear();
}

ConfigMonsterData ConfigMonster::getConfigMonsterData(int id) const {
    auto found = m_items.find(id);
    return found == m_items.end() ? ConfigMonsterData() : found->second;
}

bool ConfigMonster::hasConfigMonsterData(int id) const {
    return m_items.count(id) != 0;
}

std::vector<ConfigMonsterData> ConfigMonster::getConfigMonsterDataList() const {
    std::vector<ConfigMonsterData> list;
    list.reserve(m_items.size());
    for (const auto& entry : m_items) list.push_back(entry.second);
    return list;
}
