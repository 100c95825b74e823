// Opening the victory screen (its layout, the stage reward file read and searched, the rewards
// credited to the store and reported), beside a baseline: reading and parsing the same reward
// file with RapidJSON alone. The aim is well within one frame (16 ms).
#include "engine/assets/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "game/battle/BattleRun.h"
#include "game/battle/GameScene.h"
#include "game/battle/WinLayer.h"
#include "game/content/DataPool.h"
#include "game/content/SkillManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

namespace {

// Stage 1 of small tables running in the harness, with the game's own screens and rewards.
struct BenchVictory {
    eng::EngineHarness harness;
    GameScene* scene = nullptr;

    BenchVictory() {
        eng::UserDefault::destroyInstance();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_BENCH_ASSETS);
        for (const char* folder : {"gameData", "ui", "ui/GameOver"}) {
            files->addSearchPath(std::string(GEMWALL_BENCH_ASSETS) + "/" + folder);
        }
        SkillManager::destroyInstance();
        DataPool::destroyInstance();
        DataPool::getInstance()->loadFromXml(
            "<basedata><copy><item id=\"1\" map_id=\"1\" cycle=\"0\"/></copy></basedata>", false);
        BattleRun::loadBattleSheets();
        scene = GameScene::createForStage(1, false);
        harness.runScene(scene);
        harness.step();
    }
    ~BenchVictory() {
        DataPool::destroyInstance();
        SkillManager::destroyInstance();
        eng::UserDefault::destroyInstance();
    }
};

void BM_ParseRewardFileBaseline(benchmark::State& state) {
    BenchVictory victory;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (auto _ : state) {
        const std::string text = files->getStringFromFile(WinLayer::kRewardFile);
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.IsArray());
    }
}
BENCHMARK(BM_ParseRewardFileBaseline)->Unit(benchmark::kMicrosecond);

void BM_OpenVictoryScreen(benchmark::State& state) {
    BenchVictory victory;
    for (auto _ : state) {
        eng::RefPtr<WinLayer> layer(WinLayer::create(3, 1234.0f));
        benchmark::DoNotOptimize(layer->getRewards().size());
    }
}
BENCHMARK(BM_OpenVictoryScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
