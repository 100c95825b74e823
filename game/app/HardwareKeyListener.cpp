/*
 * Listens for key releases on a given node and passes three of the keys on as one request to the
 * host.
 */
#include "game/app/HardwareKeyListener.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "game/host/C_To_Java.h"

namespace HardwareKeyListener {

void install(eng::Node* node) {
    auto* listener = eng::EventListenerKeyboard::create();
    // Acting on release, not on press, means holding a key down doesn't repeat the request.
    listener->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::KEY_BACK || key == eng::KeyCode::KEY_BACKSPACE ||
            key == eng::KeyCode::KEY_ENTER) {
            C_To_Java::exitGame();
        }
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
}

}  // namespace HardwareKeyListener
