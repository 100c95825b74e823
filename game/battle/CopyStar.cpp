/*
 * Builds a badge of three star sprites in one pass. If a star's sprite cannot be made, create
 * deletes the half-built badge, so a caller gets either a whole badge or null.
 */
#include "game/battle/CopyStar.h"

#include "engine/assets/SpriteFrameCache.h"

#include <algorithm>

CopyStar* CopyStar::create(unsigned stars) {
    auto* badge = new CopyStar();
    if (!badge->initWithStars(stars)) {
        delete badge;
        return nullptr;
    }
    badge->autorelease();
    return badge;
}

bool CopyStar::initWithStars(unsigned stars) {
    if (!eng::Sprite::init()) return false;
    // The clamp keeps getStarNum within the sprites there are: 5 becomes 3.
    m_starNum = std::min(stars, 3u);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(kSheet)) {
        frames->addSpriteFramesWithFile(kSheet, "CopyStar.png");
    }
    for (unsigned i = 0; i < 3; ++i) {
        auto* star =
            eng::Sprite::createWithSpriteFrameName(i < m_starNum ? "star01.png" : "star02.png");
        if (star == nullptr) return false;
        star->setAnchorPoint({0.0f, 0.0f});
        // Stars 40 wide would stand at x = 15, 55 and 95.
        star->setPosition(static_cast<float>(i) * star->getContentSize().width + 15.0f, -50.0f);
        addChild(star, 0, "star" + std::to_string(i + 1));
    }
    return true;
}
