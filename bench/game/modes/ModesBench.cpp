// The world map's costs, each beside a baseline in the same binary:
// - opening the map (10 pages, 200 stage buttons, markers and controls); baseline: creating as
//   many plain sprites of the stage picture on as many pages;
// - switching between normal and mineral mode (every button rebuilt); baseline: the same number
//   of buttons removed and created again as plain sprites;
// - the menu script's tree of the open map; baseline: walking the same tree without printing.
#include "desktop/MenuScript.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/LoadHelper.h"
#include "game/content/DataPool.h"
#include "game/modes/SelectMap.h"
#include "game/player/UserDataManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

// The baseline spreads these over 10 pages of 20 and the rebuild loop creates them in one pass, so
// this must match the number of stage buttons on the map for the comparison to hold.
constexpr int kStages = 200;

// Sets up engine, tables, player data and a running scene before the timed loop. The order
// matters: the old pool goes first so no earlier benchmark's data is reused, and the resource root
// and search paths are set before the loads that look up files.
struct World {
    World() {
        DataPool::destroyInstance();
        harness = std::make_unique<eng::EngineHarness>(eng::Size(1136.0f, 640.0f));
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_BENCH_ASSETS);
        LoadHelper::loadSearchPathes();
        LoadHelper::loadData(false);
        LoadHelper::loadUserData();
        for (int id = 1; id <= 30; ++id) UserDataManager::setUserCopyStar(id, 2);
        // The baselines create "copy_btn.png" by frame name, which looks in this cache.
        // Registering the sheet here keeps its loading out of their loops.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("SelectMap.plist",
                                                                      "SelectMap.png");
        scene = eng::Scene::create();
        harness->runScene(scene);
        harness->step();
    }
    ~World() {
        // Reset by hand because members are destroyed after the destructor body: without this line
        // the engine and its scene would outlive the data pool.
        harness.reset();
        DataPool::destroyInstance();
    }
    std::unique_ptr<eng::EngineHarness> harness;
    eng::Scene* scene = nullptr;
};

void BM_OpenWorldMap(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // Creation, attaching and removal are timed together, as in the plain-sprite baseline.
        SelectMap* map = SelectMap::create(1, 0);
        world.scene->addChild(map);
        benchmark::DoNotOptimize(map);
        map->removeFromParent();
    }
}
BENCHMARK(BM_OpenWorldMap)->Unit(benchmark::kMillisecond);

void BM_PlainSpritesAsManyAsTheMap(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        auto* layer = eng::Node::create();
        for (int page = 0; page < 10; ++page) {
            auto* background = eng::Sprite::create("copy_scene_bg1.jpg");
            layer->addChild(background);
            // 20 sprites on each of 10 backgrounds make 200 sprites, 10 backgrounds and one layer:
            // 211 nodes per pass.
            for (int i = 0; i < kStages / 10; ++i) {
                background->addChild(eng::Sprite::createWithSpriteFrameName("copy_btn.png"));
            }
        }
        world.scene->addChild(layer);
        benchmark::DoNotOptimize(layer);
        layer->removeFromParent();
    }
}
BENCHMARK(BM_PlainSpritesAsManyAsTheMap)->Unit(benchmark::kMillisecond);

void BM_SwitchNormalAndMineral(benchmark::State& state) {
    World world;
    SelectMap* map = SelectMap::create(1, 0);
    world.scene->addChild(map);
    for (auto _ : state) {
        // One iteration is two switches and ends in normal mode, so the next one starts from the
        // same state. The baseline matches this with its two passes.
        map->onMineralMode();
        map->onNormalMode();
    }
}
BENCHMARK(BM_SwitchNormalAndMineral)->Unit(benchmark::kMillisecond);

void BM_RebuildAsManyPlainSprites(benchmark::State& state) {
    World world;
    auto* holder = eng::Node::create();
    world.scene->addChild(holder);
    for (auto _ : state) {
        // Two passes stand for the two switches, so an iteration creates 400 sprites. The very
        // first pass finds the holder empty and removes nothing.
        for (int pass = 0; pass < 2; ++pass) {
            holder->removeAllChildren();
            for (int i = 0; i < kStages; ++i) {
                holder->addChild(eng::Sprite::createWithSpriteFrameName("copy_btn.png"));
            }
        }
    }
}
BENCHMARK(BM_RebuildAsManyPlainSprites)->Unit(benchmark::kMillisecond);

void BM_TreeOfTheMap(benchmark::State& state) {
    World world;
    world.scene->addChild(SelectMap::create(1, 0));
    for (auto _ : state) {
        // A new script is parsed, started and stopped in each pass, so that small cost is included
        // in the time. The output goes to a string stream, which keeps terminal speed out of the
        // result.
        MenuScript script;
        std::string error;
        MenuScript::parse("tree\n", "bench", script, error);
        std::ostringstream out, err;
        script.start(out, err);
        script.update(0.0f);
        script.stop();
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_TreeOfTheMap)->Unit(benchmark::kMillisecond);

void BM_WalkTheSameTree(benchmark::State& state) {
    World world;
    world.scene->addChild(SelectMap::create(1, 0));
    for (auto _ : state) {
        size_t named = 0;
        // Held in a std::function so that the lambda can call itself by name. It visits a node
        // before its children, and the count of named nodes gives the walk a result that the
        // compiler must keep.
        std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
            if (!node->getName().empty()) ++named;
            for (eng::Node* child : node->getChildren()) walk(child);
        };
        walk(world.scene);
        benchmark::DoNotOptimize(named);
    }
}
BENCHMARK(BM_WalkTheSameTree)->Unit(benchmark::kMillisecond);

}  // namespace
