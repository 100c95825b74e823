/*
 * Builds autoreleased sprite frames and fills in the untrimmed size when the caller gives none.
 */
#include "engine/assets/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectPx, bool rotated,
                                 const Vec2& offsetPx, const Size& originalSizePx) {
    if (texture == nullptr) return nullptr;
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rectPx = rectPx;
    frame->m_rotated = rotated;
    frame->m_offsetPx = offsetPx;
    // A zero size means untrimmed: a rotated frame stored as 32x64 then gets the upright size
    // 64x32.
    if (originalSizePx == Size::ZERO) {
        frame->m_originalSizePx =
            rotated ? Size(rectPx.size.height, rectPx.size.width) : rectPx.size;
    } else {
        frame->m_originalSizePx = originalSizePx;
    }
    frame->autorelease();
    return frame;
}

}  // namespace eng
