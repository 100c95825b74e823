// The scene walk of Renderer: drawing order, cascading opacity and colour, clipping; each node
// draws itself through its Drawable.
#include "engine/platform/Drawable.h"
#include "engine/platform/Renderer.h"

#include "engine/scene/Node.h"

namespace eng {

namespace {

// Multiplies two fractions of 255, rounded to nearest: 255 leaves the other value unchanged, and
// 128 with 128 gives 64.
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
    // With cascading off, children start again from full opacity, so the ancestors' fading stops
    // here too.
    const uint8_t childOpacity = node->isCascadeOpacityEnabled() ? opacity : 255;
    const Color3B childColor = node->isCascadeColorEnabled() ? color : Color3B::WHITE;

    Drawable* drawable = node->getDrawable();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    Rect clip;
    const bool clipping = drawable != nullptr && drawable->getChildClip(clip);
    // Pushed before any child is visited, so children behind the node are clipped as well.
    if (clipping) {
        m_nodeToPixel = m_rootToPixel.concat(world);
        pushClipRect(clip);
    }
    // Children below zero are drawn behind the node; stopping at the first other one relies on the
    // list being sorted by z order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        visit(children[i], world, childOpacity, childColor);
    }
    if (drawable != nullptr) {
        // Set again here, because visiting the children behind has overwritten it.
        m_nodeToPixel = m_rootToPixel.concat(world);
        drawable->draw(*this, Color4B{color.r, color.g, color.b, opacity});
    }
    for (; i < children.size(); ++i) visit(children[i], world, childOpacity, childColor);
    if (clipping) popClipRect();
}

}  // namespace eng
