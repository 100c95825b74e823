/*
 * Makes a grey copy of a sprite frame by drawing it into an off-screen target, reading the pixels
 * back, greying them and building a new texture, so the cached frame keeps its colours.
 */
#include "game/host/MakeGray.h"

#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

void MakeGray::greyPixel(uint8_t* rgba) {
    // The weights and the order of the additions are fixed: stored greys depend on the exact
    // rounding they give.
    double grey = (0.3 * rgba[2] + 0.6 * rgba[1]) + 0.1 * rgba[0];
    // The cast drops the fraction: red 205, green 100 and blue 50 give 15 + 60 + 20.5 = 95.5,
    // stored as 95.
    auto value = static_cast<uint8_t>(grey);
    rgba[0] = rgba[1] = rgba[2] = value;
}

eng::Sprite* MakeGray::createSprite(const std::string& frameName) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        eng::log("MakeGray: no sprite frame '%s'; no grey copy", frameName.c_str());
        return nullptr;
    }
    eng::RefPtr<eng::Sprite> sprite(eng::Sprite::createWithSpriteFrame(frame));
    if (!sprite) return nullptr;
    eng::Size size = sprite->getContentSize();
    sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    eng::RefPtr<eng::RenderTexture> target(
        eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    if (!target) {
        eng::log("MakeGray: cannot draw '%s'; no grey copy", frameName.c_str());
        return nullptr;
    }
    // Must come before the drawing, so that places the frame leaves uncovered stay fully
    // transparent.
    target->clear(eng::Color4B{0, 0, 0, 0});
    target->renderNode(sprite.get());
    eng::Image image = target->newImage();
    if (image.isEmpty()) {
        eng::log("MakeGray: cannot read '%s' back; no grey copy", frameName.c_str());
        return nullptr;
    }
    const int width = image.getWidth();
    const int height = image.getHeight();
    std::vector<uint8_t> pixels = image.releasePixels();
    // Written as i + 3 < size because size() - 3 would wrap around for an empty buffer.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) greyPixel(&pixels[i]);
    eng::Texture2D* texture = eng::Texture2D::create(width, height, std::move(pixels));
    if (texture == nullptr) return nullptr;
    return eng::Sprite::createWithTexture(texture);
}
