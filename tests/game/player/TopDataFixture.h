#pragma once

#include "tests/game/app/AppFixture.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/host/C_To_Java.h"
#include "game/host/MobClickCpp.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <string>
#include <vector>

// The real menu scene with its top bar over the shipped tables and art, a fresh store, and the
// clock at kNow. Time passes one second at a time: the clock moves on, then the frames of that
// second are stepped, so the store's energy growth and the bar's steps see the same time.
// The shipped player table gives level 1 a maximum energy of 30.
class TopDataFixture : public AppFixture {
protected:
    static constexpr float kDtSec = 0.25f;
    static constexpr int kMaxEnergy = 30;

    // A new menu scene on the mode selection (the bar with its side buttons), one frame in.
    TopDataLayer* openMenu() {
        MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
        engine().runScene(menu);
        engine().step(kDtSec);
        m_bar = dynamic_cast<TopDataLayer*>(menu->getChildByName(MainScene::kTopDataName));
        return m_bar;
    }

    // The seconds pass: the clock moves one second, then that second's frames run.
    void passSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            engine().advanceClock(1.0);
            engine().stepSeconds(1.0f, kDtSec);
        }
    }

    eng::Node* node(const std::string& name) const {
        return ScreenAdaptation::seekNodeByName(m_bar, name);
    }
    // The text of a bitmap-font label of the bar; "<none>" when there is no such label.
    std::string text(const std::string& name) const {
        auto* label = dynamic_cast<eng::ui::TextBMFont*>(node(name));
        return label != nullptr ? label->getString() : "<none>";
    }
    // Touches the centre of a node, as a player does.
    void tapNode(eng::Node* target) {
        ASSERT_NE(target, nullptr);
        eng::Size size = target->getContentSize();
        engine().tap(target->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }

    // The running scene's children of type T, in order.
    template <typename T>
    static std::vector<T*> onScene() {
        std::vector<T*> found;
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return found;
        for (eng::Node* child : scene->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        }
        return found;
    }

    // Energy stored at amount with its reference time secondsAgo before now.
    static void setEnergy(int amount, int64_t secondsAgo = 0) {
        UserXmlEncryption::setUserDataIntegerForKey("lastUsedPowerValue", amount);
        UserXmlEncryption::setUserDataLongForKey("lastUsedPowerTime", kNow - secondsAgo);
    }

    static int energy() { return UserDataManager::getUserPowerValue(); }

    TopDataLayer* bar() const { return m_bar; }

private:
    TopDataLayer* m_bar = nullptr;
};
