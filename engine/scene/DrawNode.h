#pragma once

#include "engine/base/Color.h"
#include "engine/platform/Drawable.h"
#include "engine/scene/Node.h"

#include <vector>

namespace eng {

// Simple shapes in node space, kept until clear(): dots (filled circles) and segments (thick
// lines with round ends). Colours are straight RGBA; the node's colour and opacity tint them.
class DrawNode : public Node, public Drawable {
public:
    static DrawNode* create();

    void drawDot(const Vec2& position, float radius, const Color4B& color);
    // A line of width 2 * radius from from to to, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color);
    // A filled axis-aligned rectangle between two corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    // Forgets every shape; the buffers keep their memory for the next drawing.
    void clear();
    // Shapes drawn since the last clear().
    size_t getShapeCount() const { return m_shapes.size(); }

    Drawable* getDrawable() override { return this; }
    void draw(Renderer& renderer, const Color4B& color) override;

protected:
    DrawNode() = default;

private:
    struct Shape {
        size_t firstPoint;
        size_t pointCount;
        Color4B color;
    };
    void addCircle(const Vec2& centre, float radius);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);

    std::vector<Vec2> m_points;  // triangles, three points each
    std::vector<Shape> m_shapes;
};

}  // namespace eng
