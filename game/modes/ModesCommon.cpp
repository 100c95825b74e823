/*
 * Gives the selection screens shared ways to put nodes on the running scene, build frame
 * animations and ask for the screen's shape. Toasts go through addToRunningScene too, and its null
 * check lets callers hand over the result of a create call directly.
 */
#include "game/modes/ModesCommon.h"

#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"

#include <cstdio>
#include <vector>

namespace ModesCommon {

void showToast(int id, int value) {
    addToRunningScene(TipsMessage::create(id, value), 1000);
}

void addToRunningScene(eng::Node* node, int zOrder, const std::string& name) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (node == nullptr || scene == nullptr) return;
    if (name.empty()) {
        scene->addChild(node, zOrder);
    } else {
        scene->addChild(node, zOrder, name);
    }
}

eng::Animate* frameAnimation(const char* format, int first, int last, float delaySec) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int n = first; n <= last; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        // Missing numbers are passed over: for 1 to 4 without frame 3, the animation has three
        // frames and is one delay shorter.
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    return eng::Animate::create(eng::Animation::create(frames, delaySec));
}

bool isWide() {
    return ScreenAdaptation::isWideScreen();
}

}  // namespace ModesCommon
