/*
 * Creates sprites and switches the picture they show, keeping texture, rectangle, rotation, trim
 * offset and content size in step. The create functions pass a new object and an init step through
 * finish, which settles ownership. A missing texture or frame is logged and still yields a sprite,
 * one that shows nothing, so callers get null only when the base init fails. Names are resolved
 * through the texture and frame caches, and m_pictureMissing records a named picture that could
 * not be found.
 */
#include "engine/scene/Sprite.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Runs init on a fresh sprite and takes over its ownership: on failure it is deleted, on success
// autoreleased, so a caller that wants to keep it must retain it or add it to a parent.
template <typename Init>
Sprite* finish(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Sprite* Sprite::create() {
    return finish(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return finish(new Sprite(), [&file](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // The null check is needed because the size is read here, before initWithTexture handles a
    // null texture.
    Rect rect = texture != nullptr ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return createWithTexture(texture, rect, false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectPx, bool rotated) {
    return finish(new Sprite(),
                  [&](Sprite* s) { return s->initWithTexture(texture, rectPx, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return finish(new Sprite(), [frame](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) log("Sprite: no sprite frame named '%s'", name.c_str());
    Sprite* sprite = createWithSpriteFrame(frame);
    // Set from outside because initWithSpriteFrame returns early on null and cannot know that a
    // name was asked for.
    if (sprite != nullptr && frame == nullptr) sprite->m_pictureMissing = true;
    return sprite;
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectPx, bool rotated) {
    if (!init()) return false;
    if (texture == nullptr) {
        log("Sprite: created without a texture");
        return true;
    }
    m_texture = texture;
    // The rectangle is measured as it lies in the texture, so a rotated one swaps its sides for
    // the content size: 20 x 50 shows as 50 x 20.
    setTextureRect(rectPx, rotated,
                   rotated ? Size(rectPx.size.height, rectPx.size.width) : rectPx.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    if (frame == nullptr) {
        log("Sprite: created without a sprite frame");
        return true;
    }
    setSpriteFrame(frame);
    return true;
}

// Null clears the picture and shrinks the content size to zero; otherwise the whole texture is
// shown unrotated. Either way the link to a sprite frame is dropped.
void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    m_spriteFrame = nullptr;
    m_pictureMissing = false;
    if (texture == nullptr) {
        m_rectPx = Rect::ZERO;
        m_rectRotated = false;
        m_offsetPx = Vec2::ZERO;
        setContentSize(Size::ZERO);
        return;
    }
    Rect whole(Vec2::ZERO, texture->getContentSize());
    setTextureRect(whole, false, whole.size);
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (texture == nullptr)
        log("Sprite: picture '%s' not loaded; the sprite shows nothing", file.c_str());
    setTexture(texture);
    // Must follow setTexture, which resets the flag to false.
    m_pictureMissing = texture == nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        log("Sprite: null sprite frame ignored");
        return;
    }
    // Keeps the frame alive while the sprite replaces its own references, since the fields below
    // are still read from it.
    RefPtr<SpriteFrame> hold(frame);
    m_texture = frame->getTexture();
    m_spriteFrame = frame;
    m_pictureMissing = false;
    m_rectPx = frame->getRect();
    m_rectRotated = frame->isRotated();
    m_offsetPx = frame->getOffset();
    Size original = frame->getOriginalSize();
    // A frame without an original size counts as untrimmed, so its own rectangle gives the size,
    // with sides swapped when rotated.
    if (original == Size::ZERO) {
        original = m_rectRotated ? Size(m_rectPx.size.height, m_rectPx.size.width) : m_rectPx.size;
    }
    setContentSize(original);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        // An unknown name leaves the current picture in place, so the sprite counts as missing one
        // only if it had no texture.
        if (!m_texture) m_pictureMissing = true;
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTextureRect(const Rect& rectPx) {
    setTextureRect(rectPx, false, rectPx.size);
}

// Resets the trim offset and forgets the sprite frame, since a rectangle set by hand no longer
// matches either. The texture itself is kept.
void Sprite::setTextureRect(const Rect& rectPx, bool rotated, const Size& untrimmedSize) {
    m_rectPx = rectPx;
    m_rectRotated = rotated;
    m_offsetPx = Vec2::ZERO;
    m_spriteFrame = nullptr;
    setContentSize(untrimmedSize);
}

}  // namespace eng
