/*
 * Routes touches, keys and text to listeners, each of which it retains once. Every dispatch takes
 * a snapshot of the matching listeners in calling order, then walks it, testing each one again
 * just before its call because earlier handlers may have changed it. A touch lives in m_touches
 * from its begin to its end, and listeners that claimed it hold its address. m_dispatchDepth
 * counts nested dispatches; while it is above zero, m_listeners neither grows nor shrinks, and
 * flushPending applies the waiting changes when the outermost one ends.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/core/Event.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

EventDispatcher::EventDispatcher() = default;

// A listener sits in just one of the two lists, so one release for each entry gives back every
// reference taken in addListener.
EventDispatcher::~EventDispatcher() {
    for (EventListener* listener : m_listeners) listener->release();
    for (EventListener* listener : m_pending) listener->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        log("EventDispatcher: null listener or node not added");
        return;
    }
    if (listener->m_registered) {
        log("EventDispatcher: the listener is already added; not added again");
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    // The node index is filled at once, even during a dispatch when the listener itself goes to
    // m_pending. It holds plain pointers and takes no reference; unregister must erase the entry
    // before the listener or node can go.
    m_byNode.emplace(node, listener);
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (listener == nullptr) {
        log("EventDispatcher: null listener not added");
        return;
    }
    // collectOrdered relies on this refusal: it splits the fixed listeners into negative and
    // positive ones and has no place for 0.
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 belongs to the scene graph; listener not added");
        return;
    }
    if (listener->m_registered) {
        log("EventDispatcher: the listener is already added; not added again");
        return;
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    addListener(listener);
}

// Expects the caller to have set the node or priority and checked that the listener is not
// registered. A listener found in m_listeners still has its reference from the first time, so
// setting the flags revives it at its old position; a second retain would never be matched by a
// release.
void EventDispatcher::addListener(EventListener* listener) {
    listener->m_registered = true;
    listener->m_paused = false;
    // Removed and added again within one dispatch: it is still in the list.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    listener->retain();
    if (m_dispatchDepth > 0) {
        m_pending.push_back(listener);
    } else {
        m_listeners.push_back(listener);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->m_registered) return;
    unregister(listener);
}

// Undoes a registration in an order that matters: the flag, the node index and the claims go
// first, and the release comes last because it may destroy the listener. Clearing the claims means
// a removed listener gets no ended or cancelled call for touches it held.
void EventDispatcher::unregister(EventListener* listener) {
    listener->m_registered = false;
    if (listener->m_node != nullptr) {
        auto range = m_byNode.equal_range(listener->m_node);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == listener) {
                m_byNode.erase(it);
                break;
            }
        }
    }
    // The node may be going away (this runs from its destructor): forget it.
    listener->m_node = nullptr;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimedTouches.clear();
    }
    // A pending listener has not reached m_listeners, which is what the dispatch code iterates, so
    // it can be dropped at once even during a dispatch.
    auto pending = std::find(m_pending.begin(), m_pending.end(), listener);
    if (pending != m_pending.end()) {
        m_pending.erase(pending);
        listener->release();
        return;
    }
    // During a dispatch the listener may be the one being called: it leaves the list after.
    if (m_dispatchDepth > 0) return;
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) {
        m_listeners.erase(it);
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (node == nullptr) return;
    // Collected first because unregister erases from m_byNode, which would invalidate the iterator
    // of a loop running over the range.
    std::vector<EventListener*> bound;
    auto range = m_byNode.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) bound.push_back(it->second);
    for (EventListener* listener : bound) unregister(listener);
    if (!recursive) return;
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    // A copy, since unregister changes both lists. Entries already removed during the current
    // dispatch are still in m_listeners, hence the m_registered test.
    std::vector<EventListener*> all = m_listeners;
    all.insert(all.end(), m_pending.begin(), m_pending.end());
    for (EventListener* listener : all) {
        if (listener->m_registered) unregister(listener);
    }
}

// Sets the flag only on listeners bound at this moment. One added to the node later starts
// unpaused, because addListener resets m_paused.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
    if (node == nullptr) return;
    auto range = m_byNode.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) it->second->m_paused = paused;
    if (!recursive) return;
    for (Node* child : node->getChildren()) setPausedForTarget(child, true, paused);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, false);
}

// Listeners removed during a dispatch remain in m_listeners for a while, so the list sizes alone
// would count too many.
std::size_t EventDispatcher::getListenerCount() const {
    auto registered = [](const EventListener* l) { return l->m_registered; };
    return static_cast<std::size_t>(
        std::count_if(m_listeners.begin(), m_listeners.end(), registered) +
        std::count_if(m_pending.begin(), m_pending.end(), registered));
}

// Asked right before a call rather than while collecting, so a handler that pauses, disables or
// removes a later listener takes effect within the same event. Visibility is not tested here;
// collectSceneGraph leaves hidden subtrees out.
bool EventDispatcher::isListenerAvailable(const EventListener* listener) const {
    if (!listener->m_registered || !listener->m_enabled || listener->m_paused) return false;
    const Node* node = listener->m_node;
    return node == nullptr || (node->isRunning() && !node->isPaused());
}

// Appends listeners back to front: children with negative z-order, the node itself, then the other
// children. The first loop stops at the first child that is not negative, so it depends on the
// children being sorted by z-order. Listeners of one node come out in the order they were added,
// which the reversal in collectOrdered turns into newest first.
void EventDispatcher::collectSceneGraph(Node* node, EventListener::Type type,
                                        std::vector<RefPtr<EventListener>>& out) const {
    // Hidden nodes are not drawn, so neither they nor their descendants take input.
    if (!node->isVisible()) return;
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectSceneGraph(children[i], type, out);
    }
    auto range = m_byNode.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->getType() == type) out.emplace_back(it->second);
    }
    for (; i < children.size(); ++i) collectSceneGraph(children[i], type, out);
}

// Builds the calling order in three runs. Fixed priorities 5, -2, 1 and -7 sort to -7, -2, 1, 5;
// the first two go before the scene's listeners and the last two after. The stable sort keeps
// equal priorities in list order. The RefPtrs in out keep each listener alive even if a handler
// removes it.
void EventDispatcher::collectOrdered(Scene* scene, EventListener::Type type,
                                     std::vector<RefPtr<EventListener>>& out) const {
    std::vector<EventListener*> fixed;
    for (EventListener* listener : m_listeners) {
        if (listener->m_node == nullptr && listener->m_registered && listener->getType() == type) {
            fixed.push_back(listener);
        }
    }
    std::stable_sort(fixed.begin(), fixed.end(),
                     [](const EventListener* a, const EventListener* b) {
                         return a->m_fixedPriority < b->m_fixedPriority;
                     });
    auto firstPositive = std::find_if(
        fixed.begin(), fixed.end(), [](const EventListener* l) { return l->m_fixedPriority > 0; });
    for (auto it = fixed.begin(); it != firstPositive; ++it) out.emplace_back(*it);
    if (scene != nullptr && !m_byNode.empty()) {
        // Marks where the scene's part starts, so the negative priorities before it are not
        // reversed. For a parent P with child A at z -1 and child B at z 0, the visit gives A, P,
        // B and the reversal B, P, A.
        std::size_t begin = out.size();
        collectSceneGraph(scene, type, out);
        // Visit order is back to front; input goes front to back.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
    }
    for (auto it = firstPositive; it != fixed.end(); ++it) out.emplace_back(*it);
}

// Must run only at depth zero, since it erases from and appends to m_listeners. Pending listeners
// bring the reference taken in addListener with them, so they are not retained again.
void EventDispatcher::flushPending() {
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        if ((*it)->m_registered) {
            ++it;
            continue;
        }
        EventListener* listener = *it;
        it = m_listeners.erase(it);
        listener->release();
    }
    m_listeners.insert(m_listeners.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

// Drops what is left of the claims on a finished touch without calling any handler. Claims are
// bare addresses, so one left behind could later match a new Touch allocated at the same place.
void EventDispatcher::releaseClaims(const Touch* touch) {
    auto drop = [touch](EventListener* listener) {
        if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) return;
        auto& claims = static_cast<EventListenerTouchOneByOne*>(listener)->m_claimedTouches;
        claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
    };
    for (EventListener* listener : m_listeners) drop(listener);
    for (EventListener* listener : m_pending) drop(listener);
}

void EventDispatcher::dispatchTouch(Scene* scene, TouchPhase phase, int touchId,
                                    const Vec2& location) {
    if (!m_enabled) return;
    if (phase == TouchPhase::BEGAN) {
        auto old = m_touches.find(touchId);
        if (old != m_touches.end()) {
            // A touch that began again without ending: its claims end first.
            RefPtr<Touch> previous = old->second;
            // Erased before the delivery, so handlers of the cancel no longer find the id in
            // m_touches; previous keeps the touch alive meanwhile.
            m_touches.erase(old);
            deliverTouch(scene, TouchPhase::CANCELLED, previous.get());
        }
        RefPtr<Touch> touch(new Touch(touchId, location));
        touch->release();  // the RefPtr holds the only reference
        m_touches[touchId] = touch;
        deliverTouch(scene, phase, touch.get());
        return;
    }
    auto it = m_touches.find(touchId);
    if (it == m_touches.end()) return;  // a touch that never began here (or was cancelled)
    RefPtr<Touch> touch = it->second;
    touch->moveTo(location);
    // An ended or cancelled touch leaves the map before its handlers run, so one of them may begin
    // the same id anew without its entry being erased afterwards. The local RefPtr keeps the
    // object valid until delivery is over.
    if (phase != TouchPhase::MOVED) m_touches.erase(it);
    deliverTouch(scene, phase, touch.get());
}

// Offers a began touch to available listeners until a swallowing one claims it; the later phases
// go only to claimers. Ended and cancelled skip the availability test, so a paused claimer still
// hears them.
void EventDispatcher::deliverTouch(Scene* scene, TouchPhase phase, Touch* touch) {
    std::vector<RefPtr<EventListener>> ordered;
    collectOrdered(scene, EventListener::Type::TOUCH_ONE_BY_ONE, ordered);
    ++m_dispatchDepth;
    Event event(Event::Type::TOUCH);
    for (const RefPtr<EventListener>& entry : ordered) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
        // Removed by an earlier handler of this touch, perhaps with its node destroyed.
        if (!listener->m_registered) continue;
        // Holds the node through the call, so a handler that drops the last other reference does
        // not destroy the event's current target under itself.
        RefPtr<Node> node(listener->m_node);
        event.setCurrentTarget(node.get());
        if (phase == TouchPhase::BEGAN) {
            if (!isListenerAvailable(listener) || !listener->onTouchBegan) continue;
            auto began = listener->onTouchBegan;  // a copy: the call may replace the member
            bool claimed = began(touch, &event);
            // A handler that removed its own listener gets no claim, even if it returned true:
            // unregister has already cleared the list and nothing should be added to it.
            if (!claimed || !listener->m_registered) continue;
            listener->m_claimedTouches.push_back(touch);
            if (listener->m_swallowTouches) break;
            continue;
        }
        if (!listener->hasClaimed(touch)) continue;
        // Read before the handler can change it. It also applies when the listener is unavailable,
        // so a paused swallowing claimer misses the move yet still keeps it from those behind.
        bool swallow = listener->m_swallowTouches;
        if (phase == TouchPhase::MOVED) {
            if (isListenerAvailable(listener) && listener->onTouchMoved) {
                auto moved = listener->onTouchMoved;
                moved(touch, &event);
            }
        } else {
            // The claim ends before the handler runs, so hasClaimed is already false inside it and
            // a nested delivery cannot end the same claim twice.
            auto& claims = listener->m_claimedTouches;
            claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
            auto handler =
                phase == TouchPhase::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
            if (listener->m_registered && handler) handler(touch, &event);
        }
        if (swallow) break;
    }
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        // Claimers no longer in the drawn tree (removed or hidden meanwhile) still hear the end.
        std::vector<RefPtr<EventListener>> rest;
        // Gathered into a held list first, because the handlers called below may remove listeners.
        // Each claim is checked again before its call, as an earlier handler may have ended it.
        for (EventListener* listener : m_listeners) {
            if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE &&
                static_cast<EventListenerTouchOneByOne*>(listener)->hasClaimed(touch) &&
                std::find(ordered.begin(), ordered.end(), listener) == ordered.end()) {
                rest.emplace_back(listener);
            }
        }
        for (const RefPtr<EventListener>& entry : rest) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
            if (!listener->m_registered || !listener->hasClaimed(touch)) continue;
            auto& claims = listener->m_claimedTouches;
            claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
            RefPtr<Node> node(listener->m_node);
            event.setCurrentTarget(node.get());
            auto handler =
                phase == TouchPhase::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
            if (listener->m_registered && handler) handler(touch, &event);
        }
        releaseClaims(touch);
    }
    if (--m_dispatchDepth == 0) flushPending();
}

// Swapping the map out first leaves m_touches empty while handlers run: a touch begun by one of
// them is stored there and is neither cancelled here nor able to disturb this loop.
void EventDispatcher::cancelAllTouches(Scene* scene) {
    std::map<int, RefPtr<Touch>> touches;
    touches.swap(m_touches);
    for (auto& [id, touch] : touches) deliverTouch(scene, TouchPhase::CANCELLED, touch.get());
}

void EventDispatcher::dispatchKey(Scene* scene, KeyCode key, bool pressed) {
    if (!m_enabled) return;
    std::vector<RefPtr<EventListener>> ordered;
    collectOrdered(scene, EventListener::Type::KEYBOARD, ordered);
    ++m_dispatchDepth;
    Event event(Event::Type::KEYBOARD);
    for (const RefPtr<EventListener>& entry : ordered) {
        auto* listener = static_cast<EventListenerKeyboard*>(entry.get());
        if (!isListenerAvailable(listener)) continue;
        // Copied, so the handler may replace or clear the listener's member while it is running.
        auto handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!handler) continue;
        RefPtr<Node> node(listener->getAssociatedNode());
        event.setCurrentTarget(node.get());
        handler(key, &event);
        if (event.isStopped()) break;
    }
    if (--m_dispatchDepth == 0) flushPending();
}

void EventDispatcher::dispatchTextInput(Scene* scene, const std::string& utf8) {
    dispatchText(scene, utf8, &EventListenerKeyboard::onTextInput);
}

void EventDispatcher::dispatchTextComposition(Scene* scene, const std::string& utf8) {
    dispatchText(scene, utf8, &EventListenerKeyboard::onTextComposition);
}

// The member pointer selects which of the two text handlers to call, so both share one loop. No
// Event is passed, so a handler cannot stop the text from reaching the listeners after it.
void EventDispatcher::dispatchText(
    Scene* scene, const std::string& utf8,
    std::function<void(const std::string&)> EventListenerKeyboard::*member) {
    if (!m_enabled) return;
    std::vector<RefPtr<EventListener>> ordered;
    collectOrdered(scene, EventListener::Type::KEYBOARD, ordered);
    ++m_dispatchDepth;
    for (const RefPtr<EventListener>& entry : ordered) {
        auto* listener = static_cast<EventListenerKeyboard*>(entry.get());
        if (!isListenerAvailable(listener) || !(listener->*member)) continue;
        auto handler = listener->*member;
        handler(utf8);
    }
    if (--m_dispatchDepth == 0) flushPending();
}

}  // namespace eng
