#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/EventListenerTouchOneByOne.h"  // held by RefPtr, which needs the type
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace eng {

class Event;
class Sprite;
class Touch;

namespace ui {

// The base of every widget: a node that answers touches through its own single-touch listener
// (bound to the node, so it is asked in drawing order), with an enabled state, a bright (normal
// or greyed) look, a pressed highlight and listeners for touch phases and clicks.
//
// A touch is claimed when it begins inside the content rectangle of a visible, enabled,
// touch-enabled widget and inside every scrolling container around it. A claimed touch that
// ends inside the widget is a click (ENDED, then the click listener); one that ends outside is
// CANCELED. Widgets swallow their touches by default.
//
// A widget inside a scrolling container reports its touch phases to the nearest widget above it
// (interceptTouchEvent); a container that starts scrolling takes the touch over, and the widget
// gets CANCELED and no further phases of that touch.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL, PLIST };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;

    // A disabled widget claims no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // False shows the disabled (greyed) look without changing whether touches are taken.
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    // Registers or removes the widget's touch listener.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // The pressed look; set while a claimed touch is over the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Whether touch phases are reported to the widget above (default true).
    void setPropagateTouchEvents(bool propagate) { m_propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return m_propagateTouchEvents; }

    // One listener each; a new one replaces the old. The sender is this widget.
    void addTouchEventListener(ccWidgetTouchCallback callback);
    void addClickEventListener(ccWidgetClickCallback callback);

    // Whether worldPoint lies in the content rectangle (edges included).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping container around the widget shows worldPoint.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // True for containers whose children are only visible (and touchable) inside them.
    virtual bool isClippingContainer() const { return false; }

    // World positions of the current or last touch.
    const Vec2& getTouchBeganPosition() const { return m_touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_touchEndPosition; }

    // Called with the touch phases of sender, a widget below this one that claimed the touch.
    // The base passes them further up; scrolling containers override it.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // Ends the touch this widget holds as CANCELED, as a container that takes it over does;
    // the later phases of that touch are only passed up. Nothing when no touch is held.
    void cancelTouchByContainer();

    // The node that shows the widget's main picture, or null for widgets without one.
    virtual Node* getVirtualRenderer() { return nullptr; }

protected:
    Widget() = default;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Look hooks, called when the state they name begins.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    // Shows the picture name in sprite; false with a log line when it cannot be found (the
    // sprite then has no size and is drawn as the missing-picture placeholder).
    static bool loadPicture(Sprite* sprite, const std::string& name, TextureResType type);
    // Scales sprite so that its content fills size (1 when the sprite has no content).
    static void fitToSize(Sprite* sprite, const Size& size);
    // Calls the touch listener, keeping the widget alive through it.
    void fireTouchEvent(TouchEventType event);
    void refreshLook();
    // True while this widget has claimed a touch that no container took over.
    bool holdsTouch() const { return m_holdsTouch; }
    // Reports a phase of sender's touch to the nearest widget above this one.
    void passToContainer(TouchEventType event, Widget* sender, Touch* touch);

private:
    RefPtr<EventListenerTouchOneByOne> m_touchListener;
    ccWidgetTouchCallback m_touchCallback;
    ccWidgetClickCallback m_clickCallback;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_highlighted = false;
    bool m_propagateTouchEvents = true;
    bool m_holdsTouch = false;  // claimed and not taken over by a container
    Vec2 m_touchBeganPosition;
    Vec2 m_touchMovePosition;
    Vec2 m_touchEndPosition;
};

}  // namespace ui
}  // namespace eng
