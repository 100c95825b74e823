// The drawing of Sprite: the stored part of its picture placed on the content rectangle.
#include "engine/scene/Sprite.h"

#include "engine/platform/Renderer.h"

namespace eng {

namespace {

constexpr float kPlaceholderSize = 40.0f;

}  // namespace

void Sprite::draw(Renderer& renderer, const Color4B& color) {
    Texture2D* texture = getTexture();
    const Size content = getContentSize();
    if (texture == nullptr) {
        // A picture that cannot be found is drawn as a box the player can see, never a
        // crash; a sprite that never had a picture draws nothing itself.
        if (!isPictureMissing()) return;
        Rect box(0, 0, content.width, content.height);
        if (content.width <= 0 || content.height <= 0) {
            const Vec2 anchor = getAnchorPointInPoints();
            box = Rect(anchor.x - kPlaceholderSize / 2, anchor.y - kPlaceholderSize / 2,
                       kPlaceholderSize, kPlaceholderSize);
        }
        renderer.drawPlaceholder(box, getName().empty() ? "unnamed sprite" : getName());
        return;
    }
    const Rect& rect = getTextureRect();
    const bool rotated = isTextureRectRotated();
    // The stored part, upright, centred on the untrimmed frame and moved by the trim offset.
    const float w = rotated ? rect.size.height : rect.size.width;
    const float h = rotated ? rect.size.width : rect.size.height;
    const Vec2 offset = getOffsetPosition();
    const float x0 = (content.width - w) * 0.5f + offset.x;
    const float y0 = (content.height - h) * 0.5f + offset.y;
    Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
    // A flip mirrors the picture about the middle of the node, trim offset included.
    for (Vec2& c : corners) {
        if (isFlippedX()) c.x = content.width - c.x;
        if (isFlippedY()) c.y = content.height - c.y;
    }
    const float rx0 = rect.getMinX(), rx1 = rect.getMaxX();
    const float ry0 = rect.getMinY(), ry1 = rect.getMaxY();  // texture rows grow downward
    Vec2 texPx[4];
    if (rotated) {
        // Stored turned 90 degrees clockwise: the frame's top edge is the stored right edge.
        texPx[0] = {rx0, ry0};
        texPx[1] = {rx0, ry1};
        texPx[2] = {rx1, ry0};
        texPx[3] = {rx1, ry1};
    } else {
        texPx[0] = {rx0, ry1};
        texPx[1] = {rx1, ry1};
        texPx[2] = {rx0, ry0};
        texPx[3] = {rx1, ry0};
    }
    renderer.drawTexturedQuad(texture, corners, texPx, color, getBlendMode());
}

}  // namespace eng
