#pragma once

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/TipsMessage.h"
#include "game/content/DataPool.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "tests/game/app/AppFixture.h"

#include <string>
#include <vector>

// The real engine and store over the build's assets, with a world map of 25 stages in place of
// the shipped 200: stages 1 to 25 of map 1, stage 20 a boss stage, stage 5 named with a "%d".
class ModesFixture : public AppFixture {
protected:
    static constexpr int kStages = 25;

    void SetUp() override {
        AppFixture::SetUp();
        std::string xml = "<basedata><map><item id=\"1\" copy_count=\"25\"/></map><copy>";
        for (int id = 1; id <= kStages; ++id) {
            std::string name = id == 5 ? "Stage %d: 100% of %s" : "Stage " + std::to_string(id);
            std::string tex = id == 20 ? "copy_btn_BOSS.png" : "copy_btn.png";
            int x = 100 + 170 * ((id - 1) % 5);
            int y = 120 + 90 * (((id - 1) % 20) / 5);
            xml += "<item id=\"" + std::to_string(id) + "\" map_id=\"1\" name=\"" + name +
                   "\" condition=\"Defeat all waves\" tex=\"" + tex + "\" x=\"" +
                   std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" infinite=\"0\"/>";
        }
        xml += "</copy></basedata>";
        ASSERT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
        DataPool::getInstance()->loadUserData();
        // No game server answers there: every request fails as a refused connection does.
        RequestServer::setServerUrl("http://127.0.0.1:1/gameserver/OpenAPI");
    }

    void TearDown() override {
        RequestServer::setServerUrl(RequestServer::kDefaultServerUrl);
        AppFixture::TearDown();
    }

    // Frames until every request to the game server is answered or has failed (bounded).
    void settleRequests() {
        for (int frame = 0; frame < 100000 && RequestServer::getInstance()->getPendingCount() > 0;
             ++frame) {
            engine().step();
        }
        engine().step();
    }

    // Stages 1 to count won with one star (normal mode).
    static void winStages(int count) {
        for (int id = 1; id <= count; ++id) UserDataManager::setUserCopyStar(id, 1);
    }

    // A running menu scene with nothing in it but what the test adds.
    eng::Scene* runEmptyScene() {
        eng::Scene* scene = eng::Scene::create();
        engine().runScene(scene);
        engine().step();
        return scene;
    }

    static eng::Scene* runningScene() { return eng::Director::getInstance()->getRunningScene(); }

    template <typename T>
    static std::vector<T*> sceneChildren() {
        std::vector<T*> found;
        if (eng::Scene* scene = runningScene()) {
            for (eng::Node* child : scene->getChildren()) {
                if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
            }
        }
        return found;
    }

    // The toasts on the running scene, as (text id, value).
    static std::vector<std::pair<int, int>> toasts() {
        std::vector<std::pair<int, int>> shown;
        for (TipsMessage* toast : sceneChildren<TipsMessage>()) {
            shown.emplace_back(toast->getId(), toast->getValue());
        }
        return shown;
    }

    // The centre of a node in world coordinates.
    static eng::Vec2 centreOf(eng::Node* node) {
        eng::Size size = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    }
};
