/*
 * Pins down when Scheduler runs its call-backs, by stepping it with fixed frame times and
 * comparing frame numbers, call counts or traces. The first part covers timing: intervals, delays,
 * repeats and the time passed to the call-back. The middle part changes the scheduler from inside
 * a running call-back, where removals and pauses act at once but additions wait for the next
 * update. The rest covers pausing, priorities, removal by target and time scale. A timer is
 * identified by target and key together, so the tests reuse keys across the two targets on
 * purpose.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

int g_targetA = 0;
int g_targetB = 0;
// Targets are plain addresses used as identities; two distinct globals keep them different.
void* const kA = &g_targetA;
void* const kB = &g_targetB;

// Steps a scheduler frame by frame and records on which frame (1-based) a call-back ran.
struct Recorder {
    std::vector<int> frames;
    std::vector<float> args;
    int frame = 0;
    // The lambda holds this, so the Recorder must stay in place for as long as the scheduler may
    // still call it.
    std::function<void(float)> callback() {
        return [this](float dt) {
            frames.push_back(frame);
            args.push_back(dt);
        };
    }
    // The frame number carries on from one run to the next: runs of 30, 120 and 30 end on frame
    // 180.
    void run(Scheduler& scheduler, int count, float dtSec) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            scheduler.update(dtSec);
        }
    }
};

// repeat counts the calls after the first, so 2 gives three calls and 0 gives one. A delay
// replaces the first interval: with delay 0.5 and interval 0.1 at 60 frames a second the calls
// land on frames 30, 36 and 42.
struct TimerCase {
    const char* name;
    float intervalSec;
    unsigned repeat;
    float delaySec;
    float dtSec;
    int frames;
    std::vector<int> expectedFrames;
};

void PrintTo(const TimerCase& c, std::ostream* out) {
    *out << c.name;
}

class SchedulerTiming : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTiming, FiresOnTheExactFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    Recorder recorder;
    scheduler.schedule(recorder.callback(), kA, c.intervalSec, c.repeat, c.delaySec, false, "t");
    recorder.run(scheduler, c.frames, c.dtSec);
    EXPECT_EQ(recorder.frames, c.expectedFrames) << c.name;
}

constexpr float k60 = 1.0f / 60.0f;
constexpr unsigned kForever = Scheduler::kRepeatForever;

// A frame longer than the interval gives one call, not a burst: 0.25 s frames pass two beats of a
// 0.1 s timer, yet it fires once per frame. 0.7 and 0.1 have no exact binary form, so frames 7 and
// 14 also show that rounding does not push a beat to the next frame. The frame counts run past the
// last expected call, or end just after it, so that an extra call would show.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, SchedulerTiming,
    ::testing::Values(
        TimerCase{"HalfSecondForever", 0.5f, kForever, 0.0f, k60, 121, {30, 60, 90, 120}},
        TimerCase{"RepeatTwiceAfterDelay", 0.1f, 2, 0.5f, k60, 100, {30, 36, 42}},
        TimerCase{"EveryFrame", 0.0f, kForever, 0.0f, k60, 4, {1, 2, 3, 4}},
        TimerCase{"OnceAfterDelay", 0.0f, 0, 0.25f, 0.05f, 20, {5}},
        TimerCase{"OnceNextFrame", 0.0f, 0, 0.0f, k60, 3, {1}},
        TimerCase{"LongFramesSkipMissedBeats", 0.1f, kForever, 0.0f, 0.25f, 4, {1, 2, 3, 4}},
        TimerCase{"SecondAtQuarterFrames", 1.0f, kForever, 0.0f, 0.25f, 9, {4, 8}},
        TimerCase{"SevenTenthsAtTenths", 0.7f, 1, 0.0f, 0.1f, 20, {7, 14}}),
    eng::testsupport::CaseName());

TEST(Scheduler, OneSecondAtSixtiethsFiresSixHundredTimesInSixHundredSeconds) {
    Scheduler scheduler;
    int calls = 0;
    scheduler.schedule([&calls](float) { ++calls; }, kA, 1.0f, false, "clock");
    // Long enough for drift to show: a timer that came one frame late on each beat would fire
    // after 61 frames and reach only 590 calls in these 36000 frames.
    for (int frame = 0; frame < 600 * 60; ++frame) scheduler.update(k60);
    EXPECT_EQ(calls, 600);
}

TEST(Scheduler, CallBackGetsTheTimeSinceItsPreviousCall) {
    Scheduler scheduler;
    Recorder recorder;
    // Beats stay on the 0.5 s grid even when a frame overshoots. Counting anew from the call at
    // 0.6 would make the second one due at 1.1, on frame 6 instead of 5. The argument is the real
    // gap between calls, so it varies: 0.6, then 1.0 - 0.6 = 0.4, then 0.6.
    scheduler.schedule(recorder.callback(), kA, 0.5f, false, "t");
    recorder.run(scheduler, 8, 0.2f);
    // Due at 0.5, 1.0, 1.5: reached at 0.6, 1.0, 1.6.
    ASSERT_EQ(recorder.frames, (std::vector<int>{3, 5, 8}));
    EXPECT_NEAR(recorder.args[0], 0.6f, 1e-5f);
    EXPECT_NEAR(recorder.args[1], 0.4f, 1e-5f);
    EXPECT_NEAR(recorder.args[2], 0.6f, 1e-5f);

    // After a delay the first call gets the delay, the later ones the interval.
    Scheduler delayed;
    Recorder late;
    delayed.schedule(late.callback(), kA, 0.1f, 2, 0.5f, false, "late");
    // Ten frames leave room for a fourth call, which repeat 2 must not allow.
    late.run(delayed, 10, 0.1f);
    ASSERT_EQ(late.frames, (std::vector<int>{5, 6, 7}));
    EXPECT_NEAR(late.args[0], 0.5f, 1e-5f);
    EXPECT_NEAR(late.args[1], 0.1f, 1e-5f);
    EXPECT_NEAR(late.args[2], 0.1f, 1e-5f);
}

TEST(Scheduler, SchedulingAKeyAgainReplacesIt) {
    Scheduler scheduler;
    int first = 0;
    int second = 0;
    scheduler.schedule([&first](float) { ++first; }, kA, 0.0f, false, "k");
    scheduler.schedule([&second](float) { ++second; }, kA, 0.0f, false, "k");
    scheduler.schedule([](float) {}, kB, 0.0f, false, "k");  // another target's key
    scheduler.update(k60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The replaced timer on A counts once, and B's timer with the same key is the second.
    EXPECT_EQ(scheduler.getTimerCount(), 2u);
}

TEST(Scheduler, UnschedulingInsideACallBackIsSafe) {
    Scheduler scheduler;
    auto state = std::make_shared<int>(0);
    int other = 0;
    // The call-back drops its own timer and then still reads its captures.
    scheduler.schedule(
        [&scheduler, state](float) {
            // The local state keeps the integer alive; what is at risk is the lambda's own
            // captured pointer, used again after the timer is gone. The count stops at 3 although
            // six frames run.
            ++*state;
            if (*state == 3) scheduler.unschedule("self", kA);
            *state += 0;
        },
        kA, 0.0f, false, "self");
    // Registered before its victim, so it runs first in the frame. It goes on unscheduling on the
    // later frames, so removing a key that is no longer there must be harmless.
    scheduler.schedule([&scheduler](float) { scheduler.unschedule("victim", kB); }, kA, 0.0f, false,
                       "killer");
    scheduler.schedule([&other](float) { ++other; }, kB, 0.0f, false, "victim");
    for (int i = 0; i < 6; ++i) scheduler.update(k60);
    EXPECT_EQ(*state, 3);
    EXPECT_EQ(other, 0);  // removed before its turn in the very first frame
    EXPECT_FALSE(scheduler.isScheduled("self", kA));
    EXPECT_FALSE(scheduler.isScheduled("victim", kB));
}

TEST(Scheduler, AOneShotMayScheduleItsOwnKeyAgain) {
    Scheduler scheduler;
    int calls = 0;
    // Captured by reference because the function schedules itself. Each call comes from a timer on
    // its last firing, so cleaning up that timer must not take away the new one under the same
    // key. Two frames of 0.05 s make up one delay of 0.1 s, so ten frames are enough for three
    // calls.
    std::function<void(float)> again = [&](float) {
        ++calls;
        if (calls < 3) scheduler.schedule(again, kA, 0.0f, 0, 0.1f, false, "again");
    };
    scheduler.schedule(again, kA, 0.0f, 0, 0.1f, false, "again");
    for (int i = 0; i < 10; ++i) scheduler.update(0.05f);
    EXPECT_EQ(calls, 3);
}

// Two every-frame timers, "actor" on A and "later" (after it in the same frame) on B. On the
// second frame the actor's call-back changes the scheduler; the trace shows who fired when.
struct ChangeCase {
    const char* name;
    std::function<void(Scheduler&, std::vector<std::string>&)> change;
    // Expected entries are the frame number followed by the name; timers added by a change push a
    // bare name without a number.
    std::vector<std::string> trace;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class SchedulerChangedFromACallBack : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SchedulerChangedFromACallBack, TakesEffectSafely) {
    const ChangeCase& c = GetParam();
    Scheduler scheduler;
    std::vector<std::string> trace;
    // Declared outside the loop because the call-backs read the current frame through a reference.
    int frame = 0;
    auto mark = [&trace, &frame](const std::string& who) {
        trace.push_back(std::to_string(frame) + who);
    };
    scheduler.schedule(
        [&](float) {
            mark("actor");
            if (frame == 2) c.change(scheduler, trace);
        },
        kA, 0.0f, false, "actor");
    scheduler.schedule([&](float) { mark("later"); }, kB, 0.0f, false, "later");
    for (frame = 1; frame <= 4; ++frame) scheduler.update(k60);
    EXPECT_EQ(trace, c.trace) << c.name;
}

using Trace = std::vector<std::string>;

// Removing or pausing the other target on frame 2 takes effect before its turn, so "2later" is
// absent; pausing the own target leaves the current call to finish and "later" to run as usual.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, SchedulerChangedFromACallBack,
    ::testing::Values(
        ChangeCase{"UnscheduleAll", [](Scheduler& s, Trace&) { s.unscheduleAll(); },
                   Trace{"1actor", "1later", "2actor"}},
        ChangeCase{"UnscheduleAllThenScheduleAnew",
                   [](Scheduler& s, Trace& t) {
                       // The fresh timer misses frame 2, in which it was added, and runs on frames
                       // 3 and 4, hence two entries.
                       s.unscheduleAll();
                       s.schedule([&t](float) { t.push_back("fresh"); }, kB, 0.0f, false, "later");
                   },
                   Trace{"1actor", "1later", "2actor", "fresh", "fresh"}},
        ChangeCase{"ReplaceOwnKeyWithAOneShot",
                   [](Scheduler& s, Trace& t) {
                       // The replacement joins the end of the order, so on frame 3 it runs after
                       // "later". Being a one-shot, it leaves "later" alone on frame 4.
                       s.schedule([&t](float) { t.push_back("once"); }, kA, 0.0f, 0, 0.0f, false,
                                  "actor");
                   },
                   Trace{"1actor", "1later", "2actor", "2later", "3later", "once", "4later"}},
        ChangeCase{"UnscheduleTheOtherTarget",
                   [](Scheduler& s, Trace&) { s.unscheduleAllForTarget(kB); },
                   Trace{"1actor", "1later", "2actor", "3actor", "4actor"}},
        ChangeCase{"PauseOwnTarget", [](Scheduler& s, Trace&) { s.pauseTarget(kA); },
                   Trace{"1actor", "1later", "2actor", "2later", "3later", "4later"}},
        ChangeCase{"PauseTheOtherTarget", [](Scheduler& s, Trace&) { s.pauseTarget(kB); },
                   Trace{"1actor", "1later", "2actor", "3actor", "4actor"}}),
    eng::testsupport::CaseName());

TEST(Scheduler, TimersAddedDuringUpdateWaitForTheNextUpdate) {
    Scheduler scheduler;
    int inner = 0;
    // The outer timer is a one-shot; a repeating one would replace "in" on the next frame as well.
    scheduler.schedule(
        [&](float) { scheduler.schedule([&inner](float) { ++inner; }, kB, 0.0f, false, "in"); }, kA,
        0.0f, 0, 0.0f, false, "out");
    scheduler.update(k60);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(scheduler.isScheduled("in", kB));
    scheduler.update(k60);
    EXPECT_EQ(inner, 1);
}

TEST(Scheduler, PausingATargetStopsItsClock) {
    Scheduler scheduler;
    Recorder recorder;
    scheduler.schedule(recorder.callback(), kA, 1.0f, false, "t");
    int others = 0;
    scheduler.schedule([&others](float) { ++others; }, kB, 0.0f, false, "b");
    recorder.run(scheduler, 30, k60);  // 0.5 s
    scheduler.pauseTarget(kA);
    EXPECT_TRUE(scheduler.isTargetPaused(kA));
    recorder.run(scheduler, 120, k60);
    EXPECT_TRUE(recorder.frames.empty());
    EXPECT_EQ(others, 150);
    // A has run for 0.5 s, so it needs 30 more frames: 30 + 120 + 30 = 180. Had its clock gone on,
    // it would have fired during the pause. B was never paused and counts 30 + 120 = 150.
    scheduler.resumeTarget(kA);
    recorder.run(scheduler, 30, k60);
    EXPECT_EQ(recorder.frames, (std::vector<int>{180}));
    EXPECT_NEAR(recorder.args[0], 1.0f, 1e-4f);  // paused time does not count
}

TEST(Scheduler, NewSchedulesOfAPausedTargetStartPaused) {
    Scheduler scheduler;
    int calls = 0;
    // Pausing comes before the target has any timer, so the paused state has to be remembered for
    // the target itself. After resuming, the timer and the update call-back add one call each.
    scheduler.pauseTarget(kA);
    scheduler.schedule([&calls](float) { ++calls; }, kA, 0.0f, false, "t");
    scheduler.scheduleUpdate(kA, 0, false, [&calls](float) { ++calls; });
    scheduler.update(k60);
    EXPECT_EQ(calls, 0);
    scheduler.resumeTarget(kA);
    scheduler.update(k60);
    EXPECT_EQ(calls, 2);
}

TEST(Scheduler, UpdatesRunByPriorityBeforeTimers) {
    Scheduler scheduler;
    std::vector<std::string> order;
    // Registered first but expected last, so registration order cannot produce the result; among
    // the updates the lower number goes first.
    scheduler.schedule([&order](float) { order.push_back("timer"); }, kA, 0.0f, false, "t");
    scheduler.scheduleUpdate(kA, 5, false, [&order](float) { order.push_back("five"); });
    scheduler.scheduleUpdate(kB, -1, false, [&order](float) { order.push_back("minus"); });
    scheduler.update(k60);
    EXPECT_EQ(order, (std::vector<std::string>{"minus", "five", "timer"}));
    scheduler.unscheduleUpdate(kB);
    EXPECT_FALSE(scheduler.isUpdateScheduled(kB));
    order.clear();
    scheduler.update(k60);
    EXPECT_EQ(order, (std::vector<std::string>{"five", "timer"}));
}

TEST(Scheduler, UnscheduleAllForTargetLeavesOtherTargets) {
    Scheduler scheduler;
    int a = 0;
    int b = 0;
    scheduler.schedule([&a](float) { ++a; }, kA, 0.0f, false, "1");
    // Sixty frames last 1 s, in which this timer would fire twice if it had survived. B's timer
    // has the key "1" too and must keep running.
    scheduler.schedule([&a](float) { ++a; }, kA, 0.5f, false, "2");
    scheduler.scheduleUpdate(kA, 0, false, [&a](float) { ++a; });
    scheduler.schedule([&b](float) { ++b; }, kB, 0.0f, false, "1");
    scheduler.unscheduleAllForTarget(kA);
    for (int i = 0; i < 60; ++i) scheduler.update(k60);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 60);
}

TEST(Scheduler, TimeScaleSpeedsUpTimers) {
    Scheduler scheduler;
    int calls = 0;
    scheduler.setTimeScale(2.0f);
    scheduler.schedule([&calls](float) { ++calls; }, kA, 1.0f, false, "t");
    // 60 frames are 1 s of real time, scaled to 2 s, so the 1 s timer fires twice.
    for (int i = 0; i < 60; ++i) scheduler.update(k60);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace eng
