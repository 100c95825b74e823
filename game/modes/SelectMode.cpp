#include "game/modes/SelectMode.h"

#include "game/app/PlainPanel.h"

SelectMode* SelectMode::create() {
    auto* layer = new SelectMode();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectMode::init() {
    if (!eng::Layer::init()) return false;
    PlainPanel::fill(this, "Choose a mode", "Story, endless, arena and boss modes open here soon");
    return true;
}
