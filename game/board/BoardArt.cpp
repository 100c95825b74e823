/*
 * Finds board pictures by name and turns them into frames, sprites and animations. The lookup in
 * getFrame serves both createSprite and createAnimation, so its preference for a loose file over
 * an atlas frame holds for both.
 */
#include "game/board/BoardArt.h"

#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <cstdio>  // snprintf for the frame names

eng::SpriteFrame* BoardArt::getFrame(const std::string& name) {
    // Board pictures are loose files; a name that is not one may come from an atlas.
    if (eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(name)) {
        const eng::Size size = texture->getContentSize();
        // The frame covers the whole texture, unrotated and without an offset.
        return eng::SpriteFrame::create(texture, eng::Rect(0, 0, size.width, size.height), false,
                                        eng::Vec2::ZERO, size);
    }
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

eng::Sprite* BoardArt::createSprite(const std::string& name) {
    eng::SpriteFrame* frame = getFrame(name);
    // Callers can position and add the result without a null check.
    if (frame == nullptr) return eng::Sprite::create();
    return eng::Sprite::createWithSpriteFrame(frame);
}

std::vector<std::string> BoardArt::frameNames(const char* formatBelow10, const char* formatFrom10,
                                              int first, int last) {
    std::vector<std::string> names;
    char buffer[128];
    for (int i = first; i <= last; ++i) {
        // With "a0%d.png" and "a%d.png", 9 gives "a09.png" and 10 gives "a10.png". Names are cut
        // at 127 characters.
        std::snprintf(buffer, sizeof buffer, i < 10 ? formatBelow10 : formatFrom10, i);
        names.emplace_back(buffer);
    }
    return names;
}

eng::Animation* BoardArt::createAnimation(const std::vector<std::string>& names, float delaySec) {
    std::vector<eng::SpriteFrame*> frames;
    for (const std::string& name : names) {
        // A skipped frame also shortens the animation by delaySec.
        if (eng::SpriteFrame* frame = getFrame(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    return eng::Animation::create(frames, delaySec, 1);
}
