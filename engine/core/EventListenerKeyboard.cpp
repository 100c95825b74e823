/*
 * Makes keyboard listeners that start with no handlers set.
 */
#include "engine/core/EventListenerKeyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    // The caller owns no reference; retain to keep it.
    listener->autorelease();
    return listener;
}

}  // namespace eng
