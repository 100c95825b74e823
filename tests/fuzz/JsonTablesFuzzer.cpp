// The JSON tables: the input stands for every one of them at once (fairies, fairy levels,
// player levels, VIP levels), read by the game's own loaders.
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* table :
         {"fairy.json", "fairyUpdate.json", "playerUpdate.json", "vipUpdate.json"}) {
        fuzz::serveFile(table, data, size);
    }
    SkillManager* skills = SkillManager::getInstance();
    for (const auto& [fairyId, fairy] : skills->getFairies()) {
        skills->getFairyLevelData(fairyId, skills->getFairyMaxLevel(fairyId));
        skills->getSkillValue(fairy.Skill_Type);
    }
    skills->getPlayerLevelData(1);
    SkillManager::destroyInstance();
    UserDataManager::loadVipData();
    fuzz::endInput();
    return 0;
}
