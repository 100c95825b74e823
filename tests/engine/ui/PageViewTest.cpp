/*
 * Checks a view that shows one page at a time and turns by dragging, by an animated scroll or by a
 * direct jump. Pages lie side by side in an inner container, so page n is in view when the
 * container's x is -300 x n. A drag or scrollToPage needs frames to pass before the turn is
 * complete and reported, while setCurrentPageIndex moves at once and reports nothing. The
 * fixture's listener collects the page index at each report.
 */
#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "tests/support/CaseName.h"

namespace eng::ui_testing {
namespace {

using ui::PageView;

// Three 300 x 200 pages in a view at (100, 100): the view covers x 100..400.
class PageViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = PageView::create();
        view->setContentSize(Size(300, 200));
        view->setPosition(100, 100);
        for (int i = 0; i < 3; ++i) {
            ui::Widget* page = ui::Widget::create();
            page->setName("page" + std::to_string(i));
            // The pages get no size of their own here; the view gives them its own.
            view->addPage(page);
        }
        scene->addChild(view);
        // Added after the pages, and asks the view for its index at the moment of the event, so it
        // records where the turn ended.
        view->addEventListener(
            [this](Ref*, PageView::EventType) { turns.push_back(view->getCurrentPageIndex()); });
    }

    float offsetX() const { return view->getInnerContainerPosition().x; }

    PageView* view = nullptr;
    std::vector<long> turns;
};

TEST_F(PageViewTest, PagesStandSideBySideAtTheViewsSize) {
    ASSERT_EQ(view->getPages().size(), 3u);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getInnerContainerSize(), Size(900, 200));
    for (int i = 0; i < 3; ++i) {
        ui::Widget* page = view->getPage(i);
        EXPECT_EQ(page->getContentSize(), Size(300, 200));
        // A page's centre is half a page past its left edge: 150, 450 and 750.
        EXPECT_EQ(page->getPosition(), Vec2(300.0f * static_cast<float>(i) + 150.0f, 100.0f));
    }
}

// One drag from page 1. A negative dragX moves the finger left, which brings in the next page.
struct DragCase {
    const char* name;
    float threshold;  // 0: half the view
    float dragX;      // finger movement
    long page;        // page shown afterwards
};

// Lets gtest show the case's name rather than its bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

class PageViewDrag : public PageViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PageViewDrag, TurnsWhenTheDragPassesTheThreshold) {
    const DragCase& c = GetParam();
    view->setCustomScrollThreshold(c.threshold);
    // The middle page has a neighbour on both sides. The jump sends no event, so the list checked
    // below holds only what the drag caused.
    view->setCurrentPageIndex(1);
    harness.drag(Vec2(250, 200), Vec2(250 + c.dragX, 200), 4);
    EXPECT_EQ(view->getCurrentPageIndex(), c.page) << c.name;
    // The index is already right when the finger lifts, but the container still has to slide into
    // place, so the offset and the event are checked after the turn time and a little more.
    harness.stepSeconds(PageView::kTurnSec + 0.05f);
    EXPECT_FLOAT_EQ(offsetX(), -300.0f * static_cast<float>(c.page)) << c.name;
    // A drag too short to turn still reports once, with page 1, when the view has slid back.
    EXPECT_EQ(turns, std::vector<long>{c.page}) << c.name;
}

// Threshold 0 means half of 300, so 160 turns the page and 140 does not. With a threshold of 10, a
// drag of 20 is enough and one of 8 is not.
INSTANTIATE_TEST_SUITE_P(Pages, PageViewDrag,
                         ::testing::Values(DragCase{"half way left", 0, -160, 2},
                                           DragCase{"short left", 0, -140, 1},
                                           DragCase{"half way right", 0, 160, 0},
                                           DragCase{"short left, small threshold", 10, -20, 2},
                                           DragCase{"tiny drag under small threshold", 10, -8, 1}),
                         eng::testsupport::CaseName());

TEST_F(PageViewTest, TheLastPageDoesNotTurnFurther) {
    view->setCurrentPageIndex(2);
    // At 240 this is well past the threshold of 150, so only the lack of a further page stops the
    // turn.
    harness.drag(Vec2(350, 200), Vec2(110, 200), 4);
    harness.stepSeconds(0.5f);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(offsetX(), -600.0f);
}

TEST_F(PageViewTest, ScrollToPageTurnsInTheTurnTime) {
    view->scrollToPage(2);
    harness.stepSeconds(PageView::kTurnSec / 2);
    // Half way through the turn the container is between the two ends, and the event waits for the
    // end.
    EXPECT_LT(offsetX(), 0.0f);
    EXPECT_GT(offsetX(), -600.0f);
    EXPECT_TRUE(turns.empty());
    harness.stepSeconds(PageView::kTurnSec / 2 + 0.05f);
    EXPECT_FLOAT_EQ(offsetX(), -600.0f);
    EXPECT_EQ(turns, std::vector<long>{2});
    view->scrollToPage(9);
    EXPECT_EQ(view->getCurrentPageIndex(), 2) << "clamped";
}

TEST_F(PageViewTest, SetCurrentPageIndexJumpsWithoutEvent) {
    view->setCurrentPageIndex(1);
    EXPECT_FLOAT_EQ(offsetX(), -300.0f);
    // Gives an event sent a frame late the chance to show up.
    harness.step();
    EXPECT_TRUE(turns.empty());
}

TEST_F(PageViewTest, InsertingAndRemovingPagesKeepsThePageShown) {
    view->setCurrentPageIndex(1);
    ui::Widget* first = ui::Widget::create();
    view->insertPage(first, 0);
    // The index follows the page, not the other way round: a page put in front moves page1 from 1
    // to 2, and the offset jumps along so the view does not change.
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_EQ(view->getPage(2)->getName(), "page1");
    EXPECT_FLOAT_EQ(offsetX(), -600.0f);
    view->removePage(first);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(view->getPage(1)->getName(), "page1");
    view->removePageAtIndex(2);
    // This removes the page being shown, which is now also the last one, so the index falls back
    // to 0. Once no page is left it is -1.
    view->removePageAtIndex(1);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    view->removeAllPages();
    EXPECT_EQ(view->getCurrentPageIndex(), -1);
    EXPECT_TRUE(view->getPages().empty());
}

TEST_F(PageViewTest, AButtonOnAPageClicksOnATapAndLetsADragTurnThePage) {
    registerFrame("stage.png", 60, 60);
    ui::Button* stage = ui::Button::create("stage.png", "", "", ui::Widget::TextureResType::PLIST);
    stage->setPosition(150, 100);  // the page's middle: (250, 200) on screen
    view->getPage(0)->addChild(stage);
    TouchRecord record;
    record.attach(stage);
    harness.tap(Vec2(250, 200));
    EXPECT_EQ(record.clicks, 1);
    // Starts on the button and moves 200, past the threshold of 150, so the page turns and the
    // click count must stay at 1.
    harness.drag(Vec2(250, 200), Vec2(50, 200), 4);
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
}

}  // namespace
}  // namespace eng::ui_testing
