#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Base of the touch and keyboard listeners. A listener is bound either to a node (asked in
// the node's drawing order, skipped while the node is not running, paused or hidden) or to a
// fixed priority (negative: before every node, positive: after them).
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return m_type; }
    // A disabled listener is never asked.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isPaused() const { return m_paused; }
    // The node the listener is bound to, or null.
    Node* getAssociatedNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }
    bool isRegistered() const { return m_registered; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;
    Type m_type;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_registered = false;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
};

}  // namespace eng
