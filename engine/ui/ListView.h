#pragma once

#include "engine/ui/ScrollView.h"

#include <vector>

namespace eng {
namespace ui {

// A scroll view whose inner container holds a row (horizontal) or column (vertical) of widget
// items, laid out in order with a margin between them: a vertical list from the top down, a
// horizontal one from the left. The gravity aligns items across the list. The layout is redone
// at once by every change of items, margin, gravity or size, and on refreshView().
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();

    // VERTICAL or HORIZONTAL; other directions are refused with a log line.
    void setDirection(Direction direction) override;
    // LEFT, RIGHT, CENTER_HORIZONTAL align items of a vertical list (default LEFT); TOP,
    // BOTTOM, CENTER_VERTICAL those of a horizontal one (default TOP).
    void setGravity(Gravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_itemsMarginUnits; }

    // Item calls; a null item or an out-of-range index is ignored with a log line. An index
    // past the end of insertCustomItem appends.
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, long index);
    void removeItem(long index);
    void removeLastItem();
    void removeAllItems();
    // The items in order.
    std::vector<Widget*> getItems() const;
    Widget* getItem(long index) const;
    // The item's index, or -1.
    long getIndex(Widget* item) const;

    void setContentSize(const Size& size) override;
    // Lays the items out again (after an item changed its size). Items that were taken out of
    // the inner container by other means leave the list here.
    void refreshView();
    void forceDoLayout();

protected:
    ListView() = default;

private:
    void doLayout();

    // Retained, so an item removed from the tree behind the list's back never dangles; the
    // next layout drops it.
    std::vector<RefPtr<Widget>> m_items;
    Gravity m_acrossVertical = Gravity::LEFT;   // for vertical lists
    Gravity m_acrossHorizontal = Gravity::TOP;  // for horizontal lists
    float m_itemsMarginUnits = 0.0f;
};

}  // namespace ui
}  // namespace eng
