#pragma once

// What the tests of the battle's end screens share: a battle of stage 1 over small tables
// with a small "copyReward.json", and helpers to press buttons and read what was reported.
#include "BattleFixture.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/app/TipsMessage.h"
#include "game/battle/CopyStar.h"
#include "game/battle/GameHelp.h"
#include "game/battle/GamePause.h"
#include "game/battle/GameRelive.h"
#include "game/battle/LoseLayer.h"
#include "game/battle/OnOver.h"
#include "game/battle/ReadyGo.h"
#include "game/battle/WinLayer.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/host/MobClickCpp.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/RewardView.h"
#include "game/screens/ShopLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace endtest {

// Stage 1 pays everything; stage 2 has no gold; stage 3 gives an out-of-range fairy.
inline const char* const kRewards = R"([
 {"Gates_Day": 1, "Gates_Exp": 5, "Gates_Glod": 120, "Gates_Diamond": 3, "Gates_Energy": 1,
  "Gates_Refresh": 2, "Gates_Mushroom": 1, "Gates_Action": 4, "Gates_Fairy": 100002},
 {"Gates_Day": 1, "Gates_Exp": 9, "Gates_Glod": 999},
 {"Gates_Day": 2, "Gates_Exp": 5, "Gates_Glod": 0, "Gates_Diamond": 2},
 {"Gates_Day": 3, "Gates_Fairy": 200001}
])";

// A battle of stage 1 with the reward fixture first on the search paths (or none at all).
struct EndFixture : BattleFixture {
    explicit EndFixture(const char* rewards = kRewards, bool mineral = false,
                        const std::string& waves = oneMonster())
        : BattleFixture(waves, "cycle=\"0\"", 3, mineral) {
        const std::string dir = eng::FileUtils::getInstance()->getWritablePath() + "rewards/";
        std::filesystem::create_directories(dir);
        std::filesystem::remove(dir + WinLayer::kRewardFile);
        if (rewards != nullptr) {
            eng::FileUtils::getInstance()->writeStringToFile(rewards, dir + WinLayer::kRewardFile);
        }
        eng::FileUtils::getInstance()->addSearchPath(dir, true);
        umeng::MobClickCpp::clearEvents();
    }

    void win() {
        ASSERT_NE(monsterOnScreen(), nullptr);
        killAll();
        ASSERT_TRUE(until([&] { return scene->isEndHandled(); }, 10.0f));
    }
    void lose() {
        ASSERT_TRUE(until([&] { return scene->getMonsterLayer() != nullptr; }, 5.0f));
        scene->getWallLayer()->beAttacked(50000, 0, true, false);
        ASSERT_TRUE(until([&] { return scene->isEndHandled(); }, 10.0f));
        seconds(1.0f);  // the pop-in
    }
    // Clicks the named widget under root at its centre.
    void click(eng::Node* root, const std::string& name) {
        eng::Node* node = ScreenAdaptation::seekNodeByName(root, name);
        ASSERT_NE(node, nullptr) << name;
        const eng::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace({0.5f * size.width, 0.5f * size.height}));
        harness.step();
    }
    std::vector<std::string> bonusCodes() const {
        std::vector<std::string> codes;
        for (const auto& event : umeng::MobClickCpp::getEvents()) {
            if (event.name == "bonus") codes.push_back(event.text);
        }
        return codes;
    }
    bool played(const std::string& file) const {
        for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
            if (event.kind == eng::AudioEngine::EventKind::EFFECT_PLAY && event.file == file) {
                return true;
            }
        }
        return false;
    }
};

inline void setOnline(bool online) {
    HostRegistry::getInstance()->registerMethod(
        C_To_Java::kMainActivity, "isNetworkConnected", "()Z",
        [online](int) { return HostRegistry::Result(online); });
    HostRegistry::getInstance()->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                                                [](int) { return HostRegistry::Result(); });
}

inline bool showsFrame(eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    return sprite != nullptr && sprite->getSpriteFrame() != nullptr &&
           sprite->getSpriteFrame() ==
               eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

// Two waves: after a revival clears the field, the second one is still to come.
inline std::string twoWaves() {
    return waveTables({"1:0:0:1", "2:30:0:1"});
}

}  // namespace endtest
