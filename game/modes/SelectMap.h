#pragma once

#include "engine/scene/Layer.h"

// The world map of a map id. The stage buttons are not part of the game yet.
class SelectMap : public eng::Layer {
public:
    static SelectMap* create(int mapId, int value);
    bool init(int mapId, int value);

    int getMapId() const { return m_mapId; }
    int getValue() const { return m_value; }

private:
    int m_mapId = 0;
    int m_value = 0;
};
