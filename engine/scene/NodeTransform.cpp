/*
 * Keeps a node's local placement and derives its matrices, coordinate conversions and displayed
 * colour from it. Setters that affect geometry only store the value and raise m_transformDirty;
 * getNodeToParentTransform rebuilds the cached matrix on the next read. World matrices are not
 * cached but composed up the parent chain on each call, so moving an ancestor needs no notice to
 * its descendants. Displayed opacity and colour are likewise worked out from the parents when
 * asked for.
 */
#include "engine/core/Touch.h"
#include "engine/scene/Node.h"

#include <cmath>   // sin and cos of the rotation
#include <limits>  // the point at infinity that no flattened node contains

namespace eng {

// Geometry, transforms and appearance of Node.

void Node::setPosition(const Vec2& position) {
    m_position = position;
    m_transformDirty = true;
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

void Node::setPositionX(float x) {
    setPosition(Vec2(x, m_position.y));
}

void Node::setPositionY(float y) {
    setPosition(Vec2(m_position.x, y));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

// The anchor is stored as a fraction of the content size: (0.5, 0.5) on a 200 x 100 node gives
// (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    // The anchor in points depends on the size, so the translation is stale even though position
    // and scale are unchanged.
    m_transformDirty = true;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_transformDirty = true;
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, m_scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(m_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    m_rotationDeg = degrees;
    m_transformDirty = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    Vec2 anchor = getAnchorPointInPoints();
    float x = m_position.x;
    float y = m_position.y;
    // Here the position names the node's origin corner instead of its anchor. Adding the anchor
    // cancels the subtraction below when the node is neither scaled nor turned: position 10 with
    // anchor 50 gives tx = 60 - 50 = 10. Scale and rotation still pivot on the anchor.
    if (m_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    float cosR = 1.0f;
    float sinR = 0.0f;
    if (m_rotationDeg != 0.0f) {
        double radians = static_cast<double>(m_rotationDeg) * M_PI / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    // Scale about the anchor, then turn clockwise (y up), then move the anchor to the position.
    AffineTransform t;
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. At 90 degrees and scale 1,
    // b is -1, so the x axis points down, which is clockwise with y up.
    t.a = cosR * m_scaleX;
    t.b = -sinR * m_scaleX;
    t.c = sinR * m_scaleY;
    t.d = cosR * m_scaleY;
    // Picks the translation that lands the anchor on (x, y). With scale 2, anchor 50 and position
    // 120, tx = 120 - 100 = 20, and the anchor maps to 2 * 50 + 20 = 120.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

// Recurses to the root, so the cost grows with the node's depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform local = getNodeToParentTransform();
    return m_parent != nullptr ? m_parent->getNodeToWorldTransform().concat(local) : local;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

// The determinant is tested on the whole chain: scaleX 0 on this node or an ancestor flattens it
// and gives 0.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    AffineTransform toWorld = getNodeToWorldTransform();
    // A node scaled to nothing (or inside one) covers no point of the world; its transform has
    // no inverse, and passing the point through unchanged would let hit tests find it there.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f) {
        constexpr float kNowhere = std::numeric_limits<float>::infinity();
        return Vec2(kNowhere, kNowhere);
    }
    return toWorld.inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor, so a world point on the anchor gives (0, 0). The infinite point of a
// flattened node stays infinite after the subtraction.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch != nullptr ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// The result is in the parent's coordinates and covers this node's content size only, not its
// children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, m_contentSize));
}

void Node::setVisible(bool visible) {
    m_visible = visible;
}

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
}

// The parent's cascade flag decides, not this node's, and a parent without it ends the chain. The
// product is computed as int, so it cannot wrap: 128 under a displayed 128 gives 16384 / 255 = 64.
uint8_t Node::getDisplayedOpacity() const {
    if (m_parent == nullptr || !m_parent->m_cascadeOpacity) return m_opacity;
    return static_cast<uint8_t>(m_opacity * m_parent->getDisplayedOpacity() / 255);
}

void Node::setColor(const Color3B& color) {
    m_color = color;
}

Color3B Node::getDisplayedColor() const {
    if (m_parent == nullptr || !m_parent->m_cascadeColor) return m_color;
    Color3B parent = m_parent->getDisplayedColor();
    return {static_cast<uint8_t>(m_color.r * parent.r / 255),
            static_cast<uint8_t>(m_color.g * parent.g / 255),
            static_cast<uint8_t>(m_color.b * parent.b / 255)};
}

}  // namespace eng
