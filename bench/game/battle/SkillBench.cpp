// The skill bar's hot paths, each beside a baseline:
// - stage 20 played by the board's autoplay with four owned fairies whose full bars release by
//   themselves (the gemwall binary, headless, as `--autoplay --auto-skills` runs it), as game
//   seconds per wall second; baseline: the same stage, store and seed without --auto-skills;
// - addEnergy of a removal list of 42 gems; baseline: a bare loop over the same list reading
//   each gem's type.
#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "engine/testing/TemporaryDirectory.h"
#include "game/battle/SkillLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string runGemwall(const std::string& args) {
    const std::string command = std::string(GEMWALL_BENCH_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    pclose(pipe);
    return out;
}

// A store in dir with fairies 1, 6, 11 and 16 owned at level 3 in the line-up.
void writeLineUp(const std::string& dir) {
    eng::EngineHarness harness;
    eng::FileUtils::getInstance()->setWritablePath(dir);
    eng::UserDefault::destroyInstance();
    const int fairies[4] = {100001, 100006, 100011, 100016};
    for (int slot = 1; slot <= 4; ++slot) {
        UserDataManager::setUserFairyId(slot, fairies[slot - 1]);
        UserDataManager::setUserHadFairy(fairies[slot - 1], true);
        UserDataManager::setUserFairyLevel(fairies[slot - 1], 3);
    }
    eng::UserDefault::destroyInstance();
}

void runStage(benchmark::State& state, bool skills) {
    eng::TemporaryDirectory data;
    writeLineUp(data.path());
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string out =
            runGemwall(std::string("--stage 20 --autoplay --headless --seconds 600 --seed 3") +
                       (skills ? " --auto-skills" : "") + " --data-dir " + data.path());
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const size_t at = out.find("seconds ");
        if (out.rfind("battle:", 0) != 0 || at == std::string::npos) {
            state.SkipWithError("gemwall printed no battle line");
            break;
        }
        gameSeconds += std::atoi(out.c_str() + at + 8);
        if (skills && out.find("skills: ") == std::string::npos) {
            state.SkipWithError("gemwall printed no skills line");
            break;
        }
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
}

void BM_Stage20AutoplayWithoutSkills(benchmark::State& state) {
    runStage(state, false);
}
BENCHMARK(BM_Stage20AutoplayWithoutSkills)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Stage20AutoplayAutoSkills(benchmark::State& state) {
    runStage(state, true);
}
BENCHMARK(BM_Stage20AutoplayAutoSkills)->Unit(benchmark::kMillisecond)->Iterations(5);

std::vector<eng::RefPtr<GemCellEx>> fortyTwoGems() {
    std::vector<eng::RefPtr<GemCellEx>> gems;
    for (int i = 0; i < 42; ++i) {
        gems.emplace_back(
            GemCellEx::create(static_cast<ELE_TYPE>(i % 5 + 1), BoardLayer::kCellSize));
    }
    return gems;
}

void BM_LoopOver42Gems(benchmark::State& state) {
    eng::EngineHarness harness;
    const auto gems = fortyTwoGems();
    for (auto _ : state) {
        int sum = 0;
        for (const auto& gem : gems) sum += gem->type;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoopOver42Gems);

void BM_AddEnergy42Gems(benchmark::State& state) {
    eng::EngineHarness harness;
    eng::FileUtils::getInstance()->addSearchPath(GEMWALL_BENCH_ASSETS);
    eng::FileUtils::getInstance()->addSearchPath(std::string(GEMWALL_BENCH_ASSETS) + "/gameData");
    SkillManager::destroyInstance();
    SkillLayer* skills = SkillLayer::create(false);
    skills->retain();
    const auto gems = fortyTwoGems();
    for (auto _ : state) {
        // Charging, then emptying again, so that every call does the whole work.
        skills->addEnergy(1, gems, ELE_NONE);
        skills->addEnergy(-100, {}, ELE_BLUE);
        skills->addEnergy(-100, {}, ELE_GREEN);
        skills->addEnergy(-100, {}, ELE_YELLOW);
        skills->addEnergy(-100, {}, ELE_RED);
    }
    skills->release();
    SkillManager::destroyInstance();
}
BENCHMARK(BM_AddEnergy42Gems);

}  // namespace
