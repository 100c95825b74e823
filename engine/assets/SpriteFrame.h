#pragma once

#include "engine/assets/Texture2D.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace eng {

// A rectangle of a texture, as an atlas lists it. rectPx is in texture pixels with the
// origin at the top left of the picture; when rotated is true the frame is stored turned
// 90 degrees clockwise in the atlas, so rectPx holds it as width = original height.
// offsetPx and originalSizePx describe trimming: the untrimmed frame is originalSizePx and
// the stored part's centre lies offsetPx from the untrimmed centre (y up).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectPx, bool rotated = false,
                               const Vec2& offsetPx = Vec2::ZERO,
                               const Size& originalSizePx = Size::ZERO);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rectPx; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offsetPx; }
    // The untrimmed size: what a sprite showing the frame takes as its content size.
    const Size& getOriginalSize() const { return m_originalSizePx; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> m_texture;
    Rect m_rectPx;
    bool m_rotated = false;
    Vec2 m_offsetPx;
    Size m_originalSizePx;
};

}  // namespace eng
