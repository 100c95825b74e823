/*
 * Moves a larger inner container behind a clipping rectangle, by drag, by timed scroll or by
 * glide. Touches arrive either directly or from widgets inside through interceptTouchEvent(), and
 * both routes feed handlePress(), handleMove() and handleRelease(). A release may start a spring
 * back or a glide, which update() then advances frame by frame. The container's position is its
 * bottom left corner: x runs from 0 (left edge shown) down to a negative minimum (right edge), and
 * y from that minimum (top edge) up to 0 (bottom edge).
 */
#include "engine/ui/ScrollView.h"

#include "engine/scene/ClippingRectNode.h"

#include <algorithm>  // std::clamp, std::max for the offset range
#include <cmath>      // std::pow, std::fabs for gliding

namespace eng::ui {

namespace {

// Time a view takes to spring back inside its edges after a drag past them.
constexpr float kBounceBackSec = 0.3f;
// Moves older than this at release do not count toward the glide's speed.
constexpr double kVelocityWindowSec = 0.1;
// A glide keeps this fraction of its speed after one second, and ends below kGlideStopSpeed.
constexpr float kGlideKeptPerSec = 0.05f;
constexpr float kGlideStopSpeed = 10.0f;
// Higher than the stop speed, so a glide that starts has some way to run before it ends.
constexpr float kGlideStartSpeed = 50.0f;

}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    m_clipper = ClippingRectNode::create(Rect::ZERO);
    m_inner = Widget::create();
    if (m_clipper == nullptr || m_inner == nullptr) return false;
    setAnchorPoint(Vec2::ZERO);
    // The range arithmetic takes the position as the container's bottom left corner, which needs a
    // zero anchor.
    m_inner->setAnchorPoint(Vec2::ZERO);
    // The call names Node explicitly because this class's own addChild() puts children into
    // m_inner; through it the clipper would end up inside the container it is meant to hold.
    Node::addChild(m_clipper);
    m_clipper->addChild(m_inner);
    setTouchEnabled(true);
    // update() also advances m_nowSec, the clock that the drag samples are timed with, so it is
    // needed even while nothing scrolls.
    scheduleUpdate();
    return true;
}

void ScrollView::setDirection(Direction direction) {
    m_direction = direction;
    // Clamping again brings an axis that has just become scrollable into its range.
    setInnerContainerPosition(getInnerContainerPosition());
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Until init() has made the clipper and the container, there is only the widget's own size to
    // set.
    if (m_clipper == nullptr) return;
    m_clipper->setClippingRegion(Rect(0.0f, 0.0f, size.width, size.height));
    // Passing the container its own size applies the new view's minimum size and range to it.
    setInnerContainerSize(m_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    const Size old = m_inner->getContentSize();
    const Size grown(std::max(size.width, view.width), std::max(size.height, view.height));
    // Keep the top edge where it was, so the rows being looked at do not jump.
    Vec2 position = m_inner->getPosition();
    // In a view 100 high, a container of 300 at y -200 shows its top edge. Growing it to 400 moves
    // y to -300, which shows the top edge again.
    position.y += old.height - grown.height;
    // The size has to be set before the position, since clampPosition() reads the range from the
    // container's current size.
    m_inner->setContentSize(grown);
    m_inner->setPosition(clampPosition(position));
}

const Size& ScrollView::getInnerContainerSize() const {
    return m_inner->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    m_inner->setPosition(clampPosition(position));
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return m_inner->getPosition();
}

Vec2 ScrollView::getMinPosition() const {
    const Size& view = getContentSize();
    const Size& inner = m_inner->getContentSize();
    // A view 200 wide over a container 500 wide gives -300. The upper limit of 0 covers content
    // that does not exceed the view and keeps the low bound valid for std::clamp.
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

// An axis the direction does not allow keeps its current coordinate, whatever was asked for.
// Callers rely on this and pass full positions without checking the direction.
Vec2 ScrollView::clampPosition(const Vec2& position) const {
    const Vec2 low = getMinPosition();
    return {allowsX() ? std::clamp(position.x, low.x, 0.0f) : m_inner->getPositionX(),
            allowsY() ? std::clamp(position.y, low.y, 0.0f) : m_inner->getPositionY()};
}

bool ScrollView::allowsX() const {
    return m_direction == Direction::HORIZONTAL || m_direction == Direction::BOTH;
}

bool ScrollView::allowsY() const {
    return m_direction == Direction::VERTICAL || m_direction == Direction::BOTH;
}

Vec2 ScrollView::positionForPercent(float percentX, float percentY) const {
    const Vec2 low = getMinPosition();
    const float fx = std::clamp(percentX, 0.0f, 100.0f) / 100.0f;
    const float fy = std::clamp(percentY, 0.0f, 100.0f) / 100.0f;
    // Vertical percentages count from the top, where y is lowest, hence the reversal: with a
    // minimum of -300, 0 percent gives -300, 25 percent gives -225 and 100 percent gives 0.
    return {low.x * fx, low.y * (1.0f - fy)};
}

void ScrollView::scrollToTop(float timeSec, bool attenuated) {
    // The other coordinate is passed as it stands, so only one axis is aimed at a new place. In a
    // view that does not scroll vertically the clamp leaves y unchanged.
    startAutoScroll({m_inner->getPositionX(), getMinPosition().y}, timeSec, attenuated);
}

void ScrollView::scrollToBottom(float timeSec, bool attenuated) {
    startAutoScroll({m_inner->getPositionX(), 0.0f}, timeSec, attenuated);
}

void ScrollView::scrollToLeft(float timeSec, bool attenuated) {
    startAutoScroll({0.0f, m_inner->getPositionY()}, timeSec, attenuated);
}

void ScrollView::scrollToRight(float timeSec, bool attenuated) {
    startAutoScroll({getMinPosition().x, m_inner->getPositionY()}, timeSec, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float timeSec, bool attenuated) {
    startAutoScroll({m_inner->getPositionX(), positionForPercent(0.0f, percent).y}, timeSec,
                    attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float timeSec, bool attenuated) {
    startAutoScroll({positionForPercent(percent, 0.0f).x, m_inner->getPositionY()}, timeSec,
                    attenuated);
}

// With a time of 0 the jumps are placed inside startAutoScroll() itself, without waiting for
// update() and without an AUTOSCROLL_ENDED event.
void ScrollView::jumpToTop() {
    scrollToTop(0.0f, false);
}
void ScrollView::jumpToBottom() {
    scrollToBottom(0.0f, false);
}
void ScrollView::jumpToLeft() {
    scrollToLeft(0.0f, false);
}
void ScrollView::jumpToRight() {
    scrollToRight(0.0f, false);
}
void ScrollView::jumpToPercentVertical(float percent) {
    scrollToPercentVertical(percent, 0, false);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    scrollToPercentHorizontal(percent, 0.0f, false);
}

// The container stays where it is, and no AUTOSCROLL_ENDED is sent for a scroll cut short.
void ScrollView::stopAutoScroll() {
    m_autoScrolling = false;
    m_gliding = false;
}

void ScrollView::addEventListener(ccScrollViewCallback callback) {
    m_callback = std::move(callback);
}

void ScrollView::addChild(Node* child) {
    m_inner->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    m_inner->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    m_inner->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}

// Lookups go to the container because addChild() put the children there; the view's own child is
// the clipper.
Node* ScrollView::getChildByName(const std::string& name) const {
    return m_inner->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return m_inner->getChildByTag(tag);
}

void ScrollView::removeAllChildren() {
    // Only the container is emptied. The clipper and the container itself must stay, since the
    // other methods use them without a check.
    m_inner->removeAllChildren();
}

void ScrollView::fireEvent(EventType event) {
    RefPtr<ScrollView> keep(this);  // a listener may remove the view
    // A copy: the listener may replace itself.
    if (ccScrollViewCallback callback = m_callback) callback(this, event);
}

// Starts a timed scroll, or moves at once when timeSec is zero or less. A new call replaces a
// glide or scroll in progress, and the replaced scroll sends no end event. The start may lie past
// an edge, which is how the spring back after a drag works, but the target is clamped.
void ScrollView::startAutoScroll(const Vec2& target, float timeSec, bool attenuated) {
    m_gliding = false;
    const Vec2 clamped = clampPosition(target);
    if (timeSec <= 0.0f) {
        m_autoScrolling = false;
        const Vec2 before = m_inner->getPosition();
        m_inner->setPosition(clamped);
        // A jump to the place already shown sends no events.
        if (before != clamped) {
            fireEvent(EventType::SCROLLING);
            reportEdges(before);
        }
        return;
    }
    m_autoScrolling = true;
    m_autoStart = m_inner->getPosition();
    m_autoTarget = clamped;
    m_autoDurationSec = timeSec;
    m_autoElapsedSec = 0.0f;
    m_autoAttenuated = attenuated;
}

void ScrollView::moveInner(const Vec2& delta) {
    const Vec2 before = m_inner->getPosition();
    Vec2 step(allowsX() ? delta.x : 0.0f, allowsY() ? delta.y : 0.0f);
    Vec2 target = before + step;
    if (m_bounceEnabled) {
        // Past an edge the content follows the finger at half speed.
        const Vec2 inside = clampPosition(target);
        // From y -4 a move of 20 aims at 16, past the edge at 0, so the whole step is halved and y
        // becomes 6. Each axis is tested by itself, so overshooting one does not slow the other.
        if (inside.x != target.x) target.x = before.x + step.x * 0.5f;
        if (inside.y != target.y) target.y = before.y + step.y * 0.5f;
    } else {
        target = clampPosition(target);
    }
    if (target == before) return;
    m_inner->setPosition(target);
    fireEvent(EventType::SCROLLING);
    reportEdges(before);
}

// Fires an edge event on the step that reaches the edge, not while the content rests on it or
// comes back from beyond. With a minimum of -300, going from -280 to -305 reports the top; going
// from -305 to -300 does not. An axis whose content fits the view reports nothing, as both its
// edges would coincide.
void ScrollView::reportEdges(const Vec2& before) {
    const Vec2 now = m_inner->getPosition();
    const Vec2 low = getMinPosition();
    if (allowsY() && low.y < 0.0f) {
        if (before.y > low.y && now.y <= low.y) fireEvent(EventType::SCROLL_TO_TOP);
        if (before.y < 0.0f && now.y >= 0.0f) fireEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (allowsX() && low.x < 0.0f) {
        if (before.x < 0.0f && now.x >= 0.0f) fireEvent(EventType::SCROLL_TO_LEFT);
        if (before.x > low.x && now.x <= low.x) fireEvent(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::handlePress(const Vec2& worldPoint) {
    // A press catches content that is still moving.
    stopAutoScroll();
    m_dragging = true;
    m_pressPoint = worldPoint;
    m_lastPoint = worldPoint;
    // Samples of an earlier drag must not count toward this one's release speed.
    m_samples.clear();
}

void ScrollView::handleMove(const Vec2& worldPoint) {
    if (!m_dragging) return;
    const Vec2 delta = worldPoint - m_lastPoint;
    m_lastPoint = worldPoint;
    // Records the finger's travel, not the container's, so the halved steps past an edge do not
    // lower the measured speed. Moves handled between two updates share one time.
    m_samples.push_back({delta, m_nowSec});
    moveInner(delta);
}

void ScrollView::handleRelease(const Vec2& worldPoint) {
    if (!m_dragging) return;
    // The finger may lift at a point no move event reported; that last stretch still counts as a
    // move.
    if (worldPoint != m_lastPoint) handleMove(worldPoint);
    m_dragging = false;
    onDragEnded();
}

void ScrollView::onDragEnded() {
    const Vec2 position = m_inner->getPosition();
    const Vec2 inside = clampPosition(position);
    // Springing back comes first: a drag released past an edge does not glide, however fast it
    // was.
    if (inside != position) {
        startAutoScroll(inside, kBounceBackSec, true);
        return;
    }
    if (!m_inertiaEnabled) return;
    const Vec2 velocity = releaseVelocity();
    if (velocity.length() < kGlideStartSpeed) return;
    m_glideVelocity = velocity;
    m_gliding = true;
}

void ScrollView::onAutoScrollEnded() {
    fireEvent(EventType::AUTOSCROLL_ENDED);
}

// Averages the finger's speed over the recent samples. Moves adding up to 30 units, the oldest of
// them 0.05 seconds ago, give 600 units per second. A finger held still for longer than the window
// leaves no samples to count, so the result is zero and no glide starts.
Vec2 ScrollView::releaseVelocity() const {
    Vec2 moved;
    double oldest = m_nowSec;
    for (const MoveSample& sample : m_samples) {
        if (sample.timeSec < m_nowSec - kVelocityWindowSec) continue;
        moved += sample.delta;
        oldest = std::min(oldest, sample.timeSec);
    }
    // Moves of one frame count as taking one frame.
    const double spanSec = std::max(m_nowSec - oldest, 1.0 / 60.0);
    return {static_cast<float>(moved.x / spanSec), static_cast<float>(moved.y / spanSec)};
}

void ScrollView::update(float dtSec) {
    m_nowSec += dtSec;
    if (m_autoScrolling) {
        m_autoElapsedSec += dtSec;
        const float t = std::min(1.0f, m_autoElapsedSec / m_autoDurationSec);
        // The eased curve starts fast and slows toward the target: halfway through the time it has
        // covered 1 - 0.125 = 0.875 of the way.
        const float eased = m_autoAttenuated ? 1.0f - std::pow(1.0f - t, 3.0f) : t;
        const Vec2 before = m_inner->getPosition();
        m_inner->setPosition(m_autoStart + (m_autoTarget - m_autoStart) * eased);
        fireEvent(EventType::SCROLLING);
        reportEdges(before);
        if (t >= 1.0f) {
            // Cleared before the report, so that a new scroll started from the handler is not
            // cancelled on return.
            m_autoScrolling = false;
            onAutoScrollEnded();
        }
        return;
    }
    if (!m_gliding) return;
    const Vec2 before = m_inner->getPosition();
    const Vec2 target = before + m_glideVelocity * dtSec;
    // On an axis the direction does not allow, clampPosition() returns the current coordinate, so
    // the first frame of a glide drops that part of the velocity.
    const Vec2 inside = clampPosition(target);
    // A glide stops dead at an edge on the axis that hit it.
    if (inside.x != target.x) m_glideVelocity.x = 0.0f;
    if (inside.y != target.y) m_glideVelocity.y = 0.0f;
    m_inner->setPosition(inside);
    if (inside != before) {
        fireEvent(EventType::SCROLLING);
        reportEdges(before);
    }
    // The power of the frame time makes the slowdown independent of the frame rate: two frames of
    // half a second keep 0.05 together, just as one frame of a full second does.
    m_glideVelocity = m_glideVelocity * std::pow(kGlideKeptPerSec, dtSec);
    if (m_glideVelocity.length() < kGlideStopSpeed) m_gliding = false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // A widget inside may have taken this touch to us already (when it does not swallow).
    if (touch != m_activeTouch.get()) {
        m_activeTouch = touch;
        // No sender means the touch is the view's own, to be followed by the onTouch methods
        // below.
        m_takenFrom = nullptr;
        handlePress(touch->getLocation());
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    // A touch that came from a widget inside is moved by interceptTouchEvent(); handling it here
    // too would apply it twice.
    if (touch == m_activeTouch.get() && !m_takenFrom) handleMove(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    if (touch != m_activeTouch.get() || m_takenFrom) return;
    m_activeTouch.reset();
    handleRelease(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    if (touch != m_activeTouch.get() || m_takenFrom) return;
    m_activeTouch.reset();
    // A cancelled touch ends like a released one, so content dragged past an edge still springs
    // back.
    handleRelease(touch->getLocation());
}

// Follows a touch that began on a widget inside. The sender keeps it until the finger has moved
// far enough along the scroll direction; then the view cancels it there and drags with it. Events
// of touches this view does not follow go on to passToContainer().
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    const Vec2 location = touch->getLocation();
    const bool followed = touch == m_activeTouch.get() && sender == m_takenFrom.get();
    switch (event) {
        case TouchEventType::BEGAN:
            // A view that takes no touches does not scroll; a container around it may.
            if (!isEnabled() || !isTouchEnabled()) {
                passToContainer(event, sender, touch);
                return;
            }
            // A new touch replaces one whose end never came (its widget left the tree).
            m_activeTouch = touch;
            m_takenFrom = sender;
            m_takenOver = false;
            handlePress(location);
            return;
        case TouchEventType::MOVED: {
            if (!followed) {
                passToContainer(event, sender, touch);
                return;
            }
            if (!m_takenOver) {
                const Vec2 moved = location - m_pressPoint;
                // Only travel along the scroll direction counts, so a sideways drag over a
                // vertical view stays with the sender.
                const float distance = m_direction == Direction::VERTICAL     ? std::fabs(moved.y)
                                       : m_direction == Direction::HORIZONTAL ? std::fabs(moved.x)
                                                                              : moved.length();
                if (m_direction == Direction::NONE || distance <= kTakeOverDistance) return;
                // The flag limits the cancel to one per touch.
                m_takenOver = true;
                sender->cancelTouchByContainer();
            }
            // The first move after taking over is measured from the press point, so the content
            // catches up with the distance the finger covered while waiting.
            handleMove(location);
            return;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (!followed) {
                passToContainer(event, sender, touch);
                return;
            }
            m_activeTouch.reset();
            m_takenFrom.reset();
            if (m_takenOver) {
                handleRelease(location);
            } else {
                // Without a takeover this touch moved nothing, so there is no drag to finish.
                m_dragging = false;
            }
            return;
    }
}

}  // namespace eng::ui
