/*
 * Builds an autoreleased popup that shows its screen name and a fixed line of text.
 */
#include "game/modes/ChallengeBoos.h"

ChallengeBoos* ChallengeBoos::create() {
    auto* popup = new ChallengeBoos();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ChallengeBoos::init() {
    return initStandIn("ChallengeBoos", "The boss challenge opens here soon");
}
