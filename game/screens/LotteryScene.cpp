/*
 * Builds the lottery wheel popup on StandInPopup's shared panel and returns it autoreleased, or
 * null when init fails.
 */
#include "game/screens/LotteryScene.h"

LotteryScene* LotteryScene::create() {
    auto* popup = new LotteryScene();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool LotteryScene::init() {
    return initStandIn("LotteryScene", "The lottery wheel opens here soon");
}
