/*
 * Answers each skill lookup with a default record, ignoring the id.
 */
#include "game/content/ConfigMonsterSkill.h"

ConfigMonsterSkillData ConfigMonsterSkill::getConfigMonsterSkillData(int id) const {
    (void)id;
    return ConfigMonsterSkillData();
}
