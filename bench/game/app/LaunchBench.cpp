// The launch of the game program, timed from outside as a player starts it: the time from
// spawning `gemwall --headless --launch-report` to the line it prints when its first frame (the
// loading screen) is drawn and to the line of its first title frame, with its peak memory, beside
// the same program spawned to exit at main (`gemwall --help`), which is the cost of starting
// any process linked like it. Each launch after the first finds its store and files warm. The
// window launch needs a display (xvfb-run); its frames are paced at 1/60 s, so its longest
// frame shows a loading frame that overran the interval, and its busiest frame (the longest
// one frame took to step and draw) tells whether the frame's own work did.

#include "engine/testing/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>  // O_WRONLY for the silenced standard error

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>  // std::getenv for the program to time
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
    bool ok = false;
    double firstFrameMs = 0;    // from spawning to the first-frame line
    double titleMs = 0;         // from spawning to the title line
    double exitMs = 0;          // from spawning to the end of the process
    double cpuMs = 0;           // processor time of the whole process, steadier on a busy machine
    double longestFrameMs = 0;  // as the program reports it
    double busiestFrameMs = 0;  // as the program reports it: stepping only, pacing left out
    double peakMb = 0;
};

// Runs the program with args, reading its standard output line by line as it comes.
Launch launch(const std::vector<std::string>& args) {
    Launch result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // GEMWALL_LAUNCH_PROGRAM times another build of the program (an older one, to compare).
    const char* other = std::getenv("GEMWALL_LAUNCH_PROGRAM");
    std::string program = other != nullptr && *other != '\0' ? other : GEMWALL_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    auto msSinceStart = [&start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    FILE* lines = fdopen(out[0], "r");
    char line[512];
    while (lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr) {
        std::string text = line;
        if (text.rfind("launch: first frame", 0) == 0) result.firstFrameMs = msSinceStart();
        if (text.rfind("launch: title", 0) == 0) {
            result.titleMs = msSinceStart();
            std::size_t at = text.find("longest frame ");
            if (at != std::string::npos) result.longestFrameMs = std::atof(text.c_str() + at + 14);
            at = text.find("busiest frame ");
            if (at != std::string::npos) result.busiestFrameMs = std::atof(text.c_str() + at + 14);
        }
    }
    if (lines != nullptr) std::fclose(lines);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.exitMs = msSinceStart();
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

void runToTitle(benchmark::State& state, bool headless) {
    if (!headless && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display (run under xvfb-run for the window launch)");
        return;
    }
    eng::TemporaryDirectory data("gemwall-launch");
    std::vector<std::string> args = {"--launch-report", "--data-dir", data.path()};
    if (headless) args.insert(args.begin(), "--headless");
    launch(args);  // the first launch makes the store; the ones timed find it
    double firstFrame = 0, title = 0, cpu = 0, peak = 0, longest = 0, busiest = 0;
    for (auto _ : state) {
        Launch run = launch(args);
        if (!run.ok || run.titleMs <= 0) {
            state.SkipWithError("the program did not reach the title");
            return;
        }
        state.SetIterationTime(run.titleMs / 1000.0);
        firstFrame += run.firstFrameMs;
        title += run.titleMs;
        cpu += run.cpuMs;
        peak = std::max(peak, run.peakMb);
        longest = std::max(longest, run.longestFrameMs);
        busiest = std::max(busiest, run.busiestFrameMs);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["longest_frame_ms"] = longest;
    state.counters["busiest_frame_ms"] = busiest;
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["title_ms"] = title / n;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["peak_MB"] = peak;
}

void BM_LaunchToTitleHeadless(benchmark::State& state) {
    runToTitle(state, true);
}
BENCHMARK(BM_LaunchToTitleHeadless)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_LaunchToTitleWindow(benchmark::State& state) {
    runToTitle(state, false);
}
BENCHMARK(BM_LaunchToTitleWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LaunchExitAtMain(benchmark::State& state) {
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        Launch run = launch({"--help"});
        if (!run.ok) {
            state.SkipWithError("the program did not run");
            return;
        }
        state.SetIterationTime(run.exitMs / 1000.0);
        cpu += run.cpuMs;
        peak = std::max(peak, run.peakMb);
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LaunchExitAtMain)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
