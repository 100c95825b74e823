#pragma once

#include <string>

// One monster skill of the monster-skill table. The base data has no section for it.
struct ConfigMonsterSkillData {
    int id = 0;
    std::string name;
    std::string description;
    int cool_time = 0;
    std::string texture1;
    std::string texture2;
    int callMonsterId = 0;
    int aggression = 0;
};

// The monster-skill table. Nothing in the base data fills it, so it holds no records; the
// battle's monster skills are driven by the monster records (skillType, skillTime) instead.
class ConfigMonsterSkill {
public:
    // Always the empty record: the table has no entries.
    ConfigMonsterSkillData getConfigMonsterSkillData(int id) const;
};
