// The board's hot paths, each beside a baseline: the possible-move search on a full board
// (baseline: one read of every visible slot; beside it the same search with ice and stones),
// one complete chain and one virus spread stepped headless (baseline:
// the same frames of an idle board), and the autoplaying demo for 600 s of game time
// (baseline: the demo board left idle as long).
#include "engine/core/Director.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "game/board/BoardDemoScene.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardRecorder.h"
#include "game/board/BoardText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>

namespace {

// No run and no move: the search visits every slot and both neighbours of each.
const char* kNoMoveRows[7] = {"Y O R B G Y", "B G Y O R B", "O R B G Y O", "G Y O R B G",
                              "R B G Y O R", "Y O R B G Y", "B G Y O R B"};
// One move (R at (0,3) to the left) in the bottom row.
const char* kRedThreeRows[7] = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G", "B G Y B G Y",
                                "G Y B G Y B", "Y B R O B G", "R R O R G Y"};

void loadModel(BoardModel& model, std::deque<GemState>& gems, const char* const rows[7]) {
    for (int i = 0; i < 7; ++i) {
        std::istringstream in(rows[i]);
        std::string token;
        for (int col = 0; col < 6 && in >> token; ++col) {
            bool empty = false;
            ELE_TYPE type = ELE_NONE;
            GemCellModifier modifier = MODIFIER_NONE;
            if (!BoardText::parseToken(token, empty, type, modifier) || empty) continue;
            gems.emplace_back(type);
            gems.back().modifier = modifier;
            model.setCell(6 - i, col, &gems.back());
        }
    }
}

void BM_ScanVisibleSlots(benchmark::State& state) {
    BoardModel model;
    std::deque<GemState> gems;
    loadModel(model, gems, kNoMoveRows);
    for (auto _ : state) {
        int sum = 0;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 6; ++col) sum += model.safeGetCellType(row, col);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ScanVisibleSlots);

void BM_PossibleMoveSearchFullBoard(benchmark::State& state) {
    BoardModel model;
    std::deque<GemState> gems;
    loadModel(model, gems, kNoMoveRows);
    for (auto _ : state) {
        int index = -1;
        benchmark::DoNotOptimize(model.hasPossibleCombos(index));
    }
}
BENCHMARK(BM_PossibleMoveSearchFullBoard);

// The same search with six iced slots and a stone row at the bottom (compare with the one
// above: ice and stones are skipped, never searched around).
void BM_PossibleMoveSearchIceAndStones(benchmark::State& state) {
    const char* rows[7] = {"Y O R B G Y", "B G Y O R B", "O R B G Y O", "G Y O R B G",
                           "R B G Y O R", "Y O R B G Y", "S S S S S S"};
    BoardModel model;
    std::deque<GemState> gems;
    loadModel(model, gems, rows);
    for (int slot : {8, 15, 20, 27, 31, 40}) model.addIce(slot);
    for (auto _ : state) {
        int index = -1;
        benchmark::DoNotOptimize(model.hasPossibleCombos(index));
    }
}
BENCHMARK(BM_PossibleMoveSearchIceAndStones);

struct BenchBoard {
    eng::EngineHarness harness;
    BoardRecorder* scene = nullptr;
    BoardLayer* board = nullptr;

    BenchBoard() {
        eng::UserDefault::destroyInstance();
        srand48(1);
        scene = BoardRecorder::create();
        board = BoardLayer::create(5, false, ConfigCopyData{}, false, scene);
        scene->setPlayerBoard(board);
        harness.runScene(scene);
        harness.stepSeconds(0.5f);
    }
    ~BenchBoard() { eng::UserDefault::destroyInstance(); }
    void load(const char* const rows[7]) {
        for (int i = 0; i < 7; ++i) {
            std::istringstream in(rows[i]);
            std::string token;
            for (int col = 0; col < 6 && in >> token; ++col) {
                bool empty = false;
                ELE_TYPE type = ELE_NONE;
                GemCellModifier modifier = MODIFIER_NONE;
                BoardText::parseToken(token, empty, type, modifier);
                board->putGem(6 - i, col, empty, type, modifier);
            }
        }
        harness.step();
    }
};

constexpr int kChainFrames = 120;

void BM_IdleBoardFrames(benchmark::State& state) {
    BenchBoard bench;
    bench.load(kRedThreeRows);
    for (auto _ : state) bench.harness.stepFrames(kChainFrames);
}
BENCHMARK(BM_IdleBoardFrames)->Unit(benchmark::kMicrosecond);

void BM_OneChainStepped(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<BenchBoard>();
        bench->load(kRedThreeRows);
        state.ResumeTiming();
        const eng::Vec2 from = bench->board->getGemPosition(0, 3);
        bench->harness.drag(from, from + eng::Vec2(-30, 0));
        int frames = 0;
        while (!bench->board->isSettled() && frames < 30 * 60) {
            bench->harness.step();
            ++frames;
        }
        state.PauseTiming();
        state.counters["frames"] = frames;
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneChainStepped)->Unit(benchmark::kMicrosecond);

// One virus spread from 20 infected gems (20 wall strikes, one infection), stepped until the
// board settles; compare with the idle frames above (the spread takes 120 frames).
void BM_VirusSpreadFrom20Gems(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<BenchBoard>();
        bench->load(kNoMoveRows);
        for (int slot = 0; slot < 20; ++slot) bench->board->putVirus(slot / 6, slot % 6);
        state.ResumeTiming();
        bench->board->addVirusSprite(false);
        int frames = 0;
        while (!bench->board->isSettled() && frames < 30 * 60) {
            bench->harness.step();
            ++frames;
        }
        state.PauseTiming();
        state.counters["frames"] = frames;
        state.counters["strikes"] = static_cast<double>(bench->scene->wallDamages.size());
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VirusSpreadFrom20Gems)->Unit(benchmark::kMicrosecond);

void runDemo(benchmark::State& state, bool autoplay) {
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<eng::EngineHarness>();
        eng::UserDefault::destroyInstance();
        srand48(1);
        BoardDemoScene* demo = BoardDemoScene::create(autoplay);
        harness->runScene(demo);
        state.ResumeTiming();
        harness->stepSeconds(600.0f);
        state.PauseTiming();
        state.counters["waves"] = demo->getBoard()->getStats().waves;
        eng::UserDefault::destroyInstance();
        harness.reset();
        state.ResumeTiming();
    }
}

void BM_DemoIdle600s(benchmark::State& state) {
    runDemo(state, false);
}
BENCHMARK(BM_DemoIdle600s)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DemoAutoplay600s(benchmark::State& state) {
    runDemo(state, true);
}
BENCHMARK(BM_DemoAutoplay600s)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
