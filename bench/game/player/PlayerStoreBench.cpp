#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/TemporaryDirectory.h"
#include "game/content/SkillManager.h"
#include "game/player/MYBASE64.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A fresh store in a temporary writable folder and the shipped tables as resources, for the
// life of one benchmark.
class BenchStore {
public:
    BenchStore() {
        SkillManager::destroyInstance();
        UserDataManager::unloadVipData();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_BENCH_ASSETS);
        eng::FileUtils::getInstance()->addSearchPath("gameData");
        eng::FileUtils::getInstance()->setWritablePath(m_dir.path());
    }
    ~BenchStore() {
        SkillManager::destroyInstance();
        UserDataManager::unloadVipData();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    bool isOpen() const { return m_dir.isValid() && eng::UserDefault::getInstance()->isOpen(); }

private:
    eng::TemporaryDirectory m_dir{"gemwall-bench-player"};
};

const std::string kValue = "1773144000";

void BM_Base64EncodeValue(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(MYBASE64::base64_encode(
            reinterpret_cast<const unsigned char*>(kValue.data()), kValue.size()));
    }
}
BENCHMARK(BM_Base64EncodeValue);

// Baseline: copying the same text.
void BM_CopyValueBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = kValue;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyValueBaseline);

void BM_Base64DecodeValue(benchmark::State& state) {
    const std::string encoded = MYBASE64::base64_encode(
        reinterpret_cast<const unsigned char*>(kValue.data()), kValue.size());
    for (auto _ : state) benchmark::DoNotOptimize(MYBASE64::base64_decode(encoded));
}
BENCHMARK(BM_Base64DecodeValue);

// One typed read of the player store: store read, Base64 decode, parse.
void BM_GetUserGold(benchmark::State& state) {
    BenchStore store;
    if (!store.isOpen()) return state.SkipWithError("store did not open");
    UserDataManager::setUserGold(1234, false);
    for (auto _ : state) benchmark::DoNotOptimize(UserDataManager::getUserGold());
}
BENCHMARK(BM_GetUserGold);

// Baseline: the raw read of the same entry from the key-value store.
void BM_RawStoreReadBaseline(benchmark::State& state) {
    BenchStore store;
    if (!store.isOpen()) return state.SkipWithError("store did not open");
    UserDataManager::setUserGold(1234, false);
    eng::UserDefault* raw = eng::UserDefault::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(raw->getStringForKey("goldNumber", ""));
}
BENCHMARK(BM_RawStoreReadBaseline);

// The energy the top bar reads every second: level, VIP level and the VIP table (read from
// its file on every call), the energy amount and its time.
void BM_GetUserPowerValue(benchmark::State& state) {
    BenchStore store;
    if (!store.isOpen()) return state.SkipWithError("store did not open");
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", 3);
    UserDataManager::setUserPowerValue(-5, false);
    for (auto _ : state) benchmark::DoNotOptimize(UserDataManager::getUserPowerValue());
}
BENCHMARK(BM_GetUserPowerValue);

// The same at VIP 0, where the VIP table is not read.
void BM_GetUserPowerValueWithoutVip(benchmark::State& state) {
    BenchStore store;
    if (!store.isOpen()) return state.SkipWithError("store did not open");
    UserDataManager::setUserPowerValue(-5, false);
    for (auto _ : state) benchmark::DoNotOptimize(UserDataManager::getUserPowerValue());
}
BENCHMARK(BM_GetUserPowerValueWithoutVip);

// A skill's values at the player's fairy level: the lookup every fairy skill performs.
void BM_SkillValueLookup(benchmark::State& state) {
    BenchStore store;
    if (!store.isOpen()) return state.SkipWithError("store did not open");
    SkillManager* skills = SkillManager::getInstance();
    int type = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(skills->getSkillValue(type % 16 + 1));
        ++type;
    }
}
BENCHMARK(BM_SkillValueLookup);

// Baseline: the fairy-level record alone, without the store read of the fairy's level.
void BM_FairyLevelRecordBaseline(benchmark::State& state) {
    BenchStore store;
    if (!store.isOpen()) return state.SkipWithError("store did not open");
    SkillManager* skills = SkillManager::getInstance();
    int type = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(skills->getFairyLevelData(100000 + type % 16 + 1, 1));
        ++type;
    }
}
BENCHMARK(BM_FairyLevelRecordBaseline);

}  // namespace
