/*
 * Builds the achievements popup on StandInPopup's shared panel and returns it autoreleased, or
 * null when init fails.
 */
#include "game/screens/Achieve.h"

Achieve* Achieve::create() {
    auto* popup = new Achieve();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool Achieve::init() {
    return initStandIn("Achieve", "Achievements open here soon");
}
