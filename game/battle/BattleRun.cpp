#include "game/battle/BattleRun.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "game/app/LoadHelper.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/WallLayer.h"
#include "game/content/DataPool.h"

#include <cstdio>  // snprintf for the summary line

void BattleRun::loadTables() {
    if (!DataPool::getInstance()->m_configCopy.getAllCopyDataId().empty()) return;
    LoadHelper::loadData(false);
    LoadHelper::loadUserData();
}

void BattleRun::loadBattleSheets() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"battleArt", "gemEfffect", "comboNum", "fight_ani", "wall_be_attacked", "effect_lighting",
          "goldTurn", "fairy_common", "fairy_common_2", "fairy_common_3", "monsterCommon",
          "ReadyGo", "GameWorld", "GameWorld2"}) {
        const std::string plist = std::string(sheet) + ".plist";
        if (frames->isSpriteFramesWithFileLoaded(plist) || !files->isFileExist(plist)) continue;
        frames->addSpriteFramesWithFile(plist, std::string(sheet) + ".png");
    }
}

GameScene* BattleRun::createStage(int copyId, bool isMineral) {
    loadTables();
    loadBattleSheets();
    return GameScene::createForStage(copyId, isMineral);
}

std::string BattleRun::summaryLine(const GameScene& scene) {
    const char* result = "running";
    if (scene.isEndHandled()) result = scene.isGameWon() ? "win" : "lose";
    const MonsterLayer* monsters = scene.getMonsterLayer();
    const int total = monsters != nullptr ? monsters->getWaveCount() : 0;
    const WallLayer* wall = scene.getWallLayer();
    char line[256];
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
