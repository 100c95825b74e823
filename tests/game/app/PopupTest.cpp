/*
 * Checks popups through a bare CommonActionLayer subclass, then a toast and an announcement
 * window. Entering a scene makes a popup add a numbered dimming layer to that scene, and closing
 * the popup takes one away again. The pop-in is settled when the popup is created, from the
 * director's paused state, and it holds touches back until it ends. A static size flag in
 * CommonActionLayer carries over from one popup to the next, so the order of setting it and
 * creating popups matters. Taps on counting nodes show who received a touch.
 */
#include "AppFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/CommonActionLayer.h"
#include "game/app/HintWindow.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"

#include <algorithm>

namespace {

// The smallest popup there is: it adds no content, so what the cases observe is the behaviour of
// CommonActionLayer.
class TestPopup : public CommonActionLayer {
public:
    // The autorelease pool owns the result, so a caller has to add it to a parent or retain it
    // before the pool is next drained.
    static TestPopup* create() {
        auto* popup = new TestPopup();
        popup->init();
        popup->autorelease();
        return popup;
    }
};

// A node whose touch listener claims every touch and counts them.
eng::Node* touchCounter(int& touches) {
    auto* node = eng::Node::create();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // The counter is captured by reference and must outlive the last touch sent to the node. The
    // position is not looked at, so a tap anywhere counts.
    listener->onTouchBegan = [&touches](eng::Touch*, eng::Event*) {
        ++touches;
        return true;
    };
    // Scene graph priority ties the order of delivery to where the node sits in the scene, with
    // nodes drawn on top asked first. That is what lets a popup stand between a tap and a counter
    // under it.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
    return node;
}

// Position in the child list, or -1 if the node is not a child of this parent. Among siblings of
// equal z-order a higher index means drawn later, hence on top.
int indexOf(eng::Node* parent, eng::Node* child) {
    const std::vector<eng::Node*>& children = parent->getChildren();
    auto at = std::find(children.begin(), children.end(), child);
    return at == children.end() ? -1 : static_cast<int>(at - children.begin());
}

// Counts instead of looking up a single child, because several dimming layers can carry the same
// name.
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
        // All five share z-order 5. Each dimming layer is there as soon as addChild returns, since
        // the scene is already running.
        scene->addChild(popups.back(), 5);
    }
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor1"), 1);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor2"), 1);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor3"), 1);
    // The numbering stops at 4, so the fifth popup reuses the fourth name: five popups give one
    // layer each for 1, 2 and 3 and two for 4.
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor4"), 2);

    // Popups are closed from the last opened backwards. The first close takes one of the two
    // layers named 4, the second takes the other, and number 3 is untouched until popups[2] goes.
    popups[4]->removeColorLayerAndSelf();
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor4"), 1);
    popups[3]->removeColorLayerAndSelf();
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor4"), 0);
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor3"), 1);
    popups[2]->removeColorLayerAndSelf();
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor3"), 0);
    // Two popups are still open, so the lowest dimming must have survived the three closes.
    EXPECT_EQ(dimmingLayersNamed(scene, "m_Layercolor1"), 1);
}

TEST_F(PopupTest, DimmingGoesOnTheSceneThePopupIsShownIn) {
    // Held: the replaced scene is looked at afterwards.
    eng::RefPtr<eng::Scene> first(eng::Scene::create());
    engine().runScene(first);
    engine().step();
    // Built while the first scene runs, shown in the next one.
    auto* next = eng::Scene::create();
    // Creation happens while the first scene is running. Had the popup picked its scene at this
    // point, the dimming would have landed there and the check on the first scene would fail.
    TestPopup* popup = TestPopup::create();
    next->addChild(popup);
    engine().runScene(next);
    engine().step();
    EXPECT_EQ(first->getChildByName("m_Layercolor1"), nullptr);
    EXPECT_NE(next->getChildByName("m_Layercolor1"), nullptr);
}

TEST_F(PopupTest, DimmingLiesBetweenTheSceneAndThePopup) {
    auto* scene = eng::Scene::create();
    auto* backdrop = eng::Node::create();
    // The same z-order as the popup below, so the order among equals decides what is drawn on top,
    // and the index checks become meaningful.
    scene->addChild(backdrop, 5);
    engine().runScene(scene);
    engine().step();
    TestPopup* popup = TestPopup::create();
    scene->addChild(popup, 5);
    eng::Node* dim = scene->getChildByName("m_Layercolor1");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLocalZOrder(), 5);
    // Opacity runs from 0 to 255, so 100 lets the scene show through.
    EXPECT_EQ(dim->getOpacity(), 100);
    EXPECT_LT(indexOf(scene, backdrop), indexOf(scene, dim));
    EXPECT_LT(indexOf(scene, dim), indexOf(scene, popup)) << "the popup is drawn above its dimming";

    // A popup inside a layer: the dimming goes under that layer, never over the popup.
    auto* holder = eng::Layer::create();
    // The popup's own z-order of 3 counts inside the holder alone. Towards the scene the holder's
    // 8 is what matters, so that is the value the dimming has to take to end up directly beneath
    // it.
    scene->addChild(holder, 8);
    TestPopup* inner = TestPopup::create();
    holder->addChild(inner, 3);
    // Number 2, because the first popup is still open.
    eng::Node* innerDim = scene->getChildByName("m_Layercolor2");
    ASSERT_NE(innerDim, nullptr);
    EXPECT_EQ(innerDim->getLocalZOrder(), 8);
    EXPECT_LT(indexOf(scene, innerDim), indexOf(scene, holder));
}

TEST_F(PopupTest, PopInBlocksTouchesUntilItEnds) {
    auto* scene = eng::Scene::create();
    int behindTouches = 0;
    scene->addChild(touchCounter(behindTouches));
    engine().runScene(scene);
    engine().step();
    TestPopup* popup = TestPopup::create();
    int buttonTouches = 0;
    popup->addChild(touchCounter(buttonTouches));
    scene->addChild(popup);
    // The starting size of the pop-in. No frame runs before the next tap, so that tap falls inside
    // the animation.
    EXPECT_FLOAT_EQ(popup->getScale(), 0.1f);
    eng::Vec2 centre(480, 320);
    engine().tap(centre);
    EXPECT_EQ(buttonTouches, 0) << "the popup's own content waits for the pop-in";
    // Long enough for the pop-in to finish; from here on the popup's content has to accept
    // touches.
    engine().stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(popup->getScale(), 0.95f);
    // Grown about its centre, 5 % of its height below the middle of the screen.
    eng::Rect box = popup->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), 480.0f, 0.01f);
    // 5 % of 640 is 32, so the middle is expected at 288. The width checked next is 912, which is
    // 95 % of 960.
    EXPECT_NEAR(box.getMidY(), 320.0f - 640.0f * 0.05f, 0.01f);
    EXPECT_NEAR(box.size.width, 960.0f * 0.95f, 0.01f);
    engine().tap(centre);
    EXPECT_EQ(buttonTouches, 1);
    EXPECT_EQ(behindTouches, 0) << "nothing under an open popup can be touched";
    EXPECT_TRUE(CommonActionLayer::isScaleSize());

    // Static, so it is set before the popup it is meant for is created. That popup grows to 1.0
    // instead of 0.95, and the flag is back to true afterwards.
    CommonActionLayer::setScaleSize(false);
    TestPopup* full = TestPopup::create();
    scene->addChild(full);
    engine().stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(full->getScale(), 1.0f);
    EXPECT_TRUE(CommonActionLayer::isScaleSize()) << "the full-size request holds for one popup";
}

TEST_F(PopupTest, ToastKeepsTheTextUnformattedForZeroAndFadesAway) {
    // Two placeholders on purpose: with 25 just the first is filled in and the second stays as
    // literal text, while 0 means no formatting at all.
    ASSERT_TRUE(DataPool::getInstance()->loadFromTextData(
        "<Language><Item id=\"10000\" dsp=\"Got %d gold, 100%d sure\"/></Language>"));
    auto* scene = eng::Scene::create();
    engine().runScene(scene);
    engine().step();
    TipsMessage* plain = TipsMessage::create(10000, 0);
    TipsMessage* filled = TipsMessage::create(10000, 25);
    EXPECT_EQ(plain->getText(), "Got %d gold, 100%d sure");
    EXPECT_EQ(filled->getText(), "Got 25 gold, 100%d sure");
    // An id without an entry yields a toast with empty text, not a null pointer.
    EXPECT_EQ(TipsMessage::create(99999, 3)->getText(), "");

    // The label, size 30, sits above a black box 1.1 times its size centred on it, in the
    // middle of the visible area.
    EXPECT_EQ(plain->getPosition(), eng::Vec2(480, 320));
    eng::Label* label = nullptr;
    eng::LayerColor* box = nullptr;
    // The parts are told apart by type, as the case does not rely on names for them.
    for (eng::Node* child : plain->getChildren()) {
        if (auto* asLabel = dynamic_cast<eng::Label*>(child)) label = asLabel;
        if (auto* asBox = dynamic_cast<eng::LayerColor*>(child)) box = asBox;
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 30.0f);
    EXPECT_EQ(label->getString(), "Got %d gold, 100%d sure");
    EXPECT_GT(label->getLocalZOrder(), box->getLocalZOrder());
    EXPECT_EQ(box->getColor(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(box->getOpacity(), 255);
    eng::Rect labelBox = label->getBoundingBox();
    eng::Rect backBox = box->getBoundingBox();
    EXPECT_NEAR(backBox.size.width, labelBox.size.width * 1.1f, 0.01f);
    EXPECT_NEAR(backBox.size.height, labelBox.size.height * 1.1f, 0.01f);
    EXPECT_NEAR(backBox.getMidX(), labelBox.getMidX(), 0.01f);
    EXPECT_NEAR(backBox.getMidY(), labelBox.getMidY(), 0.01f);
    scene->addChild(plain);
    // Half a second in, the toast must still be attached. After 1.1 s in total it has to have
    // removed itself, and as it was the scene's sole child the count drops to 0.
    engine().stepSeconds(0.5f);
    EXPECT_EQ(plain->getParent(), scene);
    engine().stepSeconds(0.6f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(PopupTest, AnnouncementShowsTheContextIndentedAndClosesOnConfirm) {
    auto* scene = eng::Scene::create();
    engine().runScene(scene);
    engine().step();
    // Held here so that it can be inspected after it has closed.
    eng::RefPtr<HintWindow> note(
        HintWindow::create(0, HintWindow::CountDownType_Announcement, 0, 0));
    ASSERT_NE(note, nullptr);
    note->setAnnouncementMessage("News", "Hello", "today", "the team");
    // The context is indented by six spaces; the title and the other two texts are not part of it.
    EXPECT_EQ(note->getShownContext(), "      Hello");
    scene->addChild(note.get());
    ASSERT_NE(scene->getChildByName("m_Layercolor1"), nullptr);
    // Lets the pop-in end first. While it runs the window's content gets no touches, and the tap
    // on the button would be lost.
    engine().stepSeconds(0.6f);
    engine().tap(eng::Vec2(480, 320));
    EXPECT_EQ(note->getParent(), scene) << "a touch beside its buttons keeps it open";
    auto* confirm =
        dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(note.get(), "confirm"));
    ASSERT_NE(confirm, nullptr);
    eng::Size size = confirm->getContentSize();
    // The centre of the button is given in its own coordinates and converted to world space, which
    // takes in the window's final scale and position. Computing it before the pop-in had ended
    // would aim at the wrong spot.
    engine().tap(confirm->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    // Confirming removes both the window and its dimming. The window can still be asked for its
    // parent because the note reference keeps it alive.
    EXPECT_EQ(note->getParent(), nullptr);
    EXPECT_EQ(scene->getChildByName("m_Layercolor1"), nullptr);
}

TEST_F(PopupTest, APopupBuiltWhilePausedOpensAtOnceAndStillBlocksWhatIsUnder) {
    auto* scene = eng::Scene::create();
    int behindTouches = 0;
    scene->addChild(touchCounter(behindTouches));
    engine().runScene(scene);
    engine().step();
    // Paused just around create and resumed before the popup is added, which shows that the choice
    // to skip the pop-in is made at creation.
    eng::Director::getInstance()->pause();
    TestPopup* popup = TestPopup::create();
    eng::Director::getInstance()->resume();
    int buttonTouches = 0;
    popup->addChild(touchCounter(buttonTouches));
    scene->addChild(popup);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f) << "no pop-in";
    // No frame has run since the popup was added, so its content must be touchable at once, and
    // the counter behind it must still get nothing.
    engine().tap(eng::Vec2(480, 320));
    EXPECT_EQ(buttonTouches, 1);
    EXPECT_EQ(behindTouches, 0);
    EXPECT_NE(scene->getChildByName("m_Layercolor1"), nullptr);
}
