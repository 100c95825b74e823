#include "game/battle/SkillLayer.h"

SkillLayer* SkillLayer::create() {
    auto* layer = new SkillLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void SkillLayer::stopQuickBtnAction() {
    if (eng::Node* quick = getChildByName("quick")) quick->stopAllActions();
}
