/*
 * Drives a ScrollView with simulated drags, timed scrolls and jumps, and checks where its inner
 * container ends up. The shared fixture puts the view into the running scene and collects the
 * reported events in order. Expected offsets follow from the sizes: on each axis the container's
 * position runs from view size minus container size (the top or the right end) up to 0 (the bottom
 * or the left end). A second, parameterised fixture reuses that set-up for a table of jumps.
 */
#include "UiTestSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>  // std::find over the reported events
#include "tests/support/CaseName.h"

namespace eng::ui_testing {
namespace {

using ui::ScrollView;

// A vertical view at (0, 0), 200 x 200, over a 200 x 1000 container; it starts at the top,
// container y -800.
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        // Must come first: the base creates the scene that the view is added to.
        UiTest::SetUp();
        view = ScrollView::create();
        view->setContentSize(Size(200, 200));
        view->setInnerContainerSize(Size(200, 1000));
        scene->addChild(view);
        view->addEventListener(
            [this](Ref*, ScrollView::EventType type) { events.push_back(type); });
    }

    float offsetY() const { return view->getInnerContainerPosition().y; }

    ScrollView* view = nullptr;
    std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndChildrenGoInside) {
    EXPECT_FLOAT_EQ(offsetY(), -800.0f);
    Node* child = Node::create();
    view->addChild(child, 0, "child");
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByName("child"), child);
}

TEST_F(ScrollViewTest, WithoutInertiaTheContentStopsWithTheFinger) {
    view->setInertiaScrollEnabled(false);
    // The finger rises from 50 to 150, so the container rises by the same 100, from -800 to -700.
    harness.drag(Vec2(100, 50), Vec2(100, 150), 5);
    EXPECT_FLOAT_EQ(offsetY(), -700.0f);
    // A second of further frames would show any movement left over after the release.
    harness.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(offsetY(), -700.0f);
}

TEST_F(ScrollViewTest, WithInertiaAFlickGlidesOnAndSlowsDown) {
    harness.drag(Vec2(100, 50), Vec2(100, 150), 5);
    const float atRelease = offsetY();
    harness.step();
    // What the first frame after the release adds; the later frame is compared with this.
    const float firstStep = offsetY() - atRelease;
    EXPECT_GT(firstStep, 0.0f);
    harness.stepSeconds(0.5f);
    const float before = offsetY();
    harness.step();
    EXPECT_LT(offsetY() - before, firstStep) << "the glide slows down";
    harness.stepSeconds(5.0f);
    const float settled = offsetY();
    harness.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(offsetY(), settled) << "and ends";
    // 0 is the bottom edge, so the glide may not come to rest beyond it.
    EXPECT_LE(settled, 0.0f);
}

TEST_F(ScrollViewTest, ABouncingViewSpringsBackInsideItsEdges) {
    view->setBounceEnabled(true);
    // At full speed the 100 pulled down would reach -900; at half speed it is about -850, between
    // the two bounds below.
    harness.drag(Vec2(100, 150), Vec2(100, 50), 5);  // pulls past the top
    EXPECT_LT(offsetY(), -800.0f);
    EXPECT_GT(offsetY(), -900.0f) << "past the edge the content follows at half speed";
    harness.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(offsetY(), -800.0f);
}

TEST_F(ScrollViewTest, TimedScrollsArriveAndReport) {
    view->scrollToBottom(0.5f, true);
    harness.stepSeconds(0.25f);
    EXPECT_GT(offsetY(), -800.0f);
    EXPECT_LT(offsetY(), 0.0f);
    // 0.25 + 0.3 = 0.55 s, just over the 0.5 s asked for, so the scroll has to be finished by now.
    harness.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
    EXPECT_FALSE(view->isAutoScrolling());
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
    // The edge event only has to be somewhere in the list, while the end of the scroll has to be
    // the last one.
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::SCROLL_TO_BOTTOM),
              events.end());
}

struct JumpCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*jump)(ScrollView*);
    // Expected container position after the jump.
    Vec2 offset;
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const JumpCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollViewJump : public ScrollViewTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(ScrollViewJump, JumpsAtOnce) {
    const JumpCase& c = GetParam();
    view->setDirection(ScrollView::Direction::BOTH);
    // Gives x a range of -400..0 beside y's -800..0. Percentages count from the top and the left:
    // 25 % vertical is -800 + 200 = -600, 50 % horizontal is -200, and 140 % is held at 100 %,
    // which is 0.
    view->setInnerContainerSize(Size(600, 1000));
    c.jump(view);
    EXPECT_EQ(view->getInnerContainerPosition(), c.offset) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, ScrollViewJump,
    ::testing::Values(JumpCase{"bottom", [](ScrollView* v) { v->jumpToBottom(); }, Vec2(0, 0)},
                      JumpCase{"top", [](ScrollView* v) { v->jumpToTop(); }, Vec2(0, -800)},
                      JumpCase{"right", [](ScrollView* v) { v->jumpToRight(); }, Vec2(-400, -800)},
                      JumpCase{"percent vertical 25",
                               [](ScrollView* v) { v->jumpToPercentVertical(25); }, Vec2(0, -600)},
                      JumpCase{"percent horizontal 50",
                               [](ScrollView* v) { v->jumpToPercentHorizontal(50); },
                               Vec2(-200, -800)},
                      JumpCase{"percent past 100",
                               [](ScrollView* v) { v->jumpToPercentVertical(140); }, Vec2(0, 0)}),
    eng::testsupport::CaseName());

TEST_F(ScrollViewTest, AHorizontalViewIgnoresVerticalDrags) {
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize(Size(600, 200));
    view->setInertiaScrollEnabled(false);
    // A diagonal drag, 100 to the left and 100 up: only the -100 in x may show.
    harness.drag(Vec2(150, 50), Vec2(50, 150), 4);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, -800))
        << "x follows the finger, y stays";
}

TEST_F(ScrollViewTest, GrowingTheContainerKeepsTheTopInView) {
    view->setInnerContainerSize(Size(200, 1200));
    // The top offset moves with the height: 200 - 1200 = -1000.
    EXPECT_FLOAT_EQ(offsetY(), -1000.0f);
    view->setInnerContainerSize(Size(50, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200)) << "never smaller than the view";
}

}  // namespace
}  // namespace eng::ui_testing
