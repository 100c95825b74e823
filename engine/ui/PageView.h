#pragma once

#include "engine/ui/ScrollView.h"

#include <vector>

namespace eng {
namespace ui {

// Horizontal pages, each as large as the view, side by side in the inner container. A drag
// moves the pages; on release the view turns to the next or previous page when the drag went
// further than the scroll threshold (default: half the view's width), else it returns to the
// current page. The turn takes kTurnSec; when it arrives the listener gets TURNING.
class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static constexpr float kTurnSec = 0.3f;

    static PageView* create();
    bool init() override;

    // Pages only scroll horizontally; other directions are refused with a log line.
    void setDirection(Direction direction) override;
    // The page takes the view's size. Null pages and pages already here are ignored (logged).
    void addPage(Widget* page);
    // An index past the end appends.
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(long index);
    void removeAllPages();
    std::vector<Widget*> getPages() const;
    Widget* getPage(long index) const;

    // -1 while there are no pages.
    long getCurrentPageIndex() const { return m_pages.empty() ? -1 : m_currentIndex; }
    // Shows the page at once (clamped to the pages there are); no event.
    void setCurrentPageIndex(long index);
    // Turns to the page (clamped) in kTurnSec, or timeSec.
    void scrollToPage(long index);
    void scrollToPage(long index, float timeSec);
    // The drag in design units that turns a page; 0 restores half the view's width.
    void setCustomScrollThreshold(float threshold) { m_thresholdUnits = threshold; }
    float getCustomScrollThreshold() const { return m_thresholdUnits; }
    // One listener; a new one replaces it.
    void addEventListener(ccPageViewCallback callback);

    void setContentSize(const Size& size) override;

protected:
    PageView() = default;

    void onDragEnded() override;
    void onAutoScrollEnded() override;

private:
    // Sizes and places the pages; keeps the current index in range.
    void layoutPages();
    Vec2 offsetOfPage(long index) const;

    std::vector<RefPtr<Widget>> m_pages;  // also children of the inner container
    long m_currentIndex = 0;
    float m_thresholdUnits = 0.0f;
    ccPageViewCallback m_callback;
};

}  // namespace ui
}  // namespace eng
