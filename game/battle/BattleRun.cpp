/*
 * Prepares a stage battle from nothing and sums up its state in text. createStage loads the data
 * tables, refuses a stage that is not in them, loads the shared and the stage's own sprite sheets,
 * and only then builds the scene. The order matters, because both the check and the choice of
 * monster sheets read the tables. The two summary functions only read a scene and can be called
 * while the battle is still running.
 */
#include "game/battle/BattleRun.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "game/app/LoadHelper.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/content/DataPool.h"

#include <cstdio>  // snprintf for the summary line
#include <set>
#include <vector>

void BattleRun::loadTables() {
    // A filled stage table is taken as the sign that loading was done, so repeated calls cost
    // little. The user data is then not loaded again either.
    if (!DataPool::getInstance()->m_configCopy.getAllCopyDataId().empty()) return;
    LoadHelper::loadData(false);
    LoadHelper::loadUserData();
}

void BattleRun::loadBattleSheets() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // These are file names without extension and must match the files letter for letter, odd
    // spellings included. A name with no plist is skipped silently, and so is a sheet that is
    // already loaded, which makes repeated calls harmless.
    for (const char* sheet :
         {"battleArt", "skillReveal", "gemEfffect", "comboNum", "fight_ani", "wall_be_attacked",
          "effect_lighting", "goldTurn", "fairy_common", "fairy_common_2", "fairy_common_3",
          "monsterCommon", "ReadyGo", "GameWorld", "GameWorld2"}) {
        const std::string plist = std::string(sheet) + ".plist";
        if (frames->isSpriteFramesWithFileLoaded(plist) || !files->isFileExist(plist)) continue;
        frames->addSpriteFramesWithFile(plist, std::string(sheet) + ".png");
    }
}

// createStage does not call this, so code that sets up an arena fight has to do so itself. It
// skips loaded and missing sheets in the same way as loadBattleSheets.
void BattleRun::loadArenaSheets() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"pvpSkill", "ArenaVsAnimation", "PvpTopNode"}) {
        const std::string plist = std::string(sheet) + ".plist";
        if (frames->isSpriteFramesWithFileLoaded(plist) || !files->isFileExist(plist)) continue;
        frames->addSpriteFramesWithFile(plist, std::string(sheet) + ".png");
    }
}

void BattleRun::preloadStageSheets(int copyId) {
    DataPool* pool = DataPool::getInstance();
    // A set, because the same monster can appear in many rows and waves but needs its sheets only
    // once.
    std::set<int> ids;
    for (const ConfigCopyWaveData& wave :
         pool->m_configCopyWave.getConfigCopyWaveDataList(copyId)) {
        for (const auto& row : pool->m_configWaveMonster.getWaveMonsterDataList(wave.wave_id)) {
            ids.insert(row.monster_id);
        }
    }
    std::vector<std::string> sheets;
    for (int id : ids) {
        // Monsters 18 and 19 each need one sheet beyond those that follow from their own id and
        // skill. The names end in a dot so that "plist" or "png" can be appended below.
        if (id == 18) sheets.push_back("Monster_17.");
        if (id == 19) sheets.push_back("monsterSkill_8_2.");
        sheets.push_back("Monster_" + std::to_string(id) + ".");
        const int skill = pool->m_configMonster.getConfigMonsterData(id).skillType;
        if (skill > 0) sheets.push_back("monsterSkill_" + std::to_string(skill) + ".");
        // These three skills have a second sheet. A monster 5 with skill 3 asks for Monster_5,
        // monsterSkill_3 and monsterSkill_3_2.
        if (skill == 3 || skill == 8 || skill == 10) {
            sheets.push_back("monsterSkill_" + std::to_string(skill) + "_2.");
        }
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const std::string& base : sheets) {
        // Both files must exist, so a monster without its own sheet is passed over. The texture is
        // loaded first and handed to the frame cache, and a failed image load skips the frames
        // too.
        if (!files->isFileExist(base + "plist") || !files->isFileExist(base + "png")) continue;
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(base + "png");
        if (texture != nullptr) frames->addSpriteFramesWithFile(base + "plist", texture);
    }
}

// Returns null for a stage that is not in the table, so the caller must check the result before
// using it.
GameScene* BattleRun::createStage(int copyId, bool isMineral) {
    loadTables();
    // An unknown stage would be won at once, with stars and progress stored for it.
    if (DataPool::getInstance()->m_configCopy.getConfigCopyData(copyId).id != copyId) {
        eng::log("BattleRun: stage %d is not in the stage table", copyId);
        return nullptr;
    }
    loadBattleSheets();
    preloadStageSheets(copyId);
    return GameScene::createForStage(copyId, isMineral);
}

// Until the end has been handled, the result reads "running" and the stars are given as 0. A
// missing monster or wall layer also gives zeros.
std::string BattleRun::summaryLine(const GameScene& scene) {
    const char* result = "running";
    if (scene.isEndHandled()) result = scene.isGameWon() ? "win" : "lose";
    const MonsterLayer* monsters = scene.getMonsterLayer();
    const int total = monsters != nullptr ? monsters->getWaveCount() : 0;
    const WallLayer* wall = scene.getWallLayer();
    char line[256];
    // snprintf cuts the text to fit the buffer, so a longer line would lose its end but not
    // overrun. The score is cast because %d needs an int.
    std::snprintf(line, sizeof line,
                  "battle: stage %d, result %s, stars %d, score %d, waves %d/%d, killed %d, "
                  "wall %d/%d, bullets %d, seconds %d",
                  scene.getCopyId(), result, scene.isEndHandled() ? scene.getStarCount() : 0,
                  static_cast<int>(scene.getScore()), scene.getShownWave(), total,
                  scene.getMonstersKilled(), wall != nullptr ? wall->getHp() : 0,
                  wall != nullptr ? wall->getRecoveryCap() : 0, scene.getBulletsFired(),
                  scene.getGameTime());
    return line;
}

std::string BattleRun::skillsLine(const GameScene& scene) {
    const SkillLayer* skills = scene.getSkillLayer();
    // Slots 1 to 4 are blue, green, yellow and red, the same order as the colour numbers of the
    // skill bar. Without a skill layer the counts are 0.
    auto count = [skills](int slot) {
        return skills != nullptr ? skills->getReleasedCount(slot) : 0;
    };
    return "skills: blue " + std::to_string(count(1)) + ", green " + std::to_string(count(2)) +
           ", yellow " + std::to_string(count(3)) + ", red " + std::to_string(count(4));
}
