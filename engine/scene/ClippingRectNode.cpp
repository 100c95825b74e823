/*
 * Hands the renderer's scene walk a rectangle through getChildClip, which holds while the node's
 * subtree is drawn; the node paints nothing itself.
 */
#include "engine/scene/ClippingRectNode.h"

namespace eng {

ClippingRectNode* ClippingRectNode::create() {
    auto* node = new ClippingRectNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingRectNode* ClippingRectNode::create(const Rect& clippingRegion) {
    ClippingRectNode* node = create();
    if (node != nullptr) node->setClippingRegion(clippingRegion);
    return node;
}

void ClippingRectNode::setClippingRegion(const Rect& clippingRegion) {
    m_region = clippingRegion;
    m_hasRegion = true;
}

// The default is worked out on each call, so it follows later changes of the content size until a
// region is set.
Rect ClippingRectNode::getClippingRegion() const {
    return m_hasRegion ? m_region : Rect(Vec2::ZERO, getContentSize());
}

void ClippingRectNode::draw(Renderer& renderer, const Color4B& color) {
    (void)renderer;
    (void)color;
}

bool ClippingRectNode::getChildClip(Rect& region) const {
    if (!m_clippingEnabled) return false;
    region = getClippingRegion();
    return true;
}

}  // namespace eng
