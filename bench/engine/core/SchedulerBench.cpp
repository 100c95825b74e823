// One scheduler update with 10,000 repeating timers, against a bare loop of countdowns that
// calls the same kind of call-back when one runs out.

#include "engine/core/Scheduler.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

constexpr int kTimers = 10000;
constexpr float kDtSec = 1.0f / 60.0f;

// Intervals from 0.25 s to 1.24 s so that a few timers fire every frame.
float intervalOf(int i) {
    // The pattern repeats every 100 indices, so with 10,000 timers each interval is shared by 100
    // of them.
    return 0.25f + static_cast<float>(i % 100) * 0.01f;
}

void BM_Scheduler10kTimers(benchmark::State& state) {
    eng::Scheduler scheduler;
    // The element addresses serve as distinct targets under the one key "timer"; sizing the vector
    // up front keeps them from moving.
    std::vector<int> targets(kTimers);
    long long fired = 0;
    for (int i = 0; i < kTimers; ++i) {
        scheduler.schedule([&fired](float) { ++fired; }, &targets[i], intervalOf(i), false,
                           "timer");
    }
    // 120 frames make 2 s, longer than the longest interval of 1.24 s. The count is read only
    // afterwards, which keeps set-up and warm-up allocations out of the result.
    for (int warm = 0; warm < 120; ++warm) scheduler.update(kDtSec);
    std::size_t before = bench::allocationCount();
    for (auto _ : state) scheduler.update(kDtSec);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // fired has been counting since the first warm-up frame, so those 120 frames belong in the
    // divisor too.
    state.counters["fired_per_frame"] =
        static_cast<double>(fired) / static_cast<double>(state.iterations() + 120);
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_Scheduler10kTimers)->Unit(benchmark::kMicrosecond);

// One timer of the baseline: the time left until it fires, and the interval added back when it
// does.
struct Countdown {
    float remainingSec;
    float intervalSec;
    std::function<void(float)> callback;
};

void BM_BareCountdowns(benchmark::State& state) {
    long long fired = 0;
    std::vector<Countdown> countdowns;
    countdowns.reserve(kTimers);
    for (int i = 0; i < kTimers; ++i) {
        countdowns.push_back({intervalOf(i), intervalOf(i), [&fired](float) { ++fired; }});
    }
    auto frame = [&countdowns] {
        for (Countdown& c : countdowns) {
            c.remainingSec -= kDtSec;
            if (c.remainingSec <= 0.0f) {
                // Adding the interval instead of assigning it carries the overshoot forward: 0.26
                // s runs out on frame 16, at about -0.0067 s, and the next round starts from
                // 0.2533 s. One addition is enough because a frame is shorter than the smallest
                // interval, 0.25 s.
                c.remainingSec += c.intervalSec;
                c.callback(c.intervalSec);
            }
        }
    };
    for (int warm = 0; warm < 120; ++warm) frame();
    std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        frame();
        // Makes the compiler treat memory as observed after each frame, so it must complete the
        // countdown writes.
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["fired_per_frame"] =
        static_cast<double>(fired) / static_cast<double>(state.iterations() + 120);
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_BareCountdowns)->Unit(benchmark::kMicrosecond);

}  // namespace
