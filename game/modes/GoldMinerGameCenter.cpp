/*
 * Builds a layer with a title and a short notice, and can wrap it in a scene of its own.
 * createScene gives null when either the scene or the layer fails, so its caller has to check.
 */
#include "game/modes/GoldMinerGameCenter.h"

#include "engine/scene/Scene.h"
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

eng::Scene* GoldMinerGameCenter::createScene() {
    eng::Scene* scene = eng::Scene::create();
    GoldMinerGameCenter* layer = create();
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool GoldMinerGameCenter::init() {
    if (!eng::Layer::init()) return false;
    PlainPanel::fill(this, "Gold miner", "The gold miner opens here soon");
    return true;
}
