/*
 * Gives online tests a base where each test starts on a new engine harness and drives its requests
 * to the end by hand. SetUp makes the harness first, because the asset paths, tables, clock,
 * device and observers are then set up on top of it. A test sends requests, calls settle() to run
 * frames until none is pending, and then reads m_posted, flag() or the client's own state.
 * TearDown unsubscribes before the harness goes.
 */
#pragma once

#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/UserDefault.h"
#include "game/app/LoadHelper.h"
#include "game/content/DataPool.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fresh engine and game-server client over the build's tables, a host that names a device,
// the remote configuration fetched, and a record of the notifications the client posts.
class OnlineFixture : public ::testing::Test {
protected:
    // Only these names are observed, so an empty m_posted means that none of these eight was
    // posted; another name would go unseen.
    static constexpr const char* kNames[] = {
        "NOTIFI_CONNECT_COPY_RANK_SUCCESS",    "NOTIFI_CONNECT_COPY_RANK_FAILED",
        "NOTIFI_CONNECT_DARKCAVE_FINISH",      "NOTIFI_CONNECT_ARENA_SUCCESS",
        "NOTIFI_CONNECT_ARENA_FAILED",         "NOTIFI_CONNECT_ARENA_ALLRANK_SUCCESS",
        "NOTIFI_CONNECT_ARENA_ALLRANK_FAILED", "topDataRefreshGoldAndDiamond"};

    void SetUp() override {
        m_engine = std::make_unique<eng::testsupport::GameHarness>();
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS);
        LoadHelper::loadSearchPathes();
        LoadHelper::loadData(false);
        m_engine->setClock(1798020000);
        setDevice("device-a");
        VersionConfig::getInstance()->setFetched(true);
        // The lambda holds `this`, so the observers have to be removed in TearDown before the
        // fixture dies.
        for (const char* name : kNames) {
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, name](eng::Ref*) { m_posted.push_back(name); }, name);
        }
    }

    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        m_engine.reset();
    }

    void setDevice(const std::string& id) {
        // The lambda keeps its own copy of id, and a later call lets a test turn into another
        // device halfway through.
        HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "getId",
                                                    "()Ljava/lang/String;",
                                                    [id](int) { return HostRegistry::Result{id}; });
    }

    // Frames until every request is answered (bounded by the client's time-outs).
    void settle() {
        // The loop ends at zero pending requests or after 4000 frames, so a lost answer fails the
        // test instead of hanging it.
        for (int frame = 0; frame < 4000 && RequestServer::getInstance()->getPendingCount() > 0;
             ++frame) {
            eng::HttpClient::getInstance()->waitForFinishedReply(0.05);
            eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
        }
        // A failed ASSERT leaves only settle(); the calling test goes on with its next line.
        ASSERT_EQ(RequestServer::getInstance()->getPendingCount(), 0);
    }

    // A new installation on the same device: an empty player store.
    void wipeStore() {
        // Flags and ids go too: the user id reads "1000001" again until a download succeeds.
        eng::UserDefault* store = eng::UserDefault::getInstance();
        for (const auto& [key, text] : store->getAllEntries())
            store->deleteValueForKey(key.c_str());
    }

    // A key that was never written reads as false, the same as one written as false.
    bool flag(const std::string& key) {
        return UserXmlEncryption::getUserDataBoolForKey(key, false);
    }

    eng::EngineHarness& engine() { return *m_engine; }

    std::vector<std::string> m_posted;

private:
    std::unique_ptr<eng::testsupport::GameHarness> m_engine;
};
