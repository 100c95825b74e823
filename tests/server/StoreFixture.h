#pragma once

#include "server/GameService.h"
#include "server/GameStore.h"
#include "support/GameServerKit.h"
#include "support/PgCluster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fresh store for each case, on SQLite or on a throwaway PostgreSQL cluster (the parameter),
// with the service over it. PostgreSQL cases are skipped with the reason when no cluster can
// run here.
class StoreFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets m_target for the parameter, without opening it; skips when it cannot be had.
    void makeTarget();
    void openService(int houseCount = 5);

    gwserver::ServiceReply send(int msgid, const std::string& inner, const std::string& uId,
                                const std::string& device);
    // A device's first download; its new id.
    std::string join(const std::string& device);
    // Every row of every table, for "nothing changed" checks.
    std::string dump();

    std::string m_dir;
    std::string m_target;
    std::unique_ptr<gwserver::GameStore> m_store;
    std::unique_ptr<gwserver::GameService> m_service;
    static std::unique_ptr<gwtest::PgCluster> s_cluster;
};

// An arena card with every member valid.
std::string testCard(const std::string& name, int level = 3);
