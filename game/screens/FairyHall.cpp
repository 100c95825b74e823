/*
 * Builds the fairy hall popup on StandInPopup's shared panel and returns it autoreleased, or null
 * on failure.
 */
#include "game/screens/FairyHall.h"

FairyHall* FairyHall::create() {
    auto* popup = new FairyHall();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool FairyHall::init() {
    return initStandIn("FairyHall", "Fairy upgrades open here soon");
}
