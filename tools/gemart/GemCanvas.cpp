/*
 * Paints shapes into a buffer of RGBA bytes, stored row by row from the top, and writes it out as
 * a PNG. A shape is a function that tells whether a point lies inside it; fill samples it and
 * hands each pixel's coverage to blend, and blit sends another picture through the same blend.
 * Each call paints over what is already there, so the order of calls decides what shows.
 */
#include "tools/gemart/GemCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>

GemCanvas::GemCanvas(int widthPx, int heightPx)
    : m_width(widthPx),
      m_height(heightPx),
      m_rgba(static_cast<size_t>(widthPx) * heightPx * 4, 0) {}

void GemCanvas::blend(int x, int y, Color color, float coverage) {
    // Pixels off the canvas are dropped here, so callers may let shapes and pictures run past the
    // edge.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) return;
    uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    const float srcA = color.a / 255.0f * coverage;
    const float dstA = p[3] / 255.0f;
    const float outA = srcA + dstA * (1.0f - srcA);
    // Both alphas are zero here, and the division below would be by zero.
    if (outA <= 0.0f) return;
    const uint8_t src[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        // Colours are stored unmultiplied, hence the division by outA. White at half coverage over
        // opaque black gives 127.5, stored as 128.
        const float value = (src[i] * srcA + p[i] * dstA * (1.0f - srcA)) / outA;
        p[i] = static_cast<uint8_t>(std::lround(std::fmin(255.0f, value)));
    }
    p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

void GemCanvas::fill(const Inside& inside, Color color) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel each way; 8 hits
                    // of 16 mean half coverage.
                    if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++hits;
                }
            }
            if (hits > 0) blend(x, y, color, hits / 16.0f);
        }
    }
}

void GemCanvas::blit(const GemCanvas& picture, int x0, int y0) {
    for (int y = 0; y < picture.m_height; ++y) {
        for (int x = 0; x < picture.m_width; ++x) {
            const uint8_t* p = &picture.m_rgba[(static_cast<size_t>(y) * picture.m_width + x) * 4];
            blend(x0 + x, y0 + y, Color{p[0], p[1], p[2], p[3]}, 1.0f);
        }
    }
}

bool GemCanvas::savePng(const std::string& path) const {
    // The surface borrows m_rgba instead of copying it, so freeing it leaves the canvas intact.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_rgba.data()), m_width, m_height,
                                           32, m_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        std::fprintf(stderr, "gemart: %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) std::fprintf(stderr, "gemart: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

GemCanvas::Inside GemCanvas::circle(float cx, float cy, float radius) {
    return [=](float x, float y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

GemCanvas::Inside GemCanvas::ring(float cx, float cy, float outer, float inner) {
    return [=](float x, float y) {
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 <= outer * outer && d2 >= inner * inner;
    };
}

GemCanvas::Inside GemCanvas::rect(float x0, float y0, float w, float h) {
    // The right and bottom edges are excluded, so rectangles that touch share no sample.
    return [=](float x, float y) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h; };
}

GemCanvas::Inside GemCanvas::polygon(std::vector<float> xy) {
    return [xy = std::move(xy)](float x, float y) {
        bool in = false;
        const size_t n = xy.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // Even-odd rule: each edge crossed to the right of the point flips the answer. Level
            // edges fail the first test, which keeps yj - yi from being zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

GemCanvas::Inside GemCanvas::star(float cx, float cy, int points, float radius, float innerRadius,
                                  float startDeg) {
    std::vector<float> xy;
    const int corners = innerRadius > 0.0f ? points * 2 : points;
    for (int i = 0; i < corners; ++i) {
        const float r = innerRadius > 0.0f && i % 2 == 1 ? innerRadius : radius;
        // The 90 degrees taken off make angle 0 point up, as y grows downwards.
        const float angle = (startDeg - 90.0f + 360.0f * i / corners) * 3.14159265f / 180.0f;
        xy.push_back(cx + r * std::cos(angle));
        xy.push_back(cy + r * std::sin(angle));
    }
    return polygon(std::move(xy));
}
