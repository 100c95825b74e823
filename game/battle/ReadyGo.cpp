/*
 * Plays the intro of a battle. init does all the work: it starts the sound, adds the glow and the
 * two word sprites, gives each its own action and sets a removal timer on the layer. The actions
 * run side by side from the same moment, so every delay counts from the start of the intro. A
 * missing picture only drops its own sprite; the timer still runs.
 */
#include "game/battle/ReadyGo.h"

#include "engine/action/Animate.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeOut.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/SoundManger.h"

#include <cstdio>
#include <vector>

ReadyGo* ReadyGo::create() {
    auto* layer = new ReadyGo();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ReadyGo::init() {
    if (!eng::Layer::init()) return false;
    setName("ReadyGo");
    SoundManger::getInstance()->playEffect("ready.mp3");
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(0.5f * visible.width, 0.5f * visible.height);
    // On a screen 1136 wide this is about 1.18, which puts "go" at x of about 651; its height of
    // 400 is not scaled.
    const float layoutScale = visible.width / 960.0f;

    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "readygo%02d.png", i);
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    // This check has to come first, because front() on an empty vector is undefined.
    if (frames.empty()) {
        eng::log("ReadyGo: the frames readygo01..03.png are not registered");
    } else {
        auto* glow = eng::Sprite::createWithSpriteFrame(frames.front());
        glow->setPosition(centre);
        glow->setName("glow");
        addChild(glow);
        // This never ends by itself; it stops when the layer is removed along with its children.
        glow->runAction(eng::RepeatForever::create(
            eng::Animate::create(eng::Animation::create(frames, 0.15f))));
    }

    if (auto* ready = eng::Sprite::createWithSpriteFrameName("ready.png")) {
        ready->setPosition(centre);
        ready->setName("ready");
        addChild(ready, 1);
        // Gone after 0.6 s, just before "go" appears at 0.7 s.
        ready->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f),
                                               eng::FadeOut::create(0.3f), nullptr));
    }
    if (auto* go = eng::Sprite::createWithSpriteFrameName("go.png")) {
        go->setPosition(550.0f * layoutScale, 400.0f);
        go->setName("go");
        // Hidden until the Show action runs, otherwise it would be visible from the start.
        go->setVisible(false);
        addChild(go, 1);
        go->runAction(eng::Sequence::create(eng::DelayTime::create(kGoAtSec), eng::Show::create(),
                                            eng::DelayTime::create(0.3f),
                                            eng::FadeOut::create(0.3f), nullptr));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kDurationSec), eng::RemoveSelf::create(),
                                    nullptr));
    return true;
}
