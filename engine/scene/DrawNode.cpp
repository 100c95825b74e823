/*
 * Records shapes as triangles in node space and replays them each time the node is drawn. Every
 * shape adds its points to one shared list and notes its range there with its colour. Drawing
 * hands each range to the renderer, tinted by the colour passed in.
 */
#include "engine/scene/DrawNode.h"

#include "engine/platform/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Builds a fan of separate triangles around the centre. The side count is twice the radius, held
// between 12 and 64: radius 3 gives 12, 20 gives 40 and 50 gives 64.
void DrawNode::addCircle(const Vec2& centre, float radius) {
    // Enough sides that the edge stays round at the sizes the game draws.
    const int sides = std::clamp(static_cast<int>(radius * 2.0f), 12, 64);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        m_points.push_back(centre);
        m_points.emplace_back(centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0));
        m_points.emplace_back(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1));
    }
}

// b and c are the shared diagonal and a and d the corners opposite it, so passing the corners in
// outline order would give a wrong shape.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    m_points.insert(m_points.end(), {a, b, c, c, b, d});
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4B& color) {
    if (radius <= 0) return;
    // The start is kept as an index because the point list may move in memory as it grows.
    const size_t first = m_points.size();
    addCircle(position, radius);
    m_shapes.push_back({first, m_points.size() - first, color});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color) {
    if (radius <= 0) return;
    const size_t first = m_points.size();
    const Vec2 along = to - from;
    const float length = along.length();
    // Equal end points have no direction and would divide by zero; the round ends alone then make
    // a dot.
    if (length > 0) {
        // Perpendicular to the line and one radius long: along (10, 0) with radius 2 gives (0, 10)
        // * 0.2 = (0, 2).
        const Vec2 side = Vec2(-along.y, along.x) * (radius / length);
        addQuad(from - side, from + side, to - side, to + side);
    }
    addCircle(from, radius);
    addCircle(to, radius);
    m_shapes.push_back({first, m_points.size() - first, color});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    const size_t first = m_points.size();
    addQuad(origin, {destination.x, origin.y}, {origin.x, destination.y}, destination);
    m_shapes.push_back({first, m_points.size() - first, color});
}

void DrawNode::clear() {
    m_points.clear();
    m_shapes.clear();
}

void DrawNode::draw(Renderer& renderer, const Color4B& color) {
    for (const Shape& shape : m_shapes) {
        // 255 in the node's colour leaves a channel as recorded; the stored shape is not changed,
        // so a fade can be undone.
        const Color4B tinted{static_cast<uint8_t>(shape.color.r * color.r / 255),
                             static_cast<uint8_t>(shape.color.g * color.g / 255),
                             static_cast<uint8_t>(shape.color.b * color.b / 255),
                             static_cast<uint8_t>(shape.color.a * color.a / 255)};
        renderer.drawTriangles(m_points.data() + shape.firstPoint, shape.pointCount, tinted,
                               BlendMode::NORMAL);
    }
}

}  // namespace eng
