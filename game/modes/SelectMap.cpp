#include "game/modes/SelectMap.h"

#include "game/app/PlainPanel.h"

SelectMap* SelectMap::create(int mapId, int value) {
    auto* layer = new SelectMap();
    if (!layer->init(mapId, value)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectMap::init(int mapId, int value) {
    if (!eng::Layer::init()) return false;
    m_mapId = mapId;
    m_value = value;
    PlainPanel::fill(this, "World map " + std::to_string(mapId),
                     "The stages of this map open here soon");
    return true;
}
