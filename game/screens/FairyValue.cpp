/*
 * Looks up a fairy's skill text, preferring the row for the level and falling back to the fairy's
 * own row when that text is empty.
 */
#include "game/screens/FairyValue.h"

#include "game/content/SkillManager.h"

std::string FairyValue::getSkillDes(int fairyId, int level) {
    skillData atLevel = SkillManager::getInstance()->getFairyLevelData(fairyId, level);
    if (!atLevel.Skill_Description.empty()) return atLevel.Skill_Description;
    return SkillManager::getInstance()->getFairyById(fairyId).Skill_Description;
}
