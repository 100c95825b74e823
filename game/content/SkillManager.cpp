/*
 * Loads three JSON tables into maps and answers lookups by copying records out of them. The first
 * getInstance() runs the three loaders in a fixed order, since the fairy-level loader takes its
 * number of tables from the fairies already loaded. A file that cannot be used leaves its own map
 * empty and loading goes on, so later lookups yield default records instead of failing. A skill's
 * values come from a chain: skill type to fairy id, fairy id to the user's fairy level, then both
 * to one level record.
 */
#include "game/content/SkillManager.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/NotificationCenter.h"
#include "game/content/json_util.h"
#include "game/player/UserDataManager.h"

#include <string>

namespace {

SkillManager* s_instance = nullptr;

const char* const kFairyFile = "fairy.json";
const char* const kFairyUpdateFile = "fairyUpdate.json";
const char* const kPlayerUpdateFile = "playerUpdate.json";
const int kFirstFairyId = 100001;

// The document stays usable after the local text is gone, because this kind of parse copies the
// strings into it. Callers read the document only after a true result.
bool readDocument(const char* fileName, rapidjson::Document& document) {
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(fileName);
    return json_util::parseDocument(text, fileName, document);
}

}  // namespace

SkillManager* SkillManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new SkillManager();
        // Must run before loadSkillUpdateDate(), which sizes its loop by m_fairyById; with no
        // fairies loaded yet it would store no level tables.
        s_instance->loadSkillData();
        s_instance->loadSkillUpdateDate();
        s_instance->loadUserUpdateData();
    }
    return s_instance;
}

void SkillManager::destroyInstance() {
    if (s_instance == nullptr) return;
    s_instance->release();
    // The null pointer is what makes the next getInstance() load again; without it callers would
    // be handed the released object.
    s_instance = nullptr;
}

void SkillManager::loadSkillData() {
    rapidjson::Document document;
    if (!readDocument(kFairyFile, document)) return;
    if (!document.IsArray()) {
        eng::log("%s: the root is not an array, no fairies loaded", kFairyFile);
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        // The json_util readers look up members by name, which rapidjson allows only on objects,
        // so other elements are passed over.
        if (!element.IsObject()) continue;
        skillData fairy;
        fairy.Fairy_Id = json_util::getInt(element, "Fairy_Id", kFairyFile);
        fairy.Fairy_Name = json_util::getString(element, "Fairy_Name", kFairyFile);
        fairy.Skill_Name = json_util::getString(element, "Skill_Name", kFairyFile);
        fairy.Skill_Description = json_util::getString(element, "Skill_Description", kFairyFile);
        fairy.Skill_Object = json_util::getInt(element, "Skill_Object", kFairyFile);
        fairy.Skill_Type = json_util::getInt(element, "Skill_Type", kFairyFile);
        fairy.Upgrading_Description1 =
            json_util::getString(element, "Upgrading_Description1", kFairyFile);
        fairy.Upgrading_Description2 =
            json_util::getString(element, "Upgrading_Description2", kFairyFile);
        fairy.Upgrading_Description3 =
            json_util::getString(element, "Upgrading_Description3", kFairyFile);
        fairy.Fairy_Gold = json_util::getInt(element, "Fairy_Gold", kFairyFile);
        fairy.Fairy_diamond = json_util::getInt(element, "Fairy_diamond", kFairyFile);
        // A fairy without an id or a skill type could never be asked for, and would shift
        // the ids that get level tables.
        if (fairy.Fairy_Id <= 0 || fairy.Skill_Type < SKILL_BLUE_1 ||
            fairy.Skill_Type > SKILL_RED_4) {
            eng::log("%s: fairy %d with skill type %d skipped", kFairyFile, fairy.Fairy_Id,
                     fairy.Skill_Type);
            continue;
        }
        // Both maps get a full copy. When two fairies share a skill type the later one wins here,
        // while both stay reachable by their ids; a repeated id keeps the later record in the id
        // map.
        m_fairyBySkillType[fairy.Skill_Type] = fairy;
        m_fairyById[fairy.Fairy_Id] = fairy;
    }
}

void SkillManager::loadSkillUpdateDate() {
    rapidjson::Document document;
    if (!readDocument(kFairyUpdateFile, document)) return;
    if (!document.IsObject()) {
        eng::log("%s: the root is not an object, no fairy levels loaded", kFairyUpdateFile);
        return;
    }
    // Level tables belong to the fairy ids 100001 upward, one per loaded fairy.
    int fairyCount = static_cast<int>(m_fairyById.size());
    // Ids are counted up from the first one, not taken from the map's keys: 16 loaded fairies try
    // 100001 to 100016. An id with no member in the file gets no table.
    for (int b = 0; b < fairyCount; ++b) {
        int fairyId = kFirstFairyId + b;
        std::string name = std::to_string(fairyId);
        auto member = document.FindMember(name.c_str());
        if (member == document.MemberEnd()) continue;
        if (!member->value.IsArray()) {
            eng::log("%s: member %s is not an array, fairy has no levels", kFairyUpdateFile,
                     name.c_str());
            continue;
        }
        // Sorted by level, which getFairyMaxLevel() relies on. An empty array still gives the
        // fairy an entry, with no levels in it.
        std::map<int, skillData> levels;
        for (const rapidjson::Value& element : member->value.GetArray()) {
            if (!element.IsObject()) continue;
            skillData record;
            record.Skill_Level = json_util::getInt(element, "Skill_Level", kFairyUpdateFile);
            record.Skill_NeedPower =
                json_util::getInt(element, "Skill_NeedPower", kFairyUpdateFile);
            record.Skill_Integer = json_util::getInt(element, "Skill_Integer", kFairyUpdateFile);
            record.Skill_Percent = json_util::getDouble(element, "Skill_Percent", kFairyUpdateFile);
            record.Skill_Time =
                static_cast<float>(json_util::getDouble(element, "Skill_Time", kFairyUpdateFile));
            // Only the level fields are filled, so Fairy_Id and the texts of a level record stay 0
            // and empty. A repeated level keeps the later record.
            levels[record.Skill_Level] = record;
        }
        m_fairyLevels[fairyId] = levels;
    }
}

void SkillManager::loadUserUpdateData() {
    rapidjson::Document document;
    if (!readDocument(kPlayerUpdateFile, document)) return;
    if (!document.IsObject()) {
        eng::log("%s: the root is not an object, no player levels loaded", kPlayerUpdateFile);
        return;
    }
    auto member = document.FindMember("playerData");
    if (member == document.MemberEnd() || !member->value.IsArray()) {
        eng::log("%s: no array \"playerData\", no player levels loaded", kPlayerUpdateFile);
        return;
    }
    for (const rapidjson::Value& element : member->value.GetArray()) {
        if (!element.IsObject()) continue;
        playerUpdateData row;
        row.Player_Level = json_util::getInt(element, "Player_Level", kPlayerUpdateFile);
        row.Player_Exp = json_util::getInt(element, "Player_Exp", kPlayerUpdateFile);
        row.Player_Hp = json_util::getInt(element, "Player_Hp", kPlayerUpdateFile);
        row.Player_Action = json_util::getInt(element, "Player_Action", kPlayerUpdateFile);
        row.Player_FairyLevel = json_util::getInt(element, "Player_FairyLevel", kPlayerUpdateFile);
        // A repeated Player_Level replaces the earlier row, and a row without one lands under
        // level 0.
        m_playerLevels[row.Player_Level] = row;
    }
}

skillData SkillManager::getFairyBySkillType(int skillType) const {
    // The lookups use find() because operator[] would add an entry for a missing key and cannot be
    // called on a const map.
    auto found = m_fairyBySkillType.find(skillType);
    return found == m_fairyBySkillType.end() ? skillData() : found->second;
}

skillData SkillManager::getFairyById(int fairyId) const {
    auto found = m_fairyById.find(fairyId);
    return found == m_fairyById.end() ? skillData() : found->second;
}

skillData SkillManager::getFairyLevelData(int fairyId, int level) const {
    auto fairy = m_fairyLevels.find(fairyId);
    if (fairy == m_fairyLevels.end()) return skillData();
    auto record = fairy->second.find(level);
    return record == fairy->second.end() ? skillData() : record->second;
}

// For type 5, the fairy stored under 5 gives an id, say 100005, the user data gives its level, say
// 3, and the result is record 3 of table 100005. A level without a record gives the default
// record.
skillData SkillManager::getSkillValue(int skillType) const {
    int fairyId = getFairyBySkillType(skillType).Fairy_Id;
    // 0 can stand for a missing fairy because loadSkillData() stores only ids above 0.
    if (fairyId == 0) return skillData();
    return getFairyLevelData(fairyId, UserDataManager::getUserFairyLevel(fairyId));
}

playerUpdateData SkillManager::getPlayerLevelData(int level) const {
    auto found = m_playerLevels.find(level);
    return found == m_playerLevels.end() ? playerUpdateData() : found->second;
}

int SkillManager::getFairyMaxLevel(int fairyId) const {
    auto fairy = m_fairyLevels.find(fairyId);
    // The empty check guards rbegin(), which must not be dereferenced on an empty table.
    if (fairy == m_fairyLevels.end() || fairy->second.empty()) return 0;
    // The last key of the ordered map is the highest level: levels 1, 2 and 5 give 5, not the
    // count 3.
    return fairy->second.rbegin()->first;
}

void SkillManager::onTouchFairyId(FAIRY_ID id, eng::Ref* object) {
    auto found = m_fairyById.find(id);
    if (found == m_fairyById.end()) {
        eng::log("SkillManager: fairy %d is not in %s, no skill released", static_cast<int>(id),
                 kFairyFile);
        return;
    }
    // The range check in loadSkillData() keeps these names within "1" to "16".
    eng::NotificationCenter::getInstance()->postNotification(
        std::to_string(found->second.Skill_Type), object);
}

void SkillManager::updateGameTime(float) {}
