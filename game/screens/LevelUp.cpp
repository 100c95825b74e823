/*
 * Fills the level-up panel with the player's current level.
 */
#include "game/screens/LevelUp.h"

#include "game/app/PlainPanel.h"
#include "game/player/UserDataManager.h"

LevelUp* LevelUp::create() {
    auto* layer = new LevelUp();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The level is read once, here, so it must already be raised when create() is called; a later
// change does not alter the text.
bool LevelUp::init() {
    if (!CommonActionLayer::init()) return false;
    PlainPanel::fill(this, "Level up!",
                     "You reached level " + std::to_string(UserDataManager::getUserLevel()));
    return true;
}
