/*
 * Lines up view-sized pages in the inner container and settles on one of them after each drag.
 * m_currentIndex names the page to rest on, and offsetOfPage() turns it into a container position.
 * A change of pages or size goes through layoutPages(), which resizes, places and clamps. A
 * released drag picks a target page and hands it to scrollToPage(), whose scroll ends in
 * onAutoScrollEnded(), where the listener is told.
 */
#include "engine/ui/PageView.h"

#include "engine/base/Log.h"

#include <algorithm>  // std::clamp for page indices

namespace eng::ui {

PageView* PageView::create() {
    auto* view = new PageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    // The base version is enough here, as there are no pages to lay out yet.
    ScrollView::setDirection(Direction::HORIZONTAL);
    // Bounce lets the first and last page be pulled past their outer edges; the turn started on
    // release brings them back.
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
    return true;
}

void PageView::setDirection(Direction direction) {
    if (direction != Direction::HORIZONTAL) {
        log("PageView '%s': pages turn horizontally only", getName().c_str());
        return;
    }
    ScrollView::setDirection(direction);
}

void PageView::addPage(Widget* page) {
    insertPage(page, static_cast<int>(m_pages.size()));
}

void PageView::insertPage(Widget* page, int index) {
    if (page == nullptr || index < 0) {
        log("PageView '%s': cannot insert %s at %d", getName().c_str(),
            page == nullptr ? "no page" : "a page", index);
        return;
    }
    for (const RefPtr<Widget>& existing : m_pages) {
        if (existing.get() == page) {
            log("PageView '%s': the page is in the view already", getName().c_str());
            return;
        }
    }
    RefPtr<Widget> keep(page);  // leaving its old parent must not free it
    if (page->getParent() != nullptr) page->removeFromParentAndCleanup(false);
    const long at = std::min<long>(index, static_cast<long>(m_pages.size()));
    m_pages.insert(m_pages.begin() + at, keep);
    getInnerContainer()->addChild(page);
    // A page inserted before the current one must not change the page shown.
    if (m_pages.size() > 1 && at <= m_currentIndex) ++m_currentIndex;
    layoutPages();
}

void PageView::removePage(Widget* page) {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].get() == page) {
            removePageAtIndex(static_cast<long>(i));
            return;
        }
    }
    log("PageView '%s': the page to remove is not in the view", getName().c_str());
}

void PageView::removePageAtIndex(long index) {
    Widget* page = getPage(index);
    if (page == nullptr) {
        log("PageView '%s': no page at %ld to remove", getName().c_str(), index);
        return;
    }
    RefPtr<Widget> keep(page);
    m_pages.erase(m_pages.begin() + index);
    page->removeFromParent();
    // Removing an earlier page shifts the current one down a slot. When the current page itself
    // goes, the index stays and the following page takes its place, or layoutPages() clamps to the
    // new last page.
    if (index < m_currentIndex) --m_currentIndex;
    layoutPages();
}

void PageView::removeAllPages() {
    const std::vector<RefPtr<Widget>> pages = std::move(m_pages);
    m_pages.clear();
    for (const RefPtr<Widget>& page : pages) page->removeFromParent();
    m_currentIndex = 0;
    layoutPages();
}

std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> pages;
    pages.reserve(m_pages.size());
    for (const RefPtr<Widget>& page : m_pages) pages.push_back(page.get());
    return pages;
}

Widget* PageView::getPage(long index) const {
    if (index < 0 || index >= static_cast<long>(m_pages.size())) return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

void PageView::setCurrentPageIndex(long index) {
    if (m_pages.empty()) return;
    // A turn still running would overwrite the new position on the next update().
    stopAutoScroll();
    m_currentIndex = std::clamp<long>(index, 0, static_cast<long>(m_pages.size()) - 1);
    setInnerContainerPosition(offsetOfPage(m_currentIndex));
}

void PageView::scrollToPage(long index) {
    scrollToPage(index, kTurnSec);
}

void PageView::scrollToPage(long index, float timeSec) {
    if (m_pages.empty()) return;
    // The index changes when the turn starts, so getCurrentPageIndex() names the target while the
    // pages are still moving.
    m_currentIndex = std::clamp<long>(index, 0, static_cast<long>(m_pages.size()) - 1);
    startAutoScroll(offsetOfPage(m_currentIndex), timeSec, true);
    // startAutoScroll() places the container at once for a zero time and does not report an end,
    // so the end is reported here and the listener gets TURNING either way.
    if (timeSec <= 0.0f) onAutoScrollEnded();
}

void PageView::addEventListener(ccPageViewCallback callback) {
    m_callback = std::move(callback);
}

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

Vec2 PageView::offsetOfPage(long index) const {
    // Showing a page further right means moving the container left: at width 400, page 2 sits at
    // -800.
    return {-getContentSize().width * static_cast<float>(index), 0.0f};
}

void PageView::layoutPages() {
    Widget* container = getInnerContainer();
    if (container == nullptr) return;
    // Pages that were taken out of the container by other means leave the list here, before the
    // sizes are worked out.
    std::erase_if(m_pages, [container](const RefPtr<Widget>& page) {
        return page->getParent() != container;
    });
    const Size& view = getContentSize();
    setInnerContainerSize(Size(view.width * static_cast<float>(m_pages.size()), view.height));
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        Widget* page = m_pages[i].get();
        page->setContentSize(view);
        const Vec2& anchor = page->getAnchorPoint();
        page->setPosition(view.width * (static_cast<float>(i) + anchor.x), view.height * anchor.y);
    }
    m_currentIndex = m_pages.empty() ? 0
                                     : std::clamp<long>(m_currentIndex, 0,
                                                        static_cast<long>(m_pages.size()) - 1);
    // During a running turn the position is left to update(); setting it here would make the pages
    // jump.
    if (!isAutoScrolling()) setInnerContainerPosition(offsetOfPage(m_currentIndex));
}

// Replaces the base handling, so a release starts neither its bounce nor a glide.
void PageView::onDragEnded() {
    if (m_pages.empty()) return;
    const float width = getContentSize().width;
    const float threshold = m_thresholdUnits > 0.0f ? m_thresholdUnits : width * 0.5f;
    // How far the pages were dragged from the current page; negative shows the next one.
    const float dragged = getInnerContainerPosition().x - offsetOfPage(m_currentIndex).x;
    long target = m_currentIndex;
    // At width 400 with page 1 current (offset -400), a container at -650 was dragged by -250,
    // beyond the default 200, so page 2 is next. Exactly 200 returns to page 1. A target of -1 or
    // one past the last page is clamped by scrollToPage().
    if (dragged < -threshold) ++target;
    if (dragged > threshold) --target;
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    ScrollView::onAutoScrollEnded();
    RefPtr<PageView> keep(this);  // a listener may remove the view
    // A copy: the listener may replace itself.
    if (ccPageViewCallback callback = m_callback) callback(this, EventType::TURNING);
}

}  // namespace eng::ui
