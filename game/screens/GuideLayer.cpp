/*
 * Keeps the tutorial step and counts the layers now entered, which is what isShown() reads.
 */
#include "game/screens/GuideLayer.h"

#include "engine/base/Log.h"

// A count, not a flag: if a second layer enters before the first exits, it goes 1, 2, 1 and
// isShown() stays true.
int GuideLayer::s_shown = 0;

GuideLayer* GuideLayer::create() {
    auto* layer = new GuideLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GuideLayer::init() {
    return eng::Layer::init();
}

void GuideLayer::onEnter() {
    eng::Layer::onEnter();
    ++s_shown;
}

void GuideLayer::onExit() {
    --s_shown;
    eng::Layer::onExit();
}

void GuideLayer::startGuide(int step) {
    m_step = step;
    eng::log("GuideLayer: tutorial step %d (the tutorial's steps are not part of this build)",
             step);
}
