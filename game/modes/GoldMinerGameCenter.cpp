#include "game/modes/GoldMinerGameCenter.h"

#include "game/app/PlainPanel.h"

GoldMinerGameCenter* GoldMinerGameCenter::create() {
    auto* layer = new GoldMinerGameCenter();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GoldMinerGameCenter::init() {
    if (!eng::Layer::init()) return false;
    PlainPanel::fill(this, "Gold miner", "The gold miner opens here soon");
    return true;
}
