#pragma once

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Drawable.h"
#include "engine/scene/BlendMode.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

// A node showing a texture, a rectangle of one, or a sprite frame. Anchor (0.5, 0.5) by default.
// A picture that cannot be found gives a sprite without texture and with content size 0 (logged),
// never a null sprite, so screens go on.
// The renderer reads the texture, the rectangle (texture pixels, origin top left), whether it is
// stored rotated, the trimming offset, the flips, the blend mode, and the displayed colour and
// opacity with the world transform.
class Sprite : public Node, public Drawable {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectPx, bool rotated = false);
    // Null frame: a sprite without texture (logged).
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rectPx, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The whole texture; the content size becomes its size. Null clears the picture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Shows the frame (its texture, rectangle, trimming); null is ignored with a log line.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // The frame last set, or null when the picture came from a texture or rectangle.
    SpriteFrame* getSpriteFrame() const { return m_spriteFrame.get(); }
    // A rectangle of the current texture; untrimmedSize becomes the content size.
    void setTextureRect(const Rect& rectPx);
    void setTextureRect(const Rect& rectPx, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rectPx; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Centre of the stored part relative to the centre of the untrimmed frame (pixels, y up).
    const Vec2& getOffsetPosition() const { return m_offsetPx; }

    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    BlendMode getBlendMode() const { return m_blendMode; }

    Drawable* getDrawable() override { return this; }
    // Draws the picture's part over the content rectangle, flipped and trimmed as set; a
    // picture that cannot be found is drawn as a visible placeholder box.
    void draw(Renderer& renderer, const Color4B& color) override;
    // True while the sprite has no picture because the file or frame it was given by name
    // cannot be found; the renderer then draws a placeholder box. An empty sprite is not
    // missing anything.
    bool isPictureMissing() const { return m_pictureMissing; }

protected:
    Sprite();

private:
    RefPtr<Texture2D> m_texture;
    RefPtr<SpriteFrame> m_spriteFrame;
    Rect m_rectPx;
    bool m_rectRotated = false;
    Vec2 m_offsetPx;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendMode m_blendMode = BlendMode::NORMAL;
    bool m_pictureMissing = false;
};

}  // namespace eng
