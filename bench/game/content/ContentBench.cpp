// Hot paths of the content layer, each beside a baseline in the same binary: restoring a
// stored picture on a loader thread (against a plain copy of the same bytes), complementing a
// stored table (against the same copy), loading the shipped base data (against the XML
// reader's parse of it alone), and listing a wave's monsters (against one ordered-map lookup).

#include "game/content/DataPool.h"
#include "game/content/ResourceScrambler.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// 1 << 20 is 1,048,576 bytes. The copy and both in-place transforms use this size, so their bytes
// per second can be compared directly.
constexpr size_t kPictureBytes = 1 << 20;

std::vector<uint8_t> pictureBytes() {
    std::vector<uint8_t> bytes(kPictureBytes);
    // The pattern starts 7, 38, 69 and wraps at 256. Because 31 is odd, each run of 256 bytes
    // holds every byte value once, so the input is not uniform.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

std::string shippedBaseData() {
    std::ifstream in(GEMWALL_BENCH_ASSETS "/gameData/basedata.mpp", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that does not open gives an empty vector here, not an exception.
    std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    return ResourceScrambler::complementToText(stored);
}

void BM_CopyBaseline(benchmark::State& state) {
    std::vector<uint8_t> source = pictureBytes();
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy as a
        // dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_CopyBaseline);

void BM_SubtractPictureKey(benchmark::State& state) {
    std::vector<uint8_t> bytes = pictureBytes();
    for (auto _ : state) {
        // The buffer is not refilled between passes: whatever one pass leaves in it is the input
        // of the next, and no refill is timed.
        ResourceScrambler::subtractPictureKey(bytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SubtractPictureKey);

void BM_ComplementBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes = pictureBytes();
    for (auto _ : state) {
        ResourceScrambler::complementBytes(bytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ComplementBytes);

void BM_ParseBaseDataBaseline(benchmark::State& state) {
    std::string text = shippedBaseData();
    for (auto _ : state) {
        // Built inside the loop, so each pass also pays for creating the document and freeing its
        // nodes. The text is restored before the loop and stays out of the timing.
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_ParseBaseDataBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadBaseData(benchmark::State& state) {
    std::string text = shippedBaseData();
    for (auto _ : state) {
        // Each load starts from a new pool, and tearing down the previous one is part of the
        // measured time.
        DataPool::destroyInstance();
        benchmark::DoNotOptimize(DataPool::getInstance()->loadFromXml(text, false));
    }
    DataPool::destroyInstance();
}
BENCHMARK(BM_LoadBaseData)->Unit(benchmark::kMillisecond);

void BM_MapLookupBaseline(benchmark::State& state) {
    std::map<int, int> table;
    for (int i = 0; i < 7000; ++i) table[i] = i;
    int key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(key));
        // 977 and 7000 share no factor, so the walk 0, 977, ..., 6839, 816 visits all 7000 keys
        // before it repeats and does not move through neighbouring keys.
        key = (key + 977) % 7000;
    }
}
BENCHMARK(BM_MapLookupBaseline);

void BM_WaveMonsterList(benchmark::State& state) {
    DataPool* pool = DataPool::getInstance();
    pool->loadFromXml(shippedBaseData(), false);
    int waveId = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool->m_configWaveMonster.getWaveMonsterDataList(waveId));
        // Cycles through wave ids 1 to 1000: 999 gives 1000, and 1000 gives 1 again.
        waveId = waveId % 1000 + 1;
    }
    DataPool::destroyInstance();
}
BENCHMARK(BM_WaveMonsterList);

}  // namespace
