/*
 * Turns the raw phases of a single touch into a pressed look, touch events and clicks, and lets
 * containers above take the touch over. A touch is claimed when it begins; from then on one flag
 * tells whether the widget still holds it, and listeners hear later phases only while it does.
 * Each phase goes up to the containers before the widget's own listener, so a takeover can replace
 * the phase with CANCELED. Enabled, bright and highlighted states meet in one place that picks the
 * look hook.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    // The autorelease pool owns the new widget, so a caller must add it to a parent or retain it
    // to keep it.
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Cleared directly and not through setHighlighted, so the look is refreshed once, below. A
    // touch already held stays held, but its end then counts as CANCELED.
    if (!enabled) m_highlighted = false;
    refreshLook();
}

void Widget::setBright(bool bright) {
    if (m_bright == bright) return;
    m_bright = bright;
    refreshLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    refreshLook();
}

// Disabled or not bright wins over highlighted, so a greyed widget shows no pressed look even
// while it is touched.
void Widget::refreshLook() {
    if (!m_enabled || !m_bright) {
        onPressStateChangedToDisabled();
    } else if (m_highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    // Also keeps a second call from registering another listener.
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    EventDispatcher* dispatcher = getEventDispatcher();
    if (enabled) {
        m_touchListener = EventListenerTouchOneByOne::create();
        m_touchListener->setSwallowTouches(m_swallowTouches);
        // The lambdas capture a plain pointer: a counted reference would form a cycle with
        // m_touchListener and keep the widget alive. The calls are virtual, so overrides in
        // derived widgets are reached.
        m_touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        m_touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        m_touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        m_touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (dispatcher != nullptr) {
            dispatcher->addEventListenerWithSceneGraphPriority(m_touchListener.get(), this);
        } else {
            log("Widget '%s': no event dispatcher, touches cannot reach it", getName().c_str());
        }
    } else {
        if (dispatcher != nullptr && m_touchListener) {
            dispatcher->removeEventListener(m_touchListener.get());
        }
        m_touchListener.reset();
        // A touch in progress is dropped silently: no CANCELED is sent to the listener.
        m_holdsTouch = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    // Changes a live listener at once; otherwise the stored flag is applied when touches are next
    // enabled.
    if (m_touchListener) m_touchListener->setSwallowTouches(swallow);
}

void Widget::addTouchEventListener(ccWidgetTouchCallback callback) {
    m_touchCallback = std::move(callback);
}

void Widget::addClickEventListener(ccWidgetClickCallback callback) {
    m_clickCallback = std::move(callback);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the node's own space takes its position, scale and rotation into account.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

// Checks the whole parent chain, since containers can be nested. A button scrolled halfway out of
// a window can be touched only on the half still showing.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* node = getParent(); node != nullptr; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget != nullptr && widget->isClippingContainer() && !widget->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    passToContainer(event, sender, touch);
}

void Widget::passToContainer(TouchEventType event, Widget* sender, Touch* touch) {
    if (!m_propagateTouchEvents) return;
    // Plain nodes in between are skipped, and only the nearest widget is called. The base version
    // of interceptTouchEvent forwards from there with the original sender, until an override
    // handles the phase or a widget has propagation turned off.
    for (Node* node = getParent(); node != nullptr; node = node->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            widget->interceptTouchEvent(event, sender, touch);
            return;
        }
    }
}

void Widget::cancelTouchByContainer() {
    if (!m_holdsTouch) return;
    // Cleared before the listener runs, so a nested call returns at once and no second CANCELED
    // follows.
    m_holdsTouch = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::fireTouchEvent(TouchEventType event) {
    RefPtr<Widget> keep(this);  // a listener may remove this widget
    // A copy: the listener may replace itself while it runs.
    if (ccWidgetTouchCallback callback = m_touchCallback) callback(this, event);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    const Vec2 location = touch->getLocation();
    if (!m_enabled || !m_touchEnabled || !hitTest(location) ||
        !isClippingParentContainsPoint(location)) {
        return false;
    }
    RefPtr<Widget> keep(this);
    m_touchBeganPosition = location;
    m_touchMovePosition = location;
    // Set before the containers are told, because cancelTouchByContainer does nothing unless a
    // touch is held. If one takes over right here, the listener gets CANCELED and no BEGAN, yet
    // the touch stays claimed so that its later phases still travel up.
    m_holdsTouch = true;
    setHighlighted(true);
    passToContainer(TouchEventType::BEGAN, this, touch);
    if (m_holdsTouch) fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    RefPtr<Widget> keep(this);
    m_touchMovePosition = touch->getLocation();
    // The pressed look goes when the finger slides off and returns when it slides back; the touch
    // stays held either way.
    if (m_holdsTouch) setHighlighted(hitTest(m_touchMovePosition));
    passToContainer(TouchEventType::MOVED, this, touch);
    if (m_holdsTouch) fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    RefPtr<Widget> keep(this);
    m_touchEndPosition = touch->getLocation();
    passToContainer(TouchEventType::ENDED, this, touch);
    // A container took the touch over, earlier or during the call above, and CANCELED has already
    // been sent.
    if (!m_holdsTouch) return;
    m_holdsTouch = false;
    // A widget disabled during the touch gets CANCELED even when the finger lifts inside it.
    const bool inside = m_enabled && hitTest(m_touchEndPosition);
    setHighlighted(false);
    if (!inside) {
        fireTouchEvent(TouchEventType::CANCELED);
        return;
    }
    fireTouchEvent(TouchEventType::ENDED);
    // The click comes after ENDED, and keep holds the widget alive across both listeners.
    if (ccWidgetClickCallback callback = m_clickCallback) callback(this);
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    RefPtr<Widget> keep(this);
    m_touchEndPosition = touch->getLocation();
    passToContainer(TouchEventType::CANCELED, this, touch);
    if (!m_holdsTouch) return;
    m_holdsTouch = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

// The result tells callers such as Slider whether to use the picture or fall back to another.
bool Widget::loadPicture(Sprite* sprite, const std::string& name, TextureResType type) {
    if (type == TextureResType::PLIST) {
        // Cleared first, so a missing frame never leaves the previous picture on show.
        sprite->setTexture(static_cast<Texture2D*>(nullptr));
        sprite->setSpriteFrame(name);
    } else {
        sprite->setTexture(name);
    }
    // The sprite logs a picture it cannot find, and the renderer draws a placeholder for it.
    return !sprite->isPictureMissing();
}

void Widget::fitToSize(Sprite* sprite, const Size& size) {
    const Size& own = sprite->getContentSize();
    // A 50 by 20 picture fitted to 100 by 30 gets scales 2 and 1.5. An axis without content keeps
    // 1, which avoids dividing by zero.
    const float sx = own.width > 0.0f ? size.width / own.width : 1.0f;
    const float sy = own.height > 0.0f ? size.height / own.height : 1.0f;
    sprite->setScale(sx, sy);
}

}  // namespace eng::ui
