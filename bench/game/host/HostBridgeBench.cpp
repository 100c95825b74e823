// The host bridge beside its baselines: a bridge call with its lookup, log line and report
// (baseline: calling the same host function directly), the desktop's network state (baseline:
// one read of the IPv4 route table) and a grey copy of a 256 x 256 frame (baseline: the grey
// formula over the same number of pixels in memory).
#include "desktop/DesktopHost.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineHarness.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/host/MakeGray.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

const HostRegistry::Method kModel = [](int) { return HostRegistry::Result{std::string("Box")}; };

void BM_BridgeCall(benchmark::State& state) {
    HostRegistry::destroyInstance();
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "getModel",
                                                "()Ljava/lang/String;", kModel);
    // The line is formatted as always; only its writing to the terminal is left out.
    eng::setLogSink([](const std::string& line) { benchmark::DoNotOptimize(line.data()); });
    for (auto _ : state) benchmark::DoNotOptimize(C_To_Java::getModel());
    eng::setLogSink({});
    HostRegistry::destroyInstance();
}
BENCHMARK(BM_BridgeCall);

void BM_DirectCallBaseline(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::get<std::string>(kModel(0)));
}
BENCHMARK(BM_DirectCallBaseline);

void BM_DesktopNetworkState(benchmark::State& state) {
    DesktopHost host(DesktopHost::defaultSettings());
    for (auto _ : state) benchmark::DoNotOptimize(host.isNetworkConnected());
}
BENCHMARK(BM_DesktopNetworkState);

void BM_ReadRouteFileBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in("/proc/net/route");
        std::ostringstream text;
        text << in.rdbuf();
        benchmark::DoNotOptimize(text.str());
    }
}
BENCHMARK(BM_ReadRouteFileBaseline);

constexpr int kSide = 256;

void BM_MakeGray256(benchmark::State& state) {
    eng::EngineHarness engine;
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    eng::Texture2D* texture = eng::Texture2D::create(kSide, kSide, rgba);
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::create(texture, eng::Rect(0, 0, kSide, kSide)), "bench.png");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MakeGray::createSprite("bench.png"));
        eng::AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_MakeGray256)->Unit(benchmark::kMicrosecond);

void BM_GreyLoopBaseline(benchmark::State& state) {
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        std::vector<uint8_t> copy = rgba;
        for (size_t i = 0; i < copy.size(); i += 4) MakeGray::greyPixel(&copy[i]);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_GreyLoopBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
