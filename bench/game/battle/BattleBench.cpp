// The battle's hot paths, each beside a baseline:
// - a whole stage played by the board's autoplay, run as a user runs it (the gemwall binary,
//   headless), reported as game seconds per wall second; baseline: the same binary opening the
//   same stage and stopping at once;
// - one frame of a battle with 20 monsters walking and 30 bullets in flight; baseline: the same
//   battle's frame with nothing on the field.
#include "engine/action/Actions.h"
#include "engine/assets/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "engine/testing/TemporaryDirectory.h"
#include "game/battle/BattleRun.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/content/DataPool.h"
#include "game/content/SkillManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Runs the gemwall binary with args; returns its first stdout line.
std::string runGemwall(const std::string& args) {
    const std::string command = std::string(GEMWALL_BENCH_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char line[512] = {0};
    if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = '\0';
    pclose(pipe);
    return line;
}

int secondsOf(const std::string& summary) {
    const size_t at = summary.find("seconds ");
    return at == std::string::npos ? 0 : std::atoi(summary.c_str() + at + 8);
}

// One run of stage 20; its wall seconds, and the game seconds it printed.
double timeStage(const std::string& dataDir, double seconds, int& gameSeconds, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    const std::string line = runGemwall("--stage 20 --autoplay --headless --seconds " +
                                        std::to_string(seconds) + " --data-dir " + dataDir);
    ok = line.find("battle:") == 0;
    gameSeconds = secondsOf(line);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// game_s_per_wall_s counts the whole run as a user starts it; fight_game_s_per_wall_s leaves
// out the start-up (the open-and-stop run's time, measured once beside it).
void runStage(benchmark::State& state, double seconds) {
    eng::TemporaryDirectory data;
    int ignored = 0;
    bool ok = true;
    const double startupSec = timeStage(data.path(), 0.0, ignored, ok);
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        int game = 0;
        wallSeconds += timeStage(data.path(), seconds, game, ok);
        gameSeconds += game;
        if (!ok) state.SkipWithError("gemwall printed no battle line");
    }
    const double runs = static_cast<double>(state.iterations());
    const double fightSec = wallSeconds - runs * startupSec;
    state.counters["game_s_per_wall_s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["fight_game_s_per_wall_s"] = fightSec > 0.0 ? gameSeconds / fightSec : 0.0;
}

void BM_StageOpenAndStop(benchmark::State& state) {
    runStage(state, 0.0);
}
BENCHMARK(BM_StageOpenAndStop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Stage20Autoplay(benchmark::State& state) {
    runStage(state, 600.0);
}
BENCHMARK(BM_Stage20Autoplay)->Unit(benchmark::kMillisecond)->Iterations(5);

// A battle over small tables: stage 1 has one wave of `monsters` slow monsters that cannot
// die, at time 0 (or, with none, a wave that never comes).
struct BenchBattle {
    eng::EngineHarness harness;
    GameScene* scene = nullptr;

    explicit BenchBattle(int monsters) {
        eng::UserDefault::destroyInstance();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_BENCH_ASSETS);
        files->addSearchPath(std::string(GEMWALL_BENCH_ASSETS) + "/gameData");
        SkillManager::destroyInstance();
        srand48(5);
        DataPool::destroyInstance();
        std::string waves =
            "<copywave><item id=\"1\" copy_id=\"1\" copy_wave_index=\"1\" "
            "copy_wave_time=\"" +
            std::string(monsters > 0 ? "0" : "100000") +
            "\" wave_id=\"1\"/></copywave><wavemonster>";
        for (int i = 0; i < std::max(monsters, 1); ++i) {
            waves += "<item id=\"" + std::to_string(i + 1) +
                     "\" wave_id=\"1\" monster_id=\"1\" row_index=\"0\"/>";
        }
        waves += "</wavemonster>";
        const std::string xml =
            "<basedata><copy><item id=\"1\" map_id=\"1\" cycle=\"0\"/></copy><monster>"
            "<item id=\"1\" name=\"Slime\" move_tex=\"m_slime_move_%d.png\" move_num=\"8\" "
            "hp=\"100000000\" aggression=\"1\" weight=\"100\" speed=\"100000\" interval=\"3\" "
            "atk_pos=\"1\"/></monster>" +
            waves + "</basedata>";
        DataPool::getInstance()->loadFromXml(xml, false);
        BattleRun::loadBattleSheets();
        scene = GameScene::createForStage(1, false);
        harness.runScene(scene);
        harness.stepSeconds(6.0f);  // the ready screen, the wave, every walk under way
    }
    ~BenchBattle() {
        DataPool::destroyInstance();
        SkillManager::destroyInstance();
        eng::UserDefault::destroyInstance();
    }

    // Bullets as the scene fires them: a picture moving to its target, then a call-back.
    void addBullets(int count) {
        for (int i = 0; i < count; ++i) {
            auto* bullet = eng::Sprite::createWithSpriteFrameName("particle.png");
            bullet->setPosition(600.0f, 300.0f);
            scene->addChild(bullet, 10);
            bullet->runAction(eng::Sequence::create(eng::MoveTo::create(100000.0f, {0.0f, 100.0f}),
                                                    eng::CallFunc::create([] {}),
                                                    eng::RemoveSelf::create(), nullptr));
        }
    }
};

void BM_FrameEmptyField(benchmark::State& state) {
    BenchBattle battle(0);
    for (auto _ : state) battle.harness.step();
}
BENCHMARK(BM_FrameEmptyField);

void BM_Frame20MonstersAnd30Bullets(benchmark::State& state) {
    BenchBattle battle(20);
    battle.addBullets(30);
    const size_t alive = battle.scene->getMonsterLayer()->getAliveMonsters().size();
    if (alive != 20) state.SkipWithError("the field does not hold 20 monsters");
    for (auto _ : state) battle.harness.step();
}
BENCHMARK(BM_Frame20MonstersAnd30Bullets);

}  // namespace
