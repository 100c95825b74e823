#include "AppFixture.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/CommonActionLayer.h"
#include "game/app/TipsMessage.h"

namespace {

class TestPopup : public CommonActionLayer {
public:
    static TestPopup* create() {
        auto* popup = new TestPopup();
        popup->init();
        popup->autorelease();
        return popup;
    }
};

int dimmingLayersNamed(eng::Scene* scene, const std::string& name) {
    int count = 0;
    for (eng::Node* child : scene->getChildren()) count += child->getName() == name ? 1 : 0;
    return count;
}

}  // namespace

using PopupTest = AppFixture;

TEST_F(PopupTest, FivePopupsStackTheirDimmingAndCloseHighestFirst) {
    auto* scene = eng::Scene::create();
    engine().runScene(scene);
    engine().step();
    std::vector<TestPopup*> popups;
    for (int i = 0; i < 5; ++i) {
        popups.push_back(TestPopup::create());
        scene->addChild(popups.back(), 5);
    }
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor1"), 1);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor2"), 1);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor3"), 1);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor4"), 2);

    popups[4]->removeColorLayerAndSelf();
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor4"), 1);
    popups[3]->removeColorLayerAndSelf();
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor4"), 0);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor3"), 1);
    popups[2]->removeColorLayerAndSelf();
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor3"), 0);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor1"), 1);
}

TEST_F(PopupTest, DimmingGoesOnTheSceneThePopupIsShownIn) {
    auto* first = eng::Scene::create();
    engine().runScene(first);
    engine().step();
    // Built while the first scene runs, shown in the next one.
    auto* next = eng::Scene::create();
    TestPopup* popup = TestPopup::create();
    next->addChild(popup);
    engine().runScene(next);
    engine().step();
    EXPECT_EQ(first->getChildByName("m_Layercolor1"), nullptr);
    EXPECT_NE(next->getChildByName("m_Layercolor1"), nullptr);
}

TEST_F(PopupTest, PopInBlocksTouchesUntilItEnds) {
    auto* scene = eng::Scene::create();
    engine().runScene(scene);
    engine().step();
    TestPopup* popup = TestPopup::create();
    scene->addChild(popup);
    EXPECT_FLOAT_EQ(popup->getScale(), 0.1f);
    engine().stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(popup->getScale(), 0.95f);
    EXPECT_TRUE(CommonActionLayer::isScaleSize());

    CommonActionLayer::setScaleSize(false);
    TestPopup* full = TestPopup::create();
    scene->addChild(full);
    engine().stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(full->getScale(), 1.0f);
    EXPECT_TRUE(CommonActionLayer::isScaleSize()) << "the full-size request holds for one popup";
}

TEST_F(PopupTest, ToastKeepsTheTextUnformattedForZeroAndFadesAway) {
    ASSERT_TRUE(DataPool::getInstance()->loadFromTextData(
        "<Language><Item id=\"10000\" dsp=\"Got %d gold, 100%d sure\"/></Language>"));
    auto* scene = eng::Scene::create();
    engine().runScene(scene);
    engine().step();
    TipsMessage* plain = TipsMessage::create(10000, 0);
    TipsMessage* filled = TipsMessage::create(10000, 25);
    EXPECT_EQ(plain->getText(), "Got %d gold, 100%d sure");
    EXPECT_EQ(filled->getText(), "Got 25 gold, 100%d sure");
    EXPECT_EQ(TipsMessage::create(99999, 3)->getText(), "");
    scene->addChild(plain);
    engine().stepSeconds(0.5f);
    EXPECT_EQ(plain->getParent(), scene);
    engine().stepSeconds(0.6f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
