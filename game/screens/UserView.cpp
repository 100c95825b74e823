/*
 * Builds the profile popup on StandInPopup's shared panel and returns it autoreleased, or null on
 * failure.
 */
#include "game/screens/UserView.h"

UserView* UserView::create() {
    auto* popup = new UserView();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool UserView::init() {
    return initStandIn("UserView", "Your profile opens here soon");
}
