#include "game/board/BoardListener.h"

#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <algorithm>

int BoardListener::getBoardSkillCount(int skill, bool opponent) const {
    // A listener without an arena opponent knows no opponent fairy: nothing to take.
    if (opponent) return 0;
    SkillManager* skills = SkillManager::getInstance();
    const skillData fairy = skills->getFairyBySkillType(skill);
    if (fairy.Fairy_Id == 0) return 0;
    const int level = std::max(UserDataManager::getUserFairyLevel(fairy.Fairy_Id), 1);
    return skills->getFairyLevelData(fairy.Fairy_Id, level).Skill_Integer;
}
