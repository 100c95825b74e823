#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An RGBA picture painted with anti-aliased shapes (4 x 4 samples per pixel), saved as PNG.
// Coordinates are pixels with the origin at the top left.
class GemCanvas {
public:
    struct Color {
        uint8_t r, g, b, a;
    };
    using Inside = std::function<bool(float x, float y)>;

    GemCanvas(int widthPx, int heightPx);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Blends colour over every pixel in proportion to the share of it that inside covers.
    void fill(const Inside& inside, Color color);
    // Draws a picture at (x, y), blended.
    void blit(const GemCanvas& picture, int x, int y);
    // False with a message on standard error when the file cannot be written.
    bool savePng(const std::string& path) const;
    std::vector<uint8_t>& pixels() { return m_rgba; }

    // Shapes, as inside tests.
    static Inside circle(float cx, float cy, float radius);
    static Inside ring(float cx, float cy, float outer, float inner);
    static Inside polygon(std::vector<float> xy);
    static Inside rect(float x, float y, float w, float h);
    // A regular polygon or star: points alternate between radius and innerRadius when
    // innerRadius > 0, starting straight up rotated by startDeg.
    static Inside star(float cx, float cy, int points, float radius, float innerRadius,
                       float startDeg);

private:
    void blend(int x, int y, Color color, float coverage);

    int m_width;
    int m_height;
    std::vector<uint8_t> m_rgba;
};
