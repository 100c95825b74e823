/*
 * Builds an autoreleased popup that shows its screen name and the number of ranking entries passed
 * to it.
 */
#include "game/modes/InfiniteLayer.h"

InfiniteLayer* InfiniteLayer::create(int entries) {
    auto* popup = new InfiniteLayer();
    if (!popup->init(entries)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool InfiniteLayer::init(int entries) {
    return initStandIn("InfiniteLayer", "Ranking entries at hand: " + std::to_string(entries));
}
