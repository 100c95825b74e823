#pragma once

#include "MonsterFixture.h"
#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/BattleRun.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/DataPool.h"
#include "game/content/SkillManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// What a battle showed its observer, as short lines ("wave 1/1", "bullet 0 50 3", ...).
struct BattleLog : BattleObserver {
    std::vector<std::string> lines;
    int bullets = 0;
    int ends = 0;
    bool won = false;
    void onBattleWave(int wave, int total) override {
        lines.push_back("wave " + std::to_string(wave) + "/" + std::to_string(total));
    }
    void onBattleBullet(int type, int damage, int target) override {
        ++bullets;
        lines.push_back("bullet " + std::to_string(type) + " " + std::to_string(damage) + " " +
                        std::to_string(target));
    }
    void onBattleHit(int monster, int damage, int hp) override {
        lines.push_back("hit " + std::to_string(monster) + " " + std::to_string(damage) + " " +
                        std::to_string(hp));
    }
    void onBattleDeath(int monster) override {
        lines.push_back("death " + std::to_string(monster));
    }
    void onBattleWallHit(int damage, int hp) override {
        lines.push_back("wall " + std::to_string(damage) + " " + std::to_string(hp));
    }
    void onBattleEnd(bool win, int stars, int score) override {
        ++ends;
        won = win;
        lines.push_back(std::string(win ? "win " : "lose ") + std::to_string(stars) + " " +
                        std::to_string(score));
    }
    void onBattleScore(int) override {}
};

// Steps the harness 0.05 s at a time until done() or maxSec of game time; true when done() came
// true.
inline bool stepUntil(eng::EngineHarness& harness, const std::function<bool()>& done,
                      float maxSec) {
    for (float t = 0.0f; t < maxSec; t += 0.05f) {
        if (done()) return true;
        harness.step(0.05f);
    }
    return done();
}

// Steps until a monster of scene's first wave is alive and on screen, at most maxSec; null when
// none came.
inline MonsterNode* stepUntilMonsterOnScreen(eng::EngineHarness& harness, GameScene* scene,
                                             float maxSec) {
    MonsterNode* found = nullptr;
    stepUntil(
        harness,
        [&] {
            MonsterLayer* layer = scene->getMonsterLayer();
            if (layer == nullptr) return false;
            for (const auto& node : layer->getAliveMonsters()) {
                if (!node->isDead() && node->isOnScreen()) {
                    found = node.get();
                    return true;
                }
            }
            return false;
        },
        maxSec);
    return found;
}

// A story battle over small tables: stage 1 with the given attributes and waves (see
// waveTables), the player's store empty, the tutorial off. The scene runs in the harness.
struct BattleFixture {
    eng::testsupport::GameHarness harness;
    GameScene* scene = nullptr;
    BattleLog log;

    explicit BattleFixture(const std::string& waves, const std::string& copyAttrs = "",
                           long seed = 3, bool mineral = false) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_TEST_ASSETS);
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
        // The screens a battle opens (intro, pause, help, result, prompts).
        for (const char* folder : {"ui", "ui/GameOver", "ui/GamePause", "ui/GameHelp",
                                   "ui/HintWindow", "animation/gameRelive"}) {
            files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/" + folder);
        }
        srand48(seed);
        harness.setClock(1700000000);
        const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\" " + copyAttrs +
                                "/></copy>" + MonsterFixture::monsterRecords() + waves +
                                "</basedata>";
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
        // The monster sheets are ready before the fight, as the stage shortcut has them.
        BattleRun::loadBattleSheets();
        BattleRun::preloadStageSheets(1);
        scene = GameScene::createForStage(1, mineral);
        EXPECT_NE(scene, nullptr);
        scene->setBattleObserver(&log);
        harness.runScene(scene);
        harness.step();
    }

    ~BattleFixture() {
        if (scene != nullptr) scene->setBattleObserver(nullptr);
    }

    void seconds(float s) { harness.stepSeconds(s, 0.05f); }

    // Steps until done() or maxSec of game time; true when done() came true.
    bool until(const std::function<bool()>& done, float maxSec = 60.0f) {
        return stepUntil(harness, done, maxSec);
    }

    // Waits until a monster of the first wave is alive and on screen.
    MonsterNode* monsterOnScreen() { return stepUntilMonsterOnScreen(harness, scene, 60.0f); }

    // Kills every living monster at once.
    void killAll() {
        MonsterLayer* layer = scene->getMonsterLayer();
        ASSERT_NE(layer, nullptr);
        const std::vector<eng::RefPtr<MonsterNode>> alive = layer->getAliveMonsters();
        for (const auto& node : alive) {
            node->cancelProtectiveCover();
            node->beAttacked(9999, 0, 0, 0, 0, 0.0f, false, false);
        }
    }
};

// A removal report of one list of gems of the given types (slots along the bottom row).
inline GemRemoveReport makeReport(GemCellRemoveType key, const std::vector<ELE_TYPE>& types) {
    GemRemoveReport report;
    int col = 0;
    for (ELE_TYPE type : types) {
        eng::RefPtr<GemCellEx> gem(GemCellEx::create(type, BoardLayer::kCellSize));
        gem->row = 0;
        gem->col = col++ % 6;
        report[key].push_back(gem);
    }
    return report;
}

// One wave of one slow monster (record 1, 100 hp) at once.
inline std::string oneMonster() {
    return waveTables({"1:0:0:1"});
}
