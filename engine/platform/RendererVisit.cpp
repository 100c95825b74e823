// The scene walk of Renderer: drawing order, cascading opacity and colour, and the node kinds
// the renderer draws itself (sprites and colour layers).
#include "engine/platform/Drawable.h"
#include "engine/platform/Renderer.h"

#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

constexpr float kPlaceholderSize = 40.0f;

uint8_t mul255(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

void Renderer::visit(Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity,
                     const Color3B& parentColor) {
    if (!node->isVisible()) return;
    const AffineTransform world = parentWorld.concat(node->getNodeToParentTransform());
    const uint8_t opacity = mul255(node->getOpacity(), parentOpacity);
    const Color3B own = node->getColor();
    const Color3B color{mul255(own.r, parentColor.r), mul255(own.g, parentColor.g),
                        mul255(own.b, parentColor.b)};
    const uint8_t childOpacity = node->isCascadeOpacityEnabled() ? opacity : 255;
    const Color3B childColor = node->isCascadeColorEnabled() ? color : Color3B::WHITE;

    auto* clipper = dynamic_cast<ClippingRectNode*>(node);
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    if (clipper != nullptr && clipper->isClippingEnabled()) {
        m_nodeToPixel = m_rootToPixel.concat(world);
        pushClipRect(clipper->getClippingRegion());
    } else {
        clipper = nullptr;
    }
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        visit(children[i], world, childOpacity, childColor);
    }
    m_nodeToPixel = m_rootToPixel.concat(world);
    drawNode(node, Color4B{color.r, color.g, color.b, opacity});
    for (; i < children.size(); ++i) visit(children[i], world, childOpacity, childColor);
    if (clipper != nullptr) popClipRect();
}

void Renderer::drawNode(Node* node, const Color4B& color) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        drawSprite(sprite, color);
    } else if (dynamic_cast<LayerColor*>(node) != nullptr) {
        const Size size = node->getContentSize();
        const Vec2 quad[6] = {{0, 0},           {size.width, 0}, {0, size.height},
                              {0, size.height}, {size.width, 0}, {size.width, size.height}};
        drawTriangles(quad, 6, color, BlendMode::NORMAL);
    } else if (auto* drawable = dynamic_cast<Drawable*>(node)) {
        drawable->draw(*this, color);
    }
}

void Renderer::drawSprite(Sprite* sprite, const Color4B& color) {
    Texture2D* texture = sprite->getTexture();
    const Size content = sprite->getContentSize();
    if (texture == nullptr) {
        // A picture that cannot be found is drawn as a box the player can see, never a
        // crash; a sprite that never had a picture draws nothing itself.
        if (!sprite->isPictureMissing()) return;
        Rect box(0, 0, content.width, content.height);
        if (content.width <= 0 || content.height <= 0) {
            const Vec2 anchor = sprite->getAnchorPointInPoints();
            box = Rect(anchor.x - kPlaceholderSize / 2, anchor.y - kPlaceholderSize / 2,
                       kPlaceholderSize, kPlaceholderSize);
        }
        drawPlaceholder(box, sprite->getName().empty() ? "unnamed sprite" : sprite->getName());
        return;
    }
    const Rect& rect = sprite->getTextureRect();
    const bool rotated = sprite->isTextureRectRotated();
    // The stored part, upright, centred on the untrimmed frame and moved by the trim offset.
    const float w = rotated ? rect.size.height : rect.size.width;
    const float h = rotated ? rect.size.width : rect.size.height;
    const Vec2 offset = sprite->getOffsetPosition();
    const float x0 = (content.width - w) * 0.5f + offset.x;
    const float y0 = (content.height - h) * 0.5f + offset.y;
    Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
    // A flip mirrors the picture about the middle of the node, trim offset included.
    for (Vec2& c : corners) {
        if (sprite->isFlippedX()) c.x = content.width - c.x;
        if (sprite->isFlippedY()) c.y = content.height - c.y;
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
    drawTexturedQuad(texture, corners, texPx, color, sprite->getBlendMode());
}

}  // namespace eng
