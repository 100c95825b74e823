#pragma once

#include "engine/scene/Scene.h"

// Which menu layer the menu scene shows.
enum layerMode {
    layerMode_Start = 0,       // the title layer, no top bar
    layerMode_SelectMode = 1,  // the mode selection, with the top bar and its side buttons
    layerMode_SelectMap = 2,   // the world map of map 1, side buttons hidden
    layerMode_GoldMiner = 3,   // the gold miner
    layerMode_MapValue = 4,    // the world map of map 1 with the passed value
};

// The menu scene: the top bar over one switchable layer.
class MainScene : public eng::Scene {
public:
    static constexpr const char* kTopDataName = "topData";
    static constexpr const char* kSelectModeName = "select_Mode_Layer";

    static MainScene* create(layerMode mode, int value);
    bool init(layerMode mode, int value);
    // While the menu runs it plays the sounds the player store asks for and shows the
    // level-up popup when the player's level rises.
    void onEnter() override;
    void onExit() override;
    // Gives back the holds the menu keeps on its pictures for the rest of the run (a fresh
    // start for tests).
    static void releaseHeldPictures();

    // Adds the layer of mode; the caller is the layer being replaced and removes itself.
    // Modes above 4 do nothing.
    void setSwitchLayer(layerMode mode, int value);

    layerMode getLayerMode() const { return m_layerMode; }
    int getValue() const { return m_value; }

private:
    void addTopData(bool showSideButtons);

    layerMode m_layerMode = layerMode_Start;
    int m_value = 0;
};
