/*
 * Drives a ui::Button with simulated touches and checks its clicks, touch events, pictures, size
 * and title. The fixture registers three atlas frames, puts the button in a holder node in the
 * scene and attaches a TouchRecord, which gathers the clicks and events the tests compare. A table
 * of tap cases covers when a press may count, each case altering the scene through an optional
 * setup step before one down and one up. The remaining tests cover state that needs a longer
 * sequence, including listeners that remove the button or replace themselves while being called.
 */
#include "UiTestSupport.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <functional>
#include "tests/support/CaseName.h"

namespace eng::ui_testing {
namespace {

using ui::Button;
using TouchType = ui::Widget::TouchEventType;

// A 100 x 50 button centred at (200, 300) covers x 150..250, y 275..325.
const Vec2 kCentre(200, 300);

// The button sits under holder rather than directly in the scene, so cases can hide or scale a
// parent without touching the scene itself.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        // Must run first: the frames, the scene and the harness used below belong to the base
        // fixture. The frames in turn must be registered before the button is created from their
        // names.
        UiTest::SetUp();
        registerFrame("btn_normal.png", 100, 50);
        registerFrame("btn_pressed.png", 100, 50);
        registerFrame("btn_disabled.png", 100, 50);
        holder = Node::create();
        scene->addChild(holder);
        button = Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png",
                                ui::Widget::TextureResType::PLIST);
        button->setPosition(kCentre);
        holder->addChild(button);
        record.attach(button);
    }

    // The visible one of the button's three pictures.
    Sprite* shownPicture() const {
        // Returns null when no sprite is visible, and the last one if several are. Tests compare
        // the returned pointers, since the three pictures are the same size and could not be told
        // apart by it.
        Sprite* shown = nullptr;
        for (Node* child : button->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite != nullptr && sprite->isVisible()) shown = sprite;
        }
        return shown;
    }

    Node* holder = nullptr;
    Button* button = nullptr;
    TouchRecord record;
};

// Puts a full-screen layer above everything whose listener claims every touch.
void addBlockingLayer(Scene* scene, bool swallow) {
    Layer* popup = Layer::create();
    // Order 10 puts the layer in front of holder, which was added with the default order, so its
    // listener is asked before the button's.
    scene->addChild(popup, 10);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // Claims the touch without looking at its position. Whether the button below still hears it
    // then depends on the swallow flag alone.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    popup->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, popup);
}

struct TapCase {
    const char* name;
    // May be empty, which leaves the scene as SetUp built it; the test checks before calling.
    std::function<void(Scene*, Node* holder, Button*)> setup;
    Vec2 down;
    Vec2 up;
    int clicks;
    // The exact sequence expected, in order; an empty list means the button must not react at all.
    std::vector<TouchType> events;
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

class ButtonTapTest : public ButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTapTest, ClicksOnlyWhenAPlayerCouldPressIt) {
    const TapCase& c = GetParam();
    if (c.setup) c.setup(scene, holder, button);
    // Down and up are sent without a move between them, so no case lists a move event, even when
    // the release point differs from the press point.
    harness.touchDown(c.down);
    harness.touchUp(c.up);
    EXPECT_EQ(record.clicks, c.clicks) << c.name;
    EXPECT_EQ(record.events, c.events) << c.name;
}

// The corner case taps (150, 275), the lowest x and y of the button, so that edge counts as
// inside; x 260 is 10 past the right edge. A press released outside ends in CANCELED and no click.
// The two layer cases differ only in swallowing: with it the button hears nothing, without it the
// tap clicks as usual.
INSTANTIATE_TEST_SUITE_P(
    Button, ButtonTapTest,
    ::testing::Values(
        TapCase{"plain tap", nullptr, kCentre, kCentre, 1, {TouchType::BEGAN, TouchType::ENDED}},
        TapCase{"tap on the corner",
                nullptr,
                Vec2(150, 275),
                Vec2(150, 275),
                1,
                {TouchType::BEGAN, TouchType::ENDED}},
        TapCase{"tap beside it", nullptr, Vec2(260, 300), Vec2(260, 300), 0, {}},
        TapCase{"released outside",
                nullptr,
                kCentre,
                Vec2(400, 300),
                0,
                {TouchType::BEGAN, TouchType::CANCELED}},
        TapCase{"disabled",
                [](Scene*, Node*, Button* b) { b->setEnabled(false); },
                kCentre,
                kCentre,
                0,
                {}},
        TapCase{"touch off",
                [](Scene*, Node*, Button* b) { b->setTouchEnabled(false); },
                kCentre,
                kCentre,
                0,
                {}},
        TapCase{"hidden",
                [](Scene*, Node*, Button* b) { b->setVisible(false); },
                kCentre,
                kCentre,
                0,
                {}},
        TapCase{"parent hidden",
                [](Scene*, Node* h, Button*) { h->setVisible(false); },
                kCentre,
                kCentre,
                0,
                {}},
        TapCase{"swallowing popup above",
                [](Scene* s, Node*, Button*) { addBlockingLayer(s, true); },
                kCentre,
                kCentre,
                0,
                {}},
        TapCase{"watching layer above that does not swallow",
                [](Scene* s, Node*, Button*) { addBlockingLayer(s, false); },
                kCentre,
                kCentre,
                1,
                {TouchType::BEGAN, TouchType::ENDED}},
        TapCase{"moved by its scaled parent",
                [](Scene*, Node* h, Button*) {
                    // Scaling by 2 moves the centre from (200, 300) to (400, 600) and the half
                    // size from 50 x 25 to 100 x 50. The tap at (450, 600) therefore lies far
                    // outside the unscaled area and hits only if the parent's transform is
                    // applied.
                    h->setScale(2.0f);  // the button now covers x 300..500, y 550..650
                },
                Vec2(450, 600),
                Vec2(450, 600),
                1,
                {TouchType::BEGAN, TouchType::ENDED}}),
    eng::testsupport::CaseName());

TEST_F(ButtonTest, ASecondTapClicksAgainAndEachTapOnlyOnce) {
    harness.tap(kCentre);
    harness.tap(kCentre);
    EXPECT_EQ(record.clicks, 2);
}

TEST_F(ButtonTest, ShowsThePressedPictureWhileHeldAndTheDisabledOneWhenDisabled) {
    Sprite* normal = shownPicture();
    ASSERT_NE(normal, nullptr);
    harness.touchDown(kCentre);
    Sprite* pressed = shownPicture();
    EXPECT_NE(pressed, normal);
    harness.touchMove(Vec2(400, 300));  // dragged off: back to normal
    EXPECT_EQ(shownPicture(), normal);
    harness.touchUp(Vec2(400, 300));
    // The held touch was released off the button, so no click has been recorded up to here. The
    // count of 1 at the end comes from the last tap alone.
    button->setEnabled(false);
    Sprite* disabled = shownPicture();
    EXPECT_NE(disabled, normal);
    EXPECT_NE(disabled, pressed);
    button->setEnabled(true);
    // Brightness changes only the look: the button shows the same sprite as when disabled, yet
    // stays enabled.
    button->setBright(false);
    EXPECT_EQ(shownPicture(), disabled);
    harness.tap(kCentre);
    EXPECT_EQ(record.clicks, 1) << "a greyed button still takes touches";
}

TEST_F(ButtonTest, ZoomsWhilePressedWhenAskedTo) {
    button->setPressedActionEnabled(true);
    harness.touchDown(kCentre);
    EXPECT_FLOAT_EQ(shownPicture()->getScaleX(), 1.0f + Button::kDefaultZoomScale);
    harness.touchUp(kCentre);
    EXPECT_FLOAT_EQ(shownPicture()->getScaleX(), 1.0f);
}

TEST_F(ButtonTest, TakesItsSizeFromTheNormalPictureUntilASizeIsSet) {
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    button->setContentSize(Size(200, 100));
    // The picture is stretched to fill the set size: 200 wide over a 100 wide frame gives a scale
    // of 2.
    EXPECT_FLOAT_EQ(shownPicture()->getScaleX(), 2.0f);
    button->loadTextureNormal("btn_pressed.png", ui::Widget::TextureResType::PLIST);
    EXPECT_EQ(button->getContentSize(), Size(200, 100)) << "a set size stays";
    // At 200 x 100 the button covers x 100..300, y 250..350. Its former area ended at x 250, y
    // 325, so this tap misses unless the hit area grew too.
    harness.tap(Vec2(290, 340));  // inside the enlarged area only
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ButtonTest, AMissingPictureIsLoggedAndLeavesAnEmptyButton) {
    Button* other = Button::create("no_such.png", "", "", ui::Widget::TextureResType::PLIST);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getContentSize(), Size::ZERO);
    EXPECT_TRUE(harness.hasLogLine("no_such.png"));
    // Kept across the next load, so the test relies on the button giving its existing sprite a new
    // picture rather than creating another sprite.
    auto* normal = static_cast<Sprite*>(other->getVirtualRenderer());
    EXPECT_TRUE(normal->isPictureMissing()) << "drawn as the placeholder";
    other->loadTextureNormal("btn_normal.png", ui::Widget::TextureResType::PLIST);
    EXPECT_FALSE(normal->isPictureMissing());
    EXPECT_EQ(other->getContentSize(), Size(100, 50));
    other->loadTextureNormal("gone_too.png", ui::Widget::TextureResType::PLIST);
    EXPECT_EQ(other->getContentSize(), Size::ZERO) << "a missing picture does not keep the old";
}

TEST_F(ButtonTest, TitleIsCentredAndKeepsItsText) {
    button->setTitleText("Start");
    button->setTitleFontSize(30);
    button->setTitleColor(Color3B::RED);
    EXPECT_EQ(button->getTitleText(), "Start");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 30.0f);
    EXPECT_EQ(button->getTitleColor(), Color3B::RED);
    // Half of the 100 x 50 button, in the button's own coordinates.
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(50, 25));
    EXPECT_GT(button->getTitleRenderer()->getContentSize().width, 0.0f);
}

TEST_F(ButtonTest, AClickListenerMayRemoveTheButton) {
    // The listener counts for itself, and a total of 1 shows that nothing else counted the same
    // click.
    button->addClickEventListener([this](Ref*) {
        ++record.clicks;
        // Removes the button in the middle of its own touch handling, which may drop the last
        // reference to it. The test does not use the pointer after the tap.
        button->removeFromParent();
    });
    harness.tap(kCentre);
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    harness.tap(kCentre);
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ButtonTest, AListenerMayReplaceItselfWhileItRuns) {
    std::vector<std::string> seen;
    // The 64 characters are meant to exceed a string's inline buffer, so the text lives on the
    // heap and goes away with the closure that owns it.
    button->addTouchEventListener([this, &seen, label = std::string(64, 'a')](Ref*, TouchType) {
        // Replaces the running listener before its captured label is read. BEGAN reaches the old
        // listener, which yields "aaa", and ENDED reaches the new one.
        button->addTouchEventListener([&seen](Ref*, TouchType) { seen.push_back("new"); });
        seen.push_back(label.substr(0, 3));  // the old listener's own state, still alive
    });
    harness.tap(kCentre);
    EXPECT_EQ(seen, (std::vector<std::string>{"aaa", "new"}));
}

TEST_F(ButtonTest, ReportsTouchPositions) {
    // Three different points, all inside the button, so a getter that returned the position of
    // another phase would show up.
    harness.touchDown(Vec2(190, 290));
    harness.touchMove(Vec2(195, 295));
    harness.touchUp(Vec2(205, 305));
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(190, 290));
    EXPECT_EQ(button->getTouchMovePosition(), Vec2(195, 295));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(205, 305));
}

}  // namespace
}  // namespace eng::ui_testing
