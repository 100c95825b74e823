#pragma once

#include "engine/core/Event.h"  // handlers read the event they are given
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"

#include <functional>
#include <string>

namespace eng {

// Keyboard listener: key presses and releases, text typed (UTF-8) for edit boxes, and the text
// an input method is still composing (empty once the composition is typed or abandoned).
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    std::function<void(const std::string& utf8)> onTextInput;
    std::function<void(const std::string& utf8)> onTextComposition;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
