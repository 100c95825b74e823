/*
 * Gives each app test its own game harness, built in SetUp and destroyed in TearDown, so that
 * tests start from the same assets, time and random numbers.
 */
#pragma once

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"
#include "game/app/CommonActionLayer.h"
#include "game/app/LoadHelper.h"
#include "game/app/SoundManger.h"
#include "game/app/StartLayer.h"
#include "game/content/DataPool.h"
#include "game/host/HostRegistry.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// A fresh engine and fresh game singletons over the build's real assets, with the game's
// search paths and a fixed clock (2026-12-23 10:00 UTC).
class AppFixture : public ::testing::Test {
protected:
    // Seconds since the Unix epoch.
    static constexpr int64_t kNow = 1798020000;

    void SetUp() override {
        m_engine = std::make_unique<eng::testsupport::GameHarness>();
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS);
        LoadHelper::loadSearchPathes();
        m_engine->setClock(kNow);
        // The drand48 generator is shared by the whole process; reseeding keeps a test's numbers
        // independent of the tests run before it.
        srand48(1);
    }

    void TearDown() override { m_engine.reset(); }

    // Valid only between SetUp and TearDown, as it dereferences the owned harness.
    eng::EngineHarness& engine() { return *m_engine; }

private:
    std::unique_ptr<eng::testsupport::GameHarness> m_engine;
};
