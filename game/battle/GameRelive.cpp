/*
 * Plays a short revival sequence over a battle and hands the battle back when it ends. Creation
 * loads the picture frames, blocks touches and lays out the sprites, whose actions then run on
 * their own. Two one-shot timers drive the rest: one makes the banner's face wink, the other
 * revives the battle and takes the layer down. The battle is reached only through the parent node,
 * so the layer has to be a direct child of the GameScene when the second timer fires.
 */
#include "game/battle/GameRelive.h"

#include "engine/action/Animate.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameScene.h"

#include <cstdio>
#include <vector>

GameRelive* GameRelive::create() {
    auto* layer = new GameRelive();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameRelive::~GameRelive() {
    // Pairs with the load in init. The frames must stay cached while the layer lives, because wink
    // fetches its own by name long after start has run.
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
}

bool GameRelive::init() {
    if (!eng::Layer::init()) return false;
    setName("GameRelive");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, "gameRelive.png");
    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, and only a claimed touch is swallowed; with false the
    // battle below would still receive it.
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    // Comes after the sheet is loaded, since start looks its sprites up by frame name.
    start();
    return true;
}

void GameRelive::start() {
    SoundManger::getInstance()->playEffect("revive.mp3");
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(0.5f * visible.width, 0.55f * visible.height);
    // Each picture is optional: a missing one is left out and the timers at the end are still set,
    // so the revival doesn't depend on the art.
    if (auto* aura = eng::Sprite::createWithSpriteFrameName("relive_aura.png")) {
        aura->setPosition(centre);
        aura->setScale(0.3f);
        addChild(aura, 0, "aura");
        // The growth ends after 0.6 s, but the half turn is spread over kCloseSec, so the aura
        // keeps moving until the layer closes.
        aura->runAction(eng::Spawn::create(eng::ScaleTo::create(0.6f, 1.4f),
                                           eng::RotateBy::create(kCloseSec, 180.0f), nullptr));
    }
    if (auto* king = eng::Sprite::create("king.png")) {
        king->setPosition(centre);
        king->setOpacity(0);
        addChild(king, 1, "king");
        king->runAction(eng::FadeIn::create(0.4f));
    }
    if (auto* wave = eng::Sprite::createWithSpriteFrameName("relive_shockwave.png")) {
        wave->setPosition(centre);
        wave->setScale(0.2f);
        addChild(wave, 2, "shockwave");
        // Waits 0.5 s, then grows and fades together for 0.8 s, so the wave is gone 1.3 s after
        // the start.
        wave->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.5f),
                                  eng::Spawn::create(eng::ScaleTo::create(0.8f, 3.0f),
                                                     eng::FadeOut::create(0.8f), nullptr),
                                  nullptr));
    }
    // Two rows of three stars. For i = 5, i % 3 - 1 is 1, so x is 140 right of the centre and y is
    // 120 below it; that star starts at 1.0 s and has faded by 1.9 s.
    for (int i = 0; i < 6; ++i) {
        auto* star = eng::Sprite::createWithSpriteFrameName("relive_star.png");
        // All six use the same frame, so if one is missing the rest would be too.
        if (star == nullptr) break;
        const float x = centre.x + (i % 3 - 1) * 140.0f;
        const float y = centre.y + (i < 3 ? 130.0f : -120.0f);
        star->setPosition(x, y);
        star->setScale(0.0f);
        addChild(star, 3);
        star->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f * i),
                                              eng::ScaleTo::create(0.3f, 1.0f),
                                              eng::FadeOut::create(0.6f), nullptr));
    }
    if (auto* banner = eng::Sprite::createWithSpriteFrameName("relive_banner.png")) {
        banner->setPosition(0.5f * visible.width, 0.18f * visible.height);
        addChild(banner, 4, "banner");
        if (auto* face = eng::Sprite::createWithSpriteFrameName("relive_wink01.png")) {
            face->setPosition(40.0f, 60.0f);
            banner->addChild(face, 1, "fairy");
        }
    }
    scheduleOnce([this](float) { wink(); }, kWinkAtSec, "wink");
    scheduleOnce([this](float) { close(); }, kCloseSec, "close");
}

// Finds the face by the names given in start, so both places must change together. Frames 01 to 04
// play once at 0.1 s each, 0.4 s in all; a missing frame is skipped, and with none the face keeps
// its first picture.
void GameRelive::wink() {
    eng::Node* banner = getChildByName("banner");
    auto* face =
        banner != nullptr ? dynamic_cast<eng::Sprite*>(banner->getChildByName("fairy")) : nullptr;
    if (face == nullptr) return;
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "relive_wink%02d.png", i);
        if (auto* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    if (!frames.empty())
        face->runAction(eng::Animate::create(eng::Animation::create(frames, 0.1f)));
}

void GameRelive::close() {
    // Keep this layer alive through the revival: the scene may remove children as it resumes.
    eng::RefPtr<GameRelive> self(this);
    // The parent has to be read before removeFromParent below, which detaches the layer from it.
    // Under any other parent the layer only logs and still goes away.
    if (auto* scene = dynamic_cast<GameScene*>(getParent())) {
        scene->gameRelive();
    } else {
        eng::log("GameRelive: not shown in a battle; nothing to revive");
    }
    removeFromParent();
}
