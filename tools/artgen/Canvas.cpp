/*
 * Paints shapes, text and other canvases into a float RGBA buffer and saves it as PNG. paint turns
 * each pixel centre into the shape's own frame, takes a distance that is negative inside and makes
 * it an edge coverage; paintText takes its coverage from the alpha of a rendered surface. Both
 * hand colour and coverage to blend, which clips to the canvas and lays the colour over what is
 * there, so later calls cover earlier ones. blit bypasses blend and overwrites.
 */
#include "tools/artgen/Canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>  // distance functions of the shapes
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Signed distance to a box of half sizes hx, hy with corners rounded by r: the box is shrunk by r,
// measured, and r is taken off again. With hx = hy = 10 and r = 4, the point (10, 0) gives qx = 4
// and qy = -6, so 4 + 0 - 4 = 0, just on the edge.
float boxDistance(float px, float py, float hx, float hy, float r) {
    float qx = std::fabs(px) - hx + r;
    float qy = std::fabs(py) - hy + r;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to a regular polygon (or star when inner < 1) of n corners, radius 1, scaled
// by the box. Negative inside.
float polygonDistance(float px, float py, int n, float inner) {
    int corners = inner < 1.0f ? n * 2 : n;
    // Swapping the arguments measures the angle from the +y axis, so corner 0 lies there; paint
    // passes -py, which makes it point up on the screen.
    float angle = std::atan2(px, py);
    float radius = std::hypot(px, py);
    // Sample the outline along the ray by the polygon's edge containing this angle.
    float sector = 2.0f * kPi / static_cast<float>(corners);
    float a = std::fmod(angle + 2.0f * kPi, 2.0f * kPi);
    int index = static_cast<int>(a / sector);
    float a0 = static_cast<float>(index) * sector;
    float a1 = a0 + sector;
    // In a star, even corners are tips at radius 1 and odd ones notches at inner, so five points
    // give ten corners 36 degrees apart.
    float r0 = (inner < 1.0f && index % 2 == 1) ? inner : 1.0f;
    float r1 = (inner < 1.0f && index % 2 == 0) ? inner : 1.0f;
    if (inner >= 1.0f) r0 = r1 = 1.0f;
    float x0 = r0 * std::sin(a0), y0 = r0 * std::cos(a0);
    float x1 = r1 * std::sin(a1), y1 = r1 * std::cos(a1);
    // Where the ray at angle a meets the edge (x0,y0)-(x1,y1).
    float dx = std::sin(a), dy = std::cos(a);
    float ex = x1 - x0, ey = y1 - y0;
    float denom = dx * ey - dy * ex;
    // The result is measured along the ray, not square to the edge: midway along a triangle's side
    // edgeRadius is 0.5, so a point at radius 0.7 gives 0.2.
    float edgeRadius = denom != 0.0f ? (x0 * ey - y0 * ex) / denom : 1.0f;
    return radius - edgeRadius;
}

}  // namespace

bool Canvas::parseColour(const std::string& text, Colour& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 255, so the seven-character form, which fills three values, is opaque.
    unsigned value[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        if (std::sscanf(text.c_str() + 1 + i * 2, "%2x", &byte) != 1) return false;
        value[i] = byte;
    }
    out = {value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f};
    return true;
}

Canvas::Canvas(int widthPx, int heightPx)
    : m_width(widthPx),
      m_height(heightPx),
      m_rgba(static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4, 0.0f) {}

// Source-over with straight alpha: the weighted colours are divided by the resulting alpha. Half
// coverage of opaque red on an empty pixel gives alpha 0.5 and still pure red, so soft edges do
// not darken.
void Canvas::blend(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) return;
    float* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    float a = c.a * coverage;
    float outA = a + p[3] * (1.0f - a);
    if (outA <= 0.0f) return;
    for (int i = 0; i < 3; ++i) {
        float src = i == 0 ? c.r : i == 1 ? c.g : c.b;
        p[i] = (src * a + p[i] * p[3] * (1.0f - a)) / outA;
    }
    p[3] = outA;
}

void Canvas::paint(const Shape& s) {
    float cx = s.x + s.w * 0.5f, cy = s.y + s.h * 0.5f;
    float hx = s.w * 0.5f, hy = s.h * 0.5f;
    float rot = s.rotationDeg * kPi / 180.0f;
    float cr = std::cos(rot), sr = std::sin(rot);
    // A square turned by 45 degrees reaches 1.42 times its half side, so 1.5 plus two pixels
    // covers any rotation and the soft edge.
    int minX = static_cast<int>(std::floor(cx - std::max(hx, hy) * 1.5f - 2));
    int maxX = static_cast<int>(std::ceil(cx + std::max(hx, hy) * 1.5f + 2));
    int minY = static_cast<int>(std::floor(cy - std::max(hx, hy) * 1.5f - 2));
    int maxY = static_cast<int>(std::ceil(cy + std::max(hx, hy) * 1.5f + 2));
    for (int y = std::max(0, minY); y < std::min(m_height, maxY); ++y) {
        for (int x = std::max(0, minX); x < std::min(m_width, maxX); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Turning the pixel back by rot equals turning the shape forward; as y grows
            // downwards, positive degrees turn it clockwise.
            float px = dx * cr + dy * sr;
            float py = -dx * sr + dy * cr;
            float d;
            float scale = std::min(hx, hy);
            if (s.kind == "circle") {
                // An ellipse, measured in the smaller half-axis.
                d = (std::hypot(px / hx, py / hy) - 1.0f) * scale;
            } else if (s.kind == "roundrect") {
                d = boxDistance(px, py, hx, hy, std::min(s.radius, scale));
            } else if (s.kind == "diamond") {
                d = (std::fabs(px / hx) + std::fabs(py / hy) - 1.0f) * scale * 0.7071f;
            } else if (s.kind == "star") {
                d = polygonDistance(px / hx, -py / hy, s.points, 0.45f) * scale;
            } else if (s.kind == "triangle") {
                d = polygonDistance(px / hx, -py / hy, 3, 1.0f) * scale;
            } else if (s.kind == "hexagon") {
                d = polygonDistance(px / hx, -py / hy, 6, 1.0f) * scale;
            } else {
                d = boxDistance(px, py, hx, hy, 0.0f);
            }
            // The edge ramps over one pixel: d = 0 gives 0.5, -0.5 or less gives 1, 0.5 or more
            // gives 0.
            float coverage = clamp01(0.5f - d);
            if (coverage <= 0.0f) continue;
            Colour fill = s.fill;
            if (s.gradient && s.h > 0) {
                // The gradient follows canvas rows, not the shape's rotation; the clamp holds the
                // end colours where a turned shape reaches beyond its box.
                float t = clamp01((y + 0.5f - s.y) / s.h);
                fill = {
                    s.fill.r + (s.fill2.r - s.fill.r) * t, s.fill.g + (s.fill2.g - s.fill.g) * t,
                    s.fill.b + (s.fill2.b - s.fill.b) * t, s.fill.a + (s.fill2.a - s.fill.a) * t};
            }
            if (s.outlineWidth > 0.0f) {
                // The outline lies inside the shape: its colour covers the full area, then the
                // fill covers the part inset by outlineWidth. With width 3, d = -2 gives inner 0
                // and shows outline, d = -4 gives 1. A translucent fill lets the outline colour
                // through.
                float inner = clamp01(0.5f - (d + s.outlineWidth));
                blend(x, y, s.outline, coverage);
                blend(x, y, fill, inner);
            } else {
                blend(x, y, fill, coverage);
            }
        }
    }
}

bool Canvas::paintText(const std::string& text, const std::string& fontFile, int sizePx,
                       const Colour& colour, float cx, float cy) {
    if (text.empty()) return true;
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), sizePx);
    if (font == nullptr) return false;
    // Only the alpha of the rendered text is read below; the colour comes from the argument.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    TTF_CloseFont(font);
    if (rendered == nullptr) return false;
    // RGBA32 fixes the byte order in memory as R, G, B, A on any platform, which is why + 3 finds
    // alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) return false;
    int left = static_cast<int>(std::lround(cx - rgba->w * 0.5f));
    int top = static_cast<int>(std::lround(cy - rgba->h * 0.5f));
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            float coverage = pixels[y * rgba->pitch + x * 4 + 3] / 255.0f;
            blend(left + x, top + y, colour, coverage);
        }
    }
    SDL_FreeSurface(rgba);
    return true;
}

void Canvas::blit(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.m_height; ++sy) {
        for (int sx = 0; sx < source.m_width; ++sx) {
            int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
            const float* s = &source.m_rgba[(static_cast<size_t>(sy) * source.m_width + sx) * 4];
            float* t = &m_rgba[(static_cast<size_t>(ty) * m_width + tx) * 4];
            // Replaces all four channels, transparent pixels included, so a frame reaches the
            // atlas unchanged.
            std::copy(s, s + 4, t);
        }
    }
}

bool Canvas::savePng(const std::string& path) const {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const float* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
            for (int i = 0; i < 4; ++i) {
                pixels[y * surface->pitch + x * 4 + i] =
                    static_cast<uint8_t>(std::lround(clamp01(p[i]) * 255.0f));
            }
        }
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}
