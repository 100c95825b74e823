#pragma once

#include "engine/base/Ref.h"
#include "game/content/SkillTypes.h"
#include "game/content/playerUpdateData.h"
#include "game/content/skillData.h"

#include <map>

// The fairy, fairy-level and player-level tables ("fairy.json", "fairyUpdate.json",
// "playerUpdate.json"), read on the first getInstance() and kept, read-only, until exit.
// A lookup of a missing key yields a record of zeros and empty texts.
class SkillManager : public eng::Ref {
public:
    static SkillManager* getInstance();
    // Tests start clean with this; the next getInstance() reads the files again.
    static void destroyInstance();

    // The fairy whose skill is skillType (the later one when two share it).
    skillData getFairyBySkillType(int skillType) const;
    skillData getFairyById(int fairyId) const;
    // The level record of a fairy at a fairy level.
    skillData getFairyLevelData(int fairyId, int level) const;
    // The values of skillType at the player's current level of its fairy: the lookup every
    // skill performs (Skill_NeedPower, Skill_Integer, Skill_Percent, Skill_Time).
    skillData getSkillValue(int skillType) const;
    playerUpdateData getPlayerLevelData(int level) const;

    // Every fairy record by fairy id, in id order.
    const std::map<int, skillData>& getFairies() const { return m_fairyById; }
    // The highest level of a fairy's level table; 0 when it has none.
    int getFairyMaxLevel(int fairyId) const;

    // Posts the notification named by the fairy's Skill_Type in decimal ("1".."16") with
    // object; nothing (with a log line) for an unknown fairy.
    void onTouchFairyId(FAIRY_ID id, eng::Ref* object);
    // The tables do not change with time.
    void updateGameTime(float dtSec);

private:
    SkillManager() = default;
    void loadSkillData();
    void loadSkillUpdateDate();
    void loadUserUpdateData();

    std::map<int, skillData> m_fairyBySkillType;
    std::map<int, skillData> m_fairyById;
    std::map<int, std::map<int, skillData>> m_fairyLevels;
    std::map<int, playerUpdateData> m_playerLevels;
};
