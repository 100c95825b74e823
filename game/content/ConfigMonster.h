#pragma once

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One monster kind of the base data. The *_tex texts are printf formats of frame names with
// one "%d" for the frame number; atk_pos is the fraction of the launch line at which the
// monster stops to attack; skillType names the monster skill and its sprite sheet.
struct ConfigMonsterData {
    int id = 0;
    std::string name;
    std::string move_tex;
    int move_num = 0;
    std::string atk_tex;
    int attack_num = 0;
    std::string stand_tex;
    int stand_num = 0;
    std::string behit_tex;
    int behit_num = 0;
    int hp = 0;
    int aggression = 0;
    int weight = 0;
    int speed = 0;
    int skill_id = 0;
    float interval = 0.0f;
    float atk_pos = 0.0f;
    int priority = 0;
    bool boss = false;
    int bullet = 0;
    int skillAtk = 0;
    int skillTime = 0;
    int skillType = 0;
};

// The "monster" section of the base data, keyed by monster id. Loaded once at launch: a
// second load adds to the table instead of replacing it.
class ConfigMonster {
public:
    // Adds the "item" children of section; an id seen before takes the later values.
    void loadFromXml(const tinyxml2::XMLElement* section);
    void clear();

    // A copy of the record; the empty record for an unknown id.
    ConfigMonsterData getConfigMonsterData(int id) const;
    bool hasConfigMonsterData(int id) const;
    // Every record, ascending id.
    std::vector<ConfigMonsterData> getConfigMonsterDataList() const;

private:
    std::map<int, ConfigMonsterData> m_items;
};
