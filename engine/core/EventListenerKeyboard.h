#pragma once

#include "engine/core/Event.h"  // handlers read the event they are given
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"

#include <functional>
#include <string>

namespace eng {

// Keyboard listener: key presses and releases, and text typed (UTF-8) for edit boxes.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    std::function<void(const std::string& utf8)> onTextInput;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
