#pragma once

namespace eng {

class Node;

// What a listener is called for. The current target is the node its listener is bound to
// (null for listeners with a fixed priority).
class Event {
public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type type) : m_type(type) {}

    Type getType() const { return m_type; }
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }
    // Keeps the event from listeners not asked yet (keyboard events; touches use swallowing).
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

private:
    Type m_type;
    Node* m_currentTarget = nullptr;
    bool m_stopped = false;
};

}  // namespace eng
