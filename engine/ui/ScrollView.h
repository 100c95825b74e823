#pragma once

#include "engine/core/Touch.h"  // held by RefPtr, which needs the type
#include "engine/ui/Widget.h"

#include <vector>

namespace eng {

class ClippingRectNode;

namespace ui {

// A window onto a larger inner container that the player drags. The view's content size is the
// window; the inner container (anchor (0, 0)) is at least as large, and its position is the
// scroll offset: (0, 0) shows its bottom-left corner, (0, view - inner height) its top, which is
// where a new view starts. Children added through a ScrollView pointer go into the inner
// container; what lies outside the window is clipped and cannot be touched.
//
// A drag moves the container along the allowed direction. With bounce it may be pulled past an
// edge and springs back on release; with inertia a release keeps it gliding and slowing down.
// A drag that starts on a widget inside takes the touch over from that widget once it has moved
// far enough (the widget gets CANCELED). Time comes from the view's per-frame update.
class ScrollView : public Widget {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    // SCROLLING: the container moved (by a drag, inertia or an automatic scroll);
    // SCROLL_TO_*: it reached that edge; AUTOSCROLL_ENDED: a timed scroll arrived.
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    // A drag longer than this, in design units, takes a touch over from the widget it began on.
    static constexpr float kTakeOverDistance = 8.0f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }
    // The window; the inner container grows to cover it.
    void setContentSize(const Size& size) override;
    // Never smaller than the window. The part shown stays where it was (top and left kept).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Widget* getInnerContainer() const { return m_inner; }
    // The scroll offset, clamped to the edges.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaEnabled; }

    // Timed scrolls; attenuated slows down toward the end instead of moving evenly.
    void scrollToTop(float timeSec, bool attenuated);
    void scrollToBottom(float timeSec, bool attenuated);
    void scrollToLeft(float timeSec, bool attenuated);
    void scrollToRight(float timeSec, bool attenuated);
    // 0 is the top (left), 100 the bottom (right).
    void scrollToPercentVertical(float percent, float timeSec, bool attenuated);
    void scrollToPercentHorizontal(float percent, float timeSec, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    bool isAutoScrolling() const { return m_autoScrolling; }
    // Stops a timed scroll or a glide where it is.
    void stopAutoScroll();
    // One listener; a new one replaces it.
    void addEventListener(ccScrollViewCallback callback);

    // The tree calls of Node, directed at the inner container.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    void removeAllChildren();

    bool isClippingContainer() const override { return true; }
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dtSec) override;

protected:
    ScrollView() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // The drag itself, from the view's own touch or one taken over from a widget inside.
    virtual void handlePress(const Vec2& worldPoint);
    virtual void handleMove(const Vec2& worldPoint);
    virtual void handleRelease(const Vec2& worldPoint);
    // After the last move of a drag: springs back inside the edges, or glides with inertia.
    virtual void onDragEnded();
    // A timed scroll arrived at its target.
    virtual void onAutoScrollEnded();

    // The range of the scroll offset: min is (view - inner) per axis, max is (0, 0).
    Vec2 getMinPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    // Moves the container by delta along the allowed axes (resisting past an edge with bounce,
    // stopping there without) and reports it.
    void moveInner(const Vec2& delta);
    void startAutoScroll(const Vec2& target, float timeSec, bool attenuated);
    void fireEvent(EventType event);
    // The offset the container would have at percent of each axis.
    Vec2 positionForPercent(float percentX, float percentY) const;
    bool allowsX() const;
    bool allowsY() const;

private:
    struct MoveSample {
        Vec2 delta;
        double timeSec;
    };

    void reportEdges(const Vec2& before);
    Vec2 releaseVelocity() const;

    ClippingRectNode* m_clipper = nullptr;  // child; holds the inner container
    Widget* m_inner = nullptr;
    Direction m_direction = Direction::VERTICAL;
    bool m_bounceEnabled = false;
    bool m_inertiaEnabled = true;
    ccScrollViewCallback m_callback;

    // The touch this view follows, and the widget inside that claimed it (null when the view
    // claimed it itself). Held, so a stale one is never mistaken for a new touch.
    RefPtr<Touch> m_activeTouch;
    RefPtr<Widget> m_takenFrom;
    bool m_takenOver = false;
    Vec2 m_pressPoint;
    Vec2 m_lastPoint;
    bool m_dragging = false;
    std::vector<MoveSample> m_samples;
    double m_nowSec = 0.0;

    bool m_autoScrolling = false;
    Vec2 m_autoStart;
    Vec2 m_autoTarget;
    float m_autoDurationSec = 0.0f;
    float m_autoElapsedSec = 0.0f;
    bool m_autoAttenuated = false;
    bool m_gliding = false;
    Vec2 m_glideVelocity;
};

}  // namespace ui
}  // namespace eng
