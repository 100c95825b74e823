/*
 * Checks that a list stacks its items along one direction, keeps them in order through inserts and
 * removals, and shares touches with the rows inside it. Rows are buttons of 100 x 50 placed in an
 * inner container, and scrolling moves that container while the rows keep their positions in it. A
 * touch starts on a row and becomes a scroll once the finger has moved far enough, which cancels
 * the row's click. Expected positions have y pointing up, so the first row has the highest y.
 */
#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

namespace eng::ui_testing {
namespace {

using ui::ListView;

// A vertical list at (100, 100), 200 x 200: it shows y 100..300.
class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // addRow builds its buttons from this frame, so it must be registered first.
        registerFrame("row.png", 100, 50);
        list = ListView::create();
        list->setContentSize(Size(200, 200));
        list->setPosition(100, 100);
        scene->addChild(list);
    }

    ui::Button* addRow(const std::string& name) {
        ui::Button* row = ui::Button::create("row.png", "", "", ui::Widget::TextureResType::PLIST);
        row->setName(name);
        list->pushBackCustomItem(row);
        return row;
    }

    // Ten 50 high rows, 10 apart: 590 high in all.
    void addTenRows() {
        list->setItemsMargin(10);
        for (int i = 0; i < 10; ++i) {
            rows.push_back(addRow("row" + std::to_string(i)));
            records.emplace_back();
        }
        // Attached only once the vector has its full size, because growing it can move the records
        // to another address.
        for (int i = 0; i < 10; ++i) records[static_cast<size_t>(i)].attach(rows[i]);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (ui::Widget* item : list->getItems()) out.push_back(item->getName());
        return out;
    }

    ListView* list = nullptr;
    std::vector<ui::Button*> rows;
    std::vector<TouchRecord> records;
};

TEST_F(ListViewTest, StacksItemsFromTheTopWithTheMargin) {
    addTenRows();
    // Ten rows of 50 and nine gaps of 10 make 590. To show the top of that in a view 200 high, the
    // container sits at 200 - 590 = -390.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 590));
    // Starts showing the top: the container's top edge at the view's top.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -390));
    // The first row's centre is half a row below the top, 590 - 25 = 565. Each further row is 60
    // lower, down to 565 - 9 x 60 = 25.
    EXPECT_EQ(rows[0]->getPosition(), Vec2(50, 565));  // anchor in the middle, left gravity
    EXPECT_EQ(rows[1]->getPosition(), Vec2(50, 505));
    EXPECT_EQ(rows[9]->getPosition(), Vec2(50, 25));
}

TEST_F(ListViewTest, GravityAlignsItemsAcross) {
    addRow("a");
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    // Centred across a width of 200 gives 100; against the right edge it is 200 - 50 = 150.
    // Changing the gravity moves rows that are already in the list.
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionX(), 100.0f);
    list->setGravity(ListView::Gravity::RIGHT);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionX(), 150.0f);
}

TEST_F(ListViewTest, AShortListStaysAtTheTopOfItsView) {
    addRow("a");
    // The container never gets lower than the view. With a height of 200 the single row ends up at
    // 200 - 25 = 175, at the top and not at the bottom.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 200));
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 175.0f);
}

TEST_F(ListViewTest, InsertAndRemoveKeepOrderAndLayout) {
    addRow("a");
    addRow("c");
    ui::Button* b = ui::Button::create("row.png", "", "", ui::Widget::TextureResType::PLIST);
    b->setName("b");
    list->insertCustomItem(b, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list->getIndex(b), 1);
    // No margin is set here, so the second row's centre is 200 - 50 - 25 = 125.
    EXPECT_FLOAT_EQ(b->getPositionY(), 125.0f);
    list->insertCustomItem(ui::Widget::create(), 99);
    EXPECT_EQ(list->getItems().size(), 4u) << "an index past the end appends";
    list->removeItem(0);
    // The empty name belongs to the plain widget that was appended with index 99.
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", ""}));
    EXPECT_FLOAT_EQ(b->getPositionY(), 175.0f) << "the rest moves up";
    EXPECT_EQ(b->getParent(), list->getInnerContainer());
    // Removing is stricter than inserting: an index past the end is logged and nothing is removed.
    list->removeItem(7);
    EXPECT_EQ(list->getItems().size(), 3u);
    EXPECT_TRUE(harness.hasLogLine("no item at 7"));
    list->removeLastItem();
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list->getIndex(ui::Widget::create()), -1);
    EXPECT_EQ(list->getItem(-1), nullptr);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, AnItemRemovedBehindTheListsBackLeavesItOnTheNextLayout) {
    ui::Button* a = addRow("a");
    addRow("b");
    // Goes round the list's own remove methods; refreshView then brings the items back in line
    // with the container.
    a->removeFromParent();
    list->refreshView();
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
}

TEST_F(ListViewTest, ADragOnARowScrollsTheListAndCancelsTheRowsTouch) {
    addTenRows();
    // Without inertia the container stops where the finger does, so the result is exact: -390 +
    // 100 = -290. The whole drag counts, including the part made before the row lost the touch.
    list->setInertiaScrollEnabled(false);
    // Row 1 sits at y 505 - 390 + 100 = 215 on screen.
    harness.drag(Vec2(150, 215), Vec2(150, 315), 5);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -290));
    EXPECT_EQ(records[1].clicks, 0);
    EXPECT_EQ(records[1].events,
              (std::vector<ui::Widget::TouchEventType>{ui::Widget::TouchEventType::BEGAN,
                                                       ui::Widget::TouchEventType::CANCELED}));
}

TEST_F(ListViewTest, AListThatTakesNoTouchesDoesNotScrollFromARowEither) {
    addTenRows();
    list->setTouchEnabled(false);
    // Row 1 covers y 190 to 240 on screen, so the release at 315 is off the row and gives no click
    // even without a scroll.
    harness.drag(Vec2(150, 215), Vec2(150, 315), 5);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -390));
    EXPECT_EQ(records[1].clicks, 0) << "released off the row";
}

TEST_F(ListViewTest, RowsReplacedUnderAHeldFingerDoNotFreezeTheList) {
    addTenRows();
    list->setInertiaScrollEnabled(false);
    harness.touchDown(Vec2(150, 215));
    // The pressed row leaves the list before the finger lifts. The drag below shows that the list
    // is not left waiting for that row and still takes a new touch.
    list->removeAllItems();
    // addTenRows appends but attaches from index 0, so old entries left here would be attached in
    // place of the new rows.
    rows.clear();
    records.clear();
    addTenRows();
    harness.touchUp(Vec2(150, 215));
    harness.drag(Vec2(150, 215), Vec2(150, 315), 5);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -290));
}

TEST_F(ListViewTest, ATapOnARowStillClicksIt) {
    addTenRows();
    harness.tap(Vec2(150, 215));
    EXPECT_EQ(records[1].clicks, 1);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -390));
}

TEST_F(ListViewTest, ASmallWobbleDoesNotScroll) {
    addTenRows();
    // A move of 5 is too short to count as a scroll, so it still ends as a click.
    harness.drag(Vec2(150, 215), Vec2(150, 220), 2);
    EXPECT_EQ(records[1].clicks, 1);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -390));
}

TEST_F(ListViewTest, RowsScrolledOutOfTheViewCannotBeTouched) {
    addTenRows();
    // Row 4 is at 325 - 390 + 100 = 35 on screen, below the view's bottom edge (100).
    harness.tap(Vec2(150, 35));
    EXPECT_EQ(records[4].clicks, 0);
}

TEST_F(ListViewTest, ScrollingStopsAtTheEndsWithoutBounce) {
    addTenRows();
    list->setInertiaScrollEnabled(false);
    // Three drags of 170 ask for 510 while only 390 is left: -390, -220, -50, then a stop at 0
    // instead of 120.
    harness.drag(Vec2(150, 120), Vec2(150, 290), 2);
    harness.drag(Vec2(150, 120), Vec2(150, 290), 2);
    harness.drag(Vec2(150, 120), Vec2(150, 290), 2);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0)) << "the bottom row is in view";
    harness.drag(Vec2(150, 290), Vec2(150, 120), 2);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -170));
}

TEST_F(ListViewTest, AHorizontalListRunsFromTheLeft) {
    list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    list->setItemsMargin(5);
    ui::Button* a = addRow("a");
    ui::Button* b = addRow("b");
    ui::Button* c = addRow("c");
    // Three rows of 100 and two gaps of 5 make 310. Centres are 105 apart, starting at 50.
    EXPECT_EQ(list->getInnerContainerSize(), Size(310, 200));
    EXPECT_EQ(a->getPosition(), Vec2(50, 175));  // top gravity
    EXPECT_EQ(b->getPosition(), Vec2(155, 175));
    EXPECT_EQ(c->getPosition(), Vec2(260, 175));
    // A list can stack along one axis only, so BOTH is refused and the earlier direction stays.
    list->setDirection(ui::ScrollView::Direction::BOTH);
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
}

}  // namespace
}  // namespace eng::ui_testing
