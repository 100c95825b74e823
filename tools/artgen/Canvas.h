#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

// An RGBA picture the art generator paints into: shapes by signed distance with
// anti-aliased edges, gradients, outlines and centred text.
class Canvas {
public:
    struct Colour {
        float r = 1, g = 1, b = 1, a = 1;
    };
    // "#rrggbb" or "#rrggbbaa"; false for anything else.
    static bool parseColour(const std::string& text, Colour& out);

    // What to paint: a shape centred in the box (x, y, w, h), in pixels from the top left.
    struct Shape {
        std::string kind = "rect";  // rect, roundrect, circle, diamond, star, triangle, hexagon
        float x = 0, y = 0, w = 0, h = 0;
        float radius = 8;       // roundrect corner radius
        int points = 5;         // star points
        float rotationDeg = 0;  // turns the shape about its centre
        Colour fill;
        Colour fill2;  // bottom colour of a vertical gradient
        bool gradient = false;
        Colour outline;
        float outlineWidth = 0;
    };

    Canvas(int widthPx, int heightPx);
    int width() const { return m_width; }
    int height() const { return m_height; }

    void paint(const Shape& shape);
    // Text centred on (cx, cy) in the given TrueType font and size; false when the font
    // cannot be opened.
    bool paintText(const std::string& text, const std::string& fontFile, int sizePx,
                   const Colour& colour, float cx, float cy);
    // Copies another canvas with its top-left corner at (x, y).
    void blit(const Canvas& source, int x, int y);
    bool savePng(const std::string& path) const;

private:
    void blend(int x, int y, const Colour& c, float coverage);
    int m_width;
    int m_height;
    std::vector<float> m_rgba;  // straight alpha, 0..1
};
