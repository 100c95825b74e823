/*
 * Builds the daily sign-in popup and tells from the player store whether today's sign-in is still
 * open.
 */
#include "game/screens/SignInToReward.h"

#include "game/player/UserXmlEncryption.h"

SignInToReward* SignInToReward::create() {
    auto* popup = new SignInToReward();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool SignInToReward::init() {
    return initStandIn("SignInToReward", "Daily sign-in rewards open here soon");
}

// With no stored entry the default false applies, so a new player can sign in.
bool SignInToReward::getIsCanSign() {
    return !UserXmlEncryption::getUserDataBoolForKey("toDayIsSign", false);
}
