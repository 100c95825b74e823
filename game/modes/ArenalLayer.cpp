/*
 * Builds an autoreleased popup that shows its screen name and the opponent count passed to it as
 * one line.
 */
#include "game/modes/ArenalLayer.h"

ArenalLayer* ArenalLayer::create(int opponents) {
    auto* popup = new ArenalLayer();
    if (!popup->init(opponents)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ArenalLayer::init(int opponents) {
    return initStandIn("ArenalLayer", "Opponents delivered: " + std::to_string(opponents));
}
