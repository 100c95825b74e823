// The top bar beside its baselines: building a menu scene with the bar (baseline: loading
// "TopData.csb" alone), the one-second energy step (baseline: a bare store write of the same
// key), and the frames in between while both timers run, with the allocations they make.
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/LoadHelper.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserXmlEncryption.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

// Counts C++ allocations, so the benchmark can show what a frame allocates.
namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// GCC takes free() of what this operator new returns for a mismatch; both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A fresh engine over the build's assets with the game's search paths, a fresh store, the
// energy below its maximum and a free-gold wait running, so both timers of a bar run.
struct BenchMenu {
    eng::EngineHarness harness;

    BenchMenu() {
        eng::UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_BENCH_ASSETS);
        LoadHelper::loadSearchPathes();
        harness.setClock(1798020000);
        UserXmlEncryption::setUserDataIntegerForKey("lastUsedPowerValue", 10);
        UserXmlEncryption::setUserDataLongForKey("lastUsedPowerTime", 1798020000);
        UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", 1798020000);
    }
    ~BenchMenu() { eng::UserDefault::destroyInstance(); }

    TopDataLayer* openMenu() {
        MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
        harness.runScene(menu);
        harness.step(0.25f);
        return dynamic_cast<TopDataLayer*>(menu->getChildByName(MainScene::kTopDataName));
    }
};

void BM_MenuSceneWithTheBar(benchmark::State& state) {
    BenchMenu bench;
    for (auto _ : state) {
        MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
        benchmark::DoNotOptimize(menu);
        eng::AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_MenuSceneWithTheBar)->Unit(benchmark::kMicrosecond);

void BM_TopDataLayerAlone(benchmark::State& state) {
    BenchMenu bench;
    for (auto _ : state) {
        TopDataLayer* top = TopDataLayer::create();
        benchmark::DoNotOptimize(top);
        eng::AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_TopDataLayerAlone)->Unit(benchmark::kMicrosecond);

// Baseline: the bar's layout alone, its sheet registered once.
void BM_LoadTopDataLayoutBaseline(benchmark::State& state) {
    BenchMenu bench;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TopData.plist", "TopData.png");
    for (auto _ : state) {
        eng::Node* root = ScreenAdaptation::createCsbNode("TopData.csb", true);
        benchmark::DoNotOptimize(root);
        eng::AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_LoadTopDataLayoutBaseline)->Unit(benchmark::kMicrosecond);

void BM_EnergyStep(benchmark::State& state) {
    BenchMenu bench;
    TopDataLayer* top = bench.openMenu();
    for (auto _ : state) top->updatePowerTime(1.0f);
    state.counters["countDown"] = top->getPowerCountDown();
}
BENCHMARK(BM_EnergyStep);

// Baseline: the store write the step makes first, alone.
void BM_StoreWriteBaseline(benchmark::State& state) {
    BenchMenu bench;
    int value = 360;
    for (auto _ : state) {
        UserXmlEncryption::setUserDataIntegerForKey("lastRecoverFullTime", value);
        value = value > 1 ? value - 1 : 360;
    }
}
BENCHMARK(BM_StoreWriteBaseline);

// Frames of 1/60 s with both timers running: the allocations per frame between the steps,
// and per second (one step of each timer) are reported as counters.
void BM_FramesWithBothTimers(benchmark::State& state) {
    BenchMenu bench;
    TopDataLayer* top = bench.openMenu();
    bench.harness.stepSeconds(1.0f);
    uint64_t frames = 0, quietFrames = 0, quietAllocations = 0;
    uint64_t before = g_allocations.load();
    for (auto _ : state) {
        uint64_t start = g_allocations.load();
        int power = top->getPowerCountDown(), gold = top->getGoldCountDown();
        bench.harness.step(1.0f / 60.0f);
        ++frames;
        if (power == top->getPowerCountDown() && gold == top->getGoldCountDown()) {
            ++quietFrames;
            quietAllocations += g_allocations.load() - start;
        }
    }
    double seconds = static_cast<double>(frames) / 60.0;
    state.counters["allocsPerQuietFrame"] =
        quietFrames > 0 ? static_cast<double>(quietAllocations) / quietFrames : 0.0;
    state.counters["allocsPerSecond"] =
        seconds > 0 ? static_cast<double>(g_allocations.load() - before) / seconds : 0.0;
}
BENCHMARK(BM_FramesWithBothTimers);

// Baseline: the same frames of the menu scene with a full energy and no free-gold wait, so
// neither timer runs.
void BM_FramesWithoutTimersBaseline(benchmark::State& state) {
    BenchMenu bench;
    UserXmlEncryption::setUserDataIntegerForKey("lastUsedPowerValue", 40);
    UserXmlEncryption::setUserDataLongForKey("lastGetGoldTime", 0);
    bench.openMenu();
    bench.harness.stepSeconds(1.0f);
    uint64_t frames = 0;
    uint64_t before = g_allocations.load();
    for (auto _ : state) {
        bench.harness.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocsPerFrame"] =
        frames > 0 ? static_cast<double>(g_allocations.load() - before) / frames : 0.0;
}
BENCHMARK(BM_FramesWithoutTimersBaseline);

}  // namespace
