// One frame of action stepping: 1,000, 10,000 and 100,000 nodes each running a move-then-fade
// sequence for ever, against a bare loop doing the same interpolation over a plain array, into
// node-sized objects, and into the same engine nodes (the honest baseline); the ratio of the flat
// path to the last at each size shows both the cost and how it grows. The object path (every
// action stepped through its objects) is measured beside them for comparison.

#include "engine/action/FadeTo.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/FlatTweensStep.h"  // the flat path's writes into a node's fields
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>  // the blocks of the side-by-side benchmark
#include <cstdio>  // std::snprintf of its label
#include <memory>
#include <vector>

namespace {

constexpr int kNodes = 10000;
constexpr float kDtSec = 1.0f / 60.0f;
constexpr float kMoveSec = 0.5f;
constexpr float kFadeSec = 0.5f;

void runMoveAndFade(benchmark::State& state, bool flat) {
    const int nodes = static_cast<int>(state.range(0));
    eng::Director* director = eng::Director::getInstance();
    director->getActionManager()->setFlatSteppingEnabled(flat);
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        float x = static_cast<float>(i % 100);
        node->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(kMoveSec, eng::Vec2(x + 100.0f, x)),
            eng::FadeTo::create(kFadeSec, static_cast<uint8_t>(i % 256)), nullptr)));
    }
    eng::AutoreleasePool::getInstance()->clear();
    eng::ActionManager* actions = director->getActionManager();
    for (int warm = 0; warm < 120; ++warm) actions->update(kDtSec);
    std::size_t before = bench::allocationCount();
    for (auto _ : state) actions->update(kDtSec);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * nodes);
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
}

void BM_ActionManagerMoveAndFade(benchmark::State& state) {
    runMoveAndFade(state, true);
}
BENCHMARK(BM_ActionManagerMoveAndFade)
    ->Arg(1000)
    ->Arg(kNodes)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_ActionManagerObjectPathMoveAndFade(benchmark::State& state) {
    runMoveAndFade(state, false);
}
BENCHMARK(BM_ActionManagerObjectPathMoveAndFade)
    ->Arg(1000)
    ->Arg(kNodes)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// The same work without the engine: per element, the elapsed time of the current part, the
// part, its start values and its end values.
struct BareTween {
    float elapsedSec = 0.0f;
    bool fading = false;
    float startX = 0, startY = 0, endX = 0, endY = 0;
    float x = 0, y = 0;
    uint8_t startOpacity = 255, endOpacity = 255, opacity = 255;
};

// One frame of one bare tween: the interpolation, then write(t) with the values of this frame
// (moving: t.x and t.y; fading: t.opacity), then the turn to the next part when it ends.
template <typename Write>
inline void stepBare(BareTween& t, Write write) {
    t.elapsedSec += kDtSec;
    float duration = t.fading ? kFadeSec : kMoveSec;
    float p = t.elapsedSec >= duration ? 1.0f : t.elapsedSec / duration;
    if (t.fading) {
        t.opacity = static_cast<uint8_t>(t.startOpacity + (t.endOpacity - t.startOpacity) * p);
    } else {
        t.x = t.startX + (t.endX - t.startX) * p;
        t.y = t.startY + (t.endY - t.startY) * p;
    }
    write(t);
    if (p >= 1.0f) {
        t.elapsedSec -= duration;
        t.fading = !t.fading;
        t.startX = t.x;
        t.startY = t.y;
        t.startOpacity = t.opacity;
    }
}

void BM_BareMoveAndFade(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    std::vector<BareTween> tweens(nodes);
    for (int i = 0; i < nodes; ++i) {
        float x = static_cast<float>(i % 100);
        tweens[i].endX = x + 100.0f;
        tweens[i].endY = x;
        tweens[i].endOpacity = static_cast<uint8_t>(i % 256);
    }
    auto frame = [&tweens] {
        for (BareTween& t : tweens) stepBare(t, [](const BareTween&) {});
    };
    for (int warm = 0; warm < 120; ++warm) frame();
    std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(tweens.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_BareMoveAndFade)->Arg(1000)->Arg(kNodes)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The bare loop again, but writing its results into node-sized objects allocated one by one,
// as nodes are, instead of into its own records: the memory traffic any engine that keeps
// nodes apart from their tweens pays. The gap between this and the loop above is the node.
struct NodeSizedObject {
    float x = 0, y = 0;
    uint8_t opacity = 255;
    char rest[sizeof(eng::Node) - 2 * sizeof(float) - 1];
};

void BM_BareMoveAndFadeIntoNodes(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    std::vector<BareTween> tweens(nodes);
    std::vector<std::unique_ptr<NodeSizedObject>> targets;
    for (int i = 0; i < nodes; ++i) {
        float x = static_cast<float>(i % 100);
        tweens[i].endX = x + 100.0f;
        tweens[i].endY = x;
        tweens[i].endOpacity = static_cast<uint8_t>(i % 256);
        targets.push_back(std::make_unique<NodeSizedObject>());
    }
    auto frame = [&tweens, &targets] {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            BareTween& t = tweens[i];
            NodeSizedObject& node = *targets[i];
            t.elapsedSec += kDtSec;
            float duration = t.fading ? kFadeSec : kMoveSec;
            float p = t.elapsedSec >= duration ? 1.0f : t.elapsedSec / duration;
            if (t.fading) {
                node.opacity =
                    static_cast<uint8_t>(t.startOpacity + (t.endOpacity - t.startOpacity) * p);
            } else {
                node.x = t.startX + (t.endX - t.startX) * p;
                node.y = t.startY + (t.endY - t.startY) * p;
            }
            if (p >= 1.0f) {
                t.elapsedSec -= duration;
                t.fading = !t.fading;
                t.startX = node.x;
                t.startY = node.y;
                t.startOpacity = node.opacity;
            }
        }
    };
    for (int warm = 0; warm < 120; ++warm) frame();
    std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_BareMoveAndFadeIntoNodes)
    ->Arg(1000)
    ->Arg(kNodes)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// The same scene as the action manager's benchmark, built the same way (each node with its
// repeat-forever move-then-fade added, so nodes and actions lie in memory as they do there),
// with the bare loop's records beside it.
struct EngineScene {
    std::vector<BareTween> tweens;
    std::vector<eng::Node*> nodes;
};

EngineScene buildEngineScene(int nodes) {
    eng::Director* director = eng::Director::getInstance();
    director->getActionManager()->setFlatSteppingEnabled(true);
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    EngineScene built;
    built.tweens.resize(nodes);
    for (int i = 0; i < nodes; ++i) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        float x = static_cast<float>(i % 100);
        node->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(kMoveSec, eng::Vec2(x + 100.0f, x)),
            eng::FadeTo::create(kFadeSec, static_cast<uint8_t>(i % 256)), nullptr)));
        built.tweens[i].endX = x + 100.0f;
        built.tweens[i].endY = x;
        built.tweens[i].endOpacity = static_cast<uint8_t>(i % 256);
        built.nodes.push_back(node);
    }
    eng::AutoreleasePool::getInstance()->clear();
    return built;
}

// One frame of the bare loop into the engine's nodes, written as the flat path writes them.
void bareFrameIntoEngineNodes(EngineScene& scene) {
    for (std::size_t i = 0; i < scene.tweens.size(); ++i) {
        eng::Node* node = scene.nodes[i];
        stepBare(scene.tweens[i], [node](const BareTween& t) {
            if (t.fading) {
                eng::FlatTweens::writeOpacity(node, t.opacity);
            } else {
                eng::FlatTweens::writePosition(node, eng::Vec2(t.x, t.y));
            }
        });
    }
}

// The bare loop once more, writing into the very nodes the action manager's benchmark steps; the
// actions are never stepped. This is the honest baseline of the flat path: the same
// interpolation into the same memory, with nothing of an engine around it.
void BM_BareMoveAndFadeIntoEngineNodes(benchmark::State& state) {
    EngineScene scene = buildEngineScene(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 120; ++warm) bareFrameIntoEngineNodes(scene);
    std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        bareFrameIntoEngineNodes(scene);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.nodes.size()));
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_BareMoveAndFadeIntoEngineNodes)
    ->Arg(1000)
    ->Arg(kNodes)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// The flat path and its honest baseline on the same nodes in one run, in alternating blocks of
// frames, each block timed: on a shared machine both see the same load, so the ratio holds
// where the two separate benchmarks drift apart. The label gives each one's time per frame and
// the ratio of their totals; allocs_per_frame counts the flat path's allocations.
void BM_FlatOverBareIntoEngineNodes(benchmark::State& state) {
    constexpr int kBlockFrames = 60;  // two move-then-fade passes
    using Clock = std::chrono::steady_clock;
    EngineScene scene = buildEngineScene(static_cast<int>(state.range(0)));
    eng::ActionManager* actions = eng::Director::getInstance()->getActionManager();
    for (int warm = 0; warm < 120; ++warm) {
        actions->update(kDtSec);
        bareFrameIntoEngineNodes(scene);
    }
    Clock::duration flat{};
    Clock::duration bare{};
    int64_t frames = 0;
    std::size_t flatAllocations = 0;
    for (auto _ : state) {
        std::size_t before = bench::allocationCount();
        Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kBlockFrames; ++frame) actions->update(kDtSec);
        Clock::time_point middle = Clock::now();
        flatAllocations += bench::allocationCount() - before;
        for (int frame = 0; frame < kBlockFrames; ++frame) bareFrameIntoEngineNodes(scene);
        benchmark::ClobberMemory();
        Clock::time_point end = Clock::now();
        flat += middle - start;
        bare += end - middle;
        frames += kBlockFrames;
    }
    auto perFrameUs = [frames](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() /
               static_cast<double>(frames);
    };
    // A label, not counters: every benchmark of this binary has the same counters, so that its
    // CSV output stays readable.
    char label[96];
    std::snprintf(label, sizeof(label), "flat %.2f us bare %.2f us flat/bare %.3f",
                  perFrameUs(flat), perFrameUs(bare), perFrameUs(flat) / perFrameUs(bare));
    state.SetLabel(label);
    state.counters["allocs_per_frame"] =
        static_cast<double>(flatAllocations) / static_cast<double>(frames);
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_FlatOverBareIntoEngineNodes)
    ->Arg(1000)
    ->Arg(kNodes)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A whole frame of the Director with the same scene: tasks, schedules, actions, input, pool.
void BM_DirectorFrameMoveAndFade(benchmark::State& state) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < kNodes; ++i) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        node->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveTo::create(kMoveSec, eng::Vec2(100.0f, 0.0f)),
                                  eng::FadeTo::create(kFadeSec, 0), nullptr)));
    }
    for (int warm = 0; warm < 120; ++warm) director->mainLoop(kDtSec);
    std::size_t before = bench::allocationCount();
    for (auto _ : state) director->mainLoop(kDtSec);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_DirectorFrameMoveAndFade)->Unit(benchmark::kMicrosecond);

}  // namespace
