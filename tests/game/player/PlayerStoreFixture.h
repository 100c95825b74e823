#pragma once

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/app/SoundManger.h"
#include "game/content/SkillManager.h"
#include "game/host/MobClickCpp.h"
#include "game/player/UserDataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh player store for each test: an empty key-value store in a temporary writable
// folder, a resource root holding only the tables a test writes, the clock set to a fixed
// time, and the fairy, player and VIP tables, the sound settings and the analytics record
// forgotten.
class PlayerStoreFixture : public ::testing::Test {
protected:
    // 2026-03-10 12:00:00 UTC.
    static constexpr int64_t kNow = 1773144000;

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gemwall-player-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        m_dir = buffer.data();
        std::filesystem::create_directories(m_dir + "/res");
        std::filesystem::create_directories(m_dir + "/save");
        resetSingletons();
        eng::FileUtils::getInstance()->setResourceRoot(m_dir + "/res");
        eng::FileUtils::getInstance()->setWritablePath(m_dir + "/save");
        eng::Clock::setNowSec(kNow);
    }

    void TearDown() override {
        resetSingletons();
        eng::Clock::useSystemClock();
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }

    // Writes a table (or any file) under the resource root.
    void writeResource(const std::string& name, const std::string& text) const {
        std::ofstream out(m_dir + "/res/" + name, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // A player table whose level L needs 100 x L experience, with 40 + L energy at most
    // (fairy cap L + 1, hit points 1000 + L), for the levels listed.
    void writePlayerTable(const std::vector<int>& levels) const {
        std::string rows;
        for (int level : levels) {
            if (!rows.empty()) rows += ",";
            rows += "{\"Player_Level\":" + std::to_string(level) +
                    ",\"Player_Exp\":" + std::to_string(100 * level) +
                    ",\"Player_Hp\":" + std::to_string(1000 + level) +
                    ",\"Player_FairyLevel\":" + std::to_string(level + 1) +
                    ",\"Player_Action\":" + std::to_string(40 + level) + "}";
        }
        writeResource("playerUpdate.json", "{\"playerData\":[" + rows + "]}");
    }

    // A VIP table with one row per (level, Vip_Exp, VIP_Action) and ticket extras
    // level x 1 (endless), x 2 (arena), x 3 (gold miner), x 4 (spins), x 5 (revivals).
    struct VipRow {
        int level;
        int exp;
        int action;
    };
    void writeVipTable(const std::vector<VipRow>& table) const {
        std::string rows;
        for (const VipRow& row : table) {
            if (!rows.empty()) rows += ",";
            int v = row.level;
            rows += "{\"Vip_Level\":" + std::to_string(v) +
                    ",\"Vip_Exp\":" + std::to_string(row.exp) +
                    ",\"VIP_Action\":" + std::to_string(row.action) +
                    ",\"VIP_EndlessNum\":" + std::to_string(v) +
                    ",\"VIP_ArenaNum\":" + std::to_string(2 * v) +
                    ",\"VIP_GoldmineNum\":" + std::to_string(3 * v) +
                    ",\"VIP_TurntableNum\":" + std::to_string(4 * v) +
                    ",\"VIP_Revive\":" + std::to_string(5 * v) + "}";
        }
        writeResource("vipUpdate.json", "[" + rows + "]");
    }

    const std::string& dir() const { return m_dir; }

private:
    static void resetSingletons() {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }

    std::string m_dir;
};
