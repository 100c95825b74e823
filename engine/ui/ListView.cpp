/*
 * Stacks widgets in a column or row inside the scroll view's inner container and sizes that
 * container to fit them. m_items holds the order and a reference to each item, while the container
 * has the same widgets as children. Calls that change items, margin, gravity, direction or size
 * store the change first and then run doLayout(), which works out the positions from scratch. An
 * item must be a child of the container before that, because the layout drops entries with another
 * parent.
 */
#include "engine/ui/ListView.h"

#include "engine/base/Log.h"

#include <algorithm>  // std::min for insert positions
#include <cmath>      // std::fabs for scaled item sizes

namespace eng::ui {

// There is no init() override here, so ScrollView::init() builds the inner container; if it fails,
// the caller gets nullptr.
ListView* ListView::create() {
    auto* view = new ListView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void ListView::setDirection(Direction direction) {
    if (direction != Direction::VERTICAL && direction != Direction::HORIZONTAL) {
        log("ListView '%s': a list scrolls vertically or horizontally only", getName().c_str());
        return;
    }
    ScrollView::setDirection(direction);
    doLayout();
}

// Each direction keeps its own gravity: RIGHT set on a horizontal list is stored and takes effect
// once the list is made vertical.
void ListView::setGravity(Gravity gravity) {
    if (gravity == Gravity::LEFT || gravity == Gravity::RIGHT ||
        gravity == Gravity::CENTER_HORIZONTAL) {
        m_acrossVertical = gravity;
    } else {
        m_acrossHorizontal = gravity;
    }
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    m_itemsMarginUnits = margin;
    doLayout();
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<long>(m_items.size()));
}

void ListView::insertCustomItem(Widget* item, long index) {
    if (item == nullptr || index < 0) {
        log("ListView '%s': cannot insert %s at %ld", getName().c_str(),
            item == nullptr ? "no item" : "an item", index);
        return;
    }
    if (getIndex(item) >= 0) {
        log("ListView '%s': the item is in the list already", getName().c_str());
        return;
    }
    RefPtr<Widget> keep(item);  // leaving its old parent must not free it
    if (item->getParent() != nullptr) item->removeFromParentAndCleanup(false);
    const long at = std::min<long>(index, static_cast<long>(m_items.size()));
    m_items.insert(m_items.begin() + at, keep);
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(long index) {
    Widget* item = getItem(index);
    if (item == nullptr) {
        log("ListView '%s': no item at %ld to remove", getName().c_str(), index);
        return;
    }
    // Erasing the entry gives up the list's reference, so this one keeps the item alive until it
    // has left its parent.
    RefPtr<Widget> keep(item);
    m_items.erase(m_items.begin() + index);
    item->removeFromParent();
    doLayout();
}

void ListView::removeLastItem() {
    // On an empty list this passes -1, which removeItem() logs and ignores.
    removeItem(static_cast<long>(m_items.size()) - 1);
}

void ListView::removeAllItems() {
    // The references move to a local vector, so m_items is already empty while the items leave the
    // container.
    const std::vector<RefPtr<Widget>> items = std::move(m_items);
    m_items.clear();
    for (const RefPtr<Widget>& item : items) item->removeFromParent();
    doLayout();
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> items;
    items.reserve(m_items.size());
    for (const RefPtr<Widget>& item : m_items) items.push_back(item.get());
    return items;
}

Widget* ListView::getItem(long index) const {
    if (index < 0 || index >= static_cast<long>(m_items.size())) return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

long ListView::getIndex(Widget* item) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item) return static_cast<long>(i);
    }
    return -1;
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::refreshView() {
    doLayout();
}

void ListView::forceDoLayout() {
    doLayout();
}

void ListView::doLayout() {
    Widget* container = getInnerContainer();
    if (container == nullptr) return;
    std::erase_if(m_items, [container](const RefPtr<Widget>& item) {
        return item->getParent() != container;
    });
    const bool vertical = getDirection() == Direction::VERTICAL;
    const Size& view = getContentSize();
    float total = 0.0f;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Size& own = m_items[i]->getContentSize();
        // The absolute scale keeps a flipped item (negative scale) from subtracting space.
        total += vertical ? own.height * std::fabs(m_items[i]->getScaleY())
                          : own.width * std::fabs(m_items[i]->getScaleX());
        if (i > 0) total += m_itemsMarginUnits;
    }
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    const Size& inner = getInnerContainerSize();
    // The container is never smaller than the view, so the start is read back from it instead of
    // from total. Items 40 and 60 high with margin 10 need 110; in a view 200 high the container
    // is 200, the first item's bottom lands at 160 and the second's at 90, which keeps a short
    // list at the top.
    float cursor = vertical ? inner.height : 0.0f;
    for (const RefPtr<Widget>& item : m_items) {
        const Vec2& anchor = item->getAnchorPoint();
        const float w = item->getContentSize().width * std::fabs(item->getScaleX());
        const float h = item->getContentSize().height * std::fabs(item->getScaleY());
        float left = 0.0f;
        float bottom = 0.0f;
        if (vertical) {
            bottom = cursor - h;
            cursor = bottom - m_itemsMarginUnits;
            if (m_acrossVertical == Gravity::RIGHT) left = inner.width - w;
            if (m_acrossVertical == Gravity::CENTER_HORIZONTAL) left = (inner.width - w) * 0.5f;
        } else {
            left = cursor;
            cursor = left + w + m_itemsMarginUnits;
            if (m_acrossHorizontal == Gravity::TOP) bottom = inner.height - h;
            if (m_acrossHorizontal == Gravity::CENTER_VERTICAL) bottom = (inner.height - h) * 0.5f;
        }
        // A position names the anchor point, not the corner: left 10, width 80 and anchor 0.5 give
        // x 50.
        item->setPosition(left + anchor.x * w, bottom + anchor.y * h);
    }
}

}  // namespace eng::ui
