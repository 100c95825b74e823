#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Touch.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class EventListenerKeyboard;
class Node;
class Scene;

// Delivers touches and keys to listeners.
//
// Order: listeners with a negative fixed priority (lowest first), then listeners bound to nodes
// front to back in drawing order (the reverse of the visit order: children by z-order then
// arrival, negative z-order before their parent), then positive fixed priorities. Listeners of
// one node are asked newest first.
// A node-bound listener is skipped while its node is not running, is paused, is hidden or has a
// hidden ancestor (what cannot be seen cannot be touched), or its listener is paused or disabled.
// A claimed touch's ended and cancelled calls are delivered even when the claiming node was
// paused or hidden meanwhile, so every claim ends.
// Adding or removing listeners during a dispatch is safe: a removed listener is not called again,
// an added one is first asked for the next event.
class EventDispatcher {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Binds listener to node's drawing order; the dispatcher retains the listener until it is
    // removed or the node is destroyed. A listener can be added once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (that place belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    // A disabled dispatcher delivers nothing.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Listeners currently registered (pending additions included).
    std::size_t getListenerCount() const;

    // Entry points the Director uses in step 3 of a frame; the scene is the running scene.
    void dispatchTouch(Scene* scene, TouchPhase phase, int touchId, const Vec2& location);
    void dispatchKey(Scene* scene, KeyCode key, bool pressed);
    void dispatchTextInput(Scene* scene, const std::string& utf8);
    void dispatchTextComposition(Scene* scene, const std::string& utf8);
    // Cancels every touch in progress (the scene changed under it).
    void cancelAllTouches(Scene* scene);

private:
    void addListener(EventListener* listener);
    // Gives utf8 to the member handler of every keyboard listener, in dispatch order.
    void dispatchText(Scene* scene, const std::string& utf8,
                      std::function<void(const std::string&)> EventListenerKeyboard::*member);
    // Listeners of type in dispatch order, held for the duration of the dispatch.
    void collectOrdered(Scene* scene, EventListener::Type type,
                        std::vector<RefPtr<EventListener>>& out) const;
    void collectSceneGraph(Node* node, EventListener::Type type,
                           std::vector<RefPtr<EventListener>>& out) const;
    bool isListenerAvailable(const EventListener* listener) const;
    void unregister(EventListener* listener);
    void flushPending();
    void setPausedForTarget(Node* node, bool recursive, bool paused);
    void deliverTouch(Scene* scene, TouchPhase phase, Touch* touch);
    void releaseClaims(const Touch* touch);

    std::vector<EventListener*> m_listeners;  // retained; removed ones stay until a dispatch ends
    std::vector<EventListener*> m_pending;    // retained; added during a dispatch
    std::multimap<Node*, EventListener*> m_byNode;
    std::map<int, RefPtr<Touch>> m_touches;
    int m_dispatchDepth = 0;
    bool m_enabled = true;
};

}  // namespace eng
