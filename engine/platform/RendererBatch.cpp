// The drawing primitives of Renderer: batched quads and triangles, turned copies, the
// missing-picture placeholder and clipping.
#include "engine/platform/Renderer.h"

#include "engine/assets/Texture2D.h"
#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

SDL_BlendMode toSdlBlend(BlendMode mode) {
    return mode == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

// One SDL geometry call takes a single texture and blend mode, so a change of either sends out
// what is queued first. Call this before reading m_positions.size() for a base index: a flush
// empties the vertices and numbering starts again at 0.
void Renderer::startBatch(SDL_Texture* texture, int blend) {
    if (!m_indices.empty() && (texture != m_batchTexture || blend != m_batchBlend)) flush();
    m_batchTexture = texture;
    m_batchBlend = blend;
}

// Corners come as bottom left, bottom right, top left, top right, with one u,v pair each in uv. A
// null texture goes with a null uv for plain colour; a textured quad has to bring uv, or m_uvs
// falls out of step with m_positions. Colour is stored per vertex, so quads of different colours
// can share a batch.
void Renderer::queueQuad(SDL_Texture* texture, int blend, const Vec2 corners[4], const float uv[8],
                         const Color4B& color) {
    Vec2 px[4];
    // Vertices are queued in target pixels, so m_nodeToPixel may change before the flush without
    // moving them.
    for (int i = 0; i < 4; ++i) px[i] = m_nodeToPixel.apply(corners[i]);
    // A picture turned a quarter on the target (an atlas frame stored rotated, a node turned
    // 90 degrees) needs care: SDL's software renderer makes two triangles that form an
    // upright rectangle into a plain copy, which cannot turn the picture.
    const bool edgeUpright = std::fabs(px[1].x - px[0].x) < std::fabs(px[1].y - px[0].y);
    // Equal u at both bottom corners means that the texture's v runs along that edge. A rotated
    // atlas frame on a level node gives true against false, so it is turned; the same frame on a
    // node turned 90 degrees gives true against true, and the two turns cancel out.
    const bool turned = uv != nullptr && (uv[0] == uv[2]) != edgeUpright;
    if (turned && copyTurnedQuad(texture, blend, px, uv, color)) return;
    startBatch(texture, blend);
    const int base = static_cast<int>(m_positions.size() / 2);
    for (int i = 0; i < 4; ++i) {
        m_positions.push_back(px[i].x);
        m_positions.push_back(px[i].y);
        m_colors.insert(m_colors.end(), {color.r, color.g, color.b, color.a});
        if (uv != nullptr) {
            m_uvs.push_back(uv[2 * i]);
            m_uvs.push_back(uv[2 * i + 1]);
        }
    }
    if (!turned) {
        // Bottom left, bottom right, top left, top right: two triangles sharing the diagonal.
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        return;
    }
    // Not upright on the target: four triangles around the centre, never taken for a copy.
    const Vec2 centre = (px[0] + px[3]) * 0.5f;
    // The fifth vertex is the midpoint of the diagonal from corner 0 to corner 3, so its uv is the
    // mean of those same two corners, uv[0..1] and uv[6..7].
    m_positions.push_back(centre.x);
    m_positions.push_back(centre.y);
    m_colors.insert(m_colors.end(), {color.r, color.g, color.b, color.a});
    m_uvs.push_back((uv[0] + uv[6]) * 0.5f);
    m_uvs.push_back((uv[1] + uv[7]) * 0.5f);
    const int mid = base + 4;
    // The fan follows the outline 0, 1, 3, 2 and back to 0, joining each side to the centre.
    m_indices.insert(m_indices.end(), {base, base + 1, mid, base + 1, base + 3, mid, base + 3,
                                       base + 2, mid, base + 2, base, mid});
}

// Draws the quad at once as a rotated SDL copy and returns true. Every false return comes before
// the flush and any state change, so queueQuad can still queue the quad as triangles.
bool Renderer::copyTurnedQuad(SDL_Texture* texture, int blend, const Vec2 px[4], const float uv[8],
                              const Color4B& color) {
    // Only an upright rectangle on the target with whole texel edges is one turned copy.
    constexpr float kEps = 1e-3f;
    const auto same = [](float a, float b) { return std::fabs(a - b) < kEps; };
    // The first half accepts a quad whose bottom edge is level on the target, the second one whose
    // bottom edge is vertical.
    const bool upright = (same(px[0].x, px[2].x) && same(px[1].x, px[3].x) &&
                          same(px[0].y, px[1].y) && same(px[2].y, px[3].y)) ||
                         (same(px[0].x, px[1].x) && same(px[2].x, px[3].x) &&
                          same(px[0].y, px[2].y) && same(px[1].y, px[3].y));
    int texW = 0, texH = 0;
    if (!upright || SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0) return false;
    const float u0 = std::min({uv[0], uv[2], uv[4], uv[6]}) * texW;
    const float u1 = std::max({uv[0], uv[2], uv[4], uv[6]}) * texW;
    const float v0 = std::min({uv[1], uv[3], uv[5], uv[7]}) * texH;
    const float v1 = std::max({uv[1], uv[3], uv[5], uv[7]}) * texH;
    const auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
    // The source rectangle of the copy is in whole texels, so fractional edges would shift or
    // stretch the picture. An empty range has nothing to copy.
    if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1) || u1 <= u0 || v1 <= v0) {
        return false;
    }
    // Where the texture's +u and +v run on the target, from the corner that differs in each.
    const auto direction = [&](int texAxis) {
        // Corners 1 and 2 are the neighbours of corner 0, and on a rectangle each texture axis
        // changes towards one of them. The sign makes the result point to growing coordinates:
        // with v = 1 at corner 0 and v = 0 at corner 2, the step from 0 to 2 is reversed.
        for (int k : {1, 2}) {
            const float d = uv[2 * k + texAxis] - uv[texAxis];
            if (d != 0) return (px[k] - px[0]) * (d > 0 ? 1.0f : -1.0f);
        }
        return Vec2::ZERO;
    };
    const Vec2 du = direction(0), dv = direction(1);
    const float lengthU = du.length(), lengthV = dv.length();
    if (lengthU <= 0 || lengthV <= 0) return false;
    // SDL turns clockwise on the target (y down): +u lands on (cos, sin), +v on (-sin, cos).
    double angle = 0;
    Vec2 vAfterTurn(0, 1);
    // The edges are level or vertical only to within kEps, so the larger component decides the
    // direction instead of a test for zero.
    if (std::fabs(du.x) >= std::fabs(du.y)) {
        angle = du.x > 0 ? 0 : 180;
        vAfterTurn = du.x > 0 ? Vec2(0, 1) : Vec2(0, -1);
    } else {
        angle = du.y > 0 ? 90 : 270;
        vAfterTurn = du.y > 0 ? Vec2(-1, 0) : Vec2(1, 0);
    }
    // A turn alone cannot mirror, so v is checked against where the turn would take it. With du =
    // (0, 20) the angle is 90 and +v lands on (-1, 0); if dv is (10, 0) the product is -10 and the
    // picture needs the vertical flip.
    const bool flipV = vAfterTurn.x * dv.x + vAfterTurn.y * dv.y < 0;
    // The copy bypasses the queue, so earlier geometry has to reach the target first to stay
    // beneath it.
    flush();
    const Vec2 centre = (px[0] + px[3]) * 0.5f;
    const SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                       static_cast<int>(std::lround(u1 - u0)),
                       static_cast<int>(std::lround(v1 - v0))};
    // SDL turns this rectangle around its own centre, so it is given as it lies before the turn:
    // the width follows u and the height v. Lengths of 20 and 10 make a 20 by 10 rectangle that
    // covers 10 by 20 after 90 degrees.
    const SDL_FRect dst{centre.x - lengthU / 2, centre.y - lengthV / 2, lengthU, lengthV};
    SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(blend));
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(m_renderer, texture, &src, &dst, angle, nullptr,
                      flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    // Colour and alpha modulation stay with the texture after the call; putting them back to
    // neutral keeps this tint out of later copies.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

// Draws all queued triangles in one call and empties the queue. Anything that draws directly or
// changes the clip has to call it first, or queued geometry would come out in the wrong order or
// under the wrong clip.
void Renderer::flush() {
    if (m_indices.empty()) return;
    if (m_batchTexture != nullptr) {
        SDL_SetTextureBlendMode(m_batchTexture, static_cast<SDL_BlendMode>(m_batchBlend));
    } else {
        // Without a texture to carry the blend mode, SDL takes it from the renderer's draw state.
        SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(m_batchBlend));
    }
    const int vertexCount = static_cast<int>(m_positions.size() / 2);
    const int rc = SDL_RenderGeometryRaw(
        m_renderer, m_batchTexture, m_positions.data(), 2 * sizeof(float),
        reinterpret_cast<const SDL_Color*>(m_colors.data()), 4,
        m_batchTexture != nullptr ? m_uvs.data() : nullptr, 2 * sizeof(float), vertexCount,
        m_indices.data(), static_cast<int>(m_indices.size()), sizeof(int));
    // Logged once per renderer, since a failure would probably repeat each frame. The queue is
    // emptied either way.
    if (rc != 0 && !m_reportedGeometryFailure) {
        log("Renderer: SDL cannot draw triangles: %s", SDL_GetError());
        m_reportedGeometryFailure = true;
    }
    m_positions.clear();
    m_colors.clear();
    m_uvs.clear();
    m_indices.clear();
}

// texPx gives each corner's place in texture pixels, in the same order as corners. Dividing by the
// size makes it a fraction: pixel 32 of a 128-pixel width becomes 0.25.
void Renderer::drawTexturedQuad(Texture2D* texture, const Vec2 corners[4], const Vec2 texPx[4],
                                const Color4B& color, BlendMode mode) {
    if (texture == nullptr || color.a == 0) return;
    SDL_Texture* sdlTexture = textureFor(texture);
    if (sdlTexture == nullptr) return;
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    float uv[8];
    for (int i = 0; i < 4; ++i) {
        uv[2 * i] = texPx[i].x / w;
        uv[2 * i + 1] = texPx[i].y / h;
    }
    queueQuad(sdlTexture, toSdlBlend(mode), corners, uv, color);
}

void Renderer::drawTargetQuad(SDL_Texture* target, const Vec2 corners[4], const Color4B& color) {
    if (target == nullptr || color.a == 0) return;
    // v is 1 at the bottom corners and 0 at the top ones, because row 0 of the target is its top
    // row.
    static const float kUv[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    queueQuad(target, SDL_BLENDMODE_BLEND, corners, kUv, color);
}

// Takes the points three at a time; one or two left over are ignored, so 7 points give two
// triangles. No uv is queued, which fits the null texture of the batch.
void Renderer::drawTriangles(const Vec2* points, size_t count, const Color4B& color,
                             BlendMode mode) {
    if (color.a == 0 || count < 3) return;
    startBatch(nullptr, toSdlBlend(mode));
    for (size_t i = 0; i + 2 < count; i += 3) {
        const int base = static_cast<int>(m_positions.size() / 2);
        for (size_t k = 0; k < 3; ++k) {
            const Vec2 p = m_nodeToPixel.apply(points[i + k]);
            m_positions.push_back(p.x);
            m_positions.push_back(p.y);
            m_colors.insert(m_colors.end(), {color.r, color.g, color.b, color.a});
        }
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2});
    }
}

void Renderer::drawPlaceholder(const Rect& rect, const std::string& key) {
    ++m_placeholderCount;
    // The insertion succeeds only for a new key, so a missing picture is logged once however often
    // it is drawn, while the counter rises on each call.
    if (m_reportedPlaceholders.insert(key).second) {
        log("Renderer: '%s' has no picture; drawing the placeholder", key.c_str());
    }
    constexpr int kCells = 4;
    const Color4B magenta{255, 0, 255, 255};
    const Color4B black{0, 0, 0, 255};
    const float cw = rect.size.width / kCells, ch = rect.size.height / kCells;
    for (int row = 0; row < kCells; ++row) {
        for (int col = 0; col < kCells; ++col) {
            const float x = rect.origin.x + col * cw, y = rect.origin.y + row * ch;
            const Vec2 cell[6] = {{x, y},      {x + cw, y}, {x, y + ch},
                                  {x, y + ch}, {x + cw, y}, {x + cw, y + ch}};
            drawTriangles(cell, 6, (row + col) % 2 == 0 ? magenta : black, BlendMode::NORMAL);
        }
    }
    // The frame is a sixteenth of the shorter side but at least 1 unit: 160 by 80 gives 5, and 8
    // by 8 gives 1. The strips overlap at the corners, which does not show because the colour is
    // opaque.
    const float t = std::max(1.0f, std::min(rect.size.width, rect.size.height) / 16.0f);
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    const Rect edges[4] = {{x0, y0, x1 - x0, t},
                           {x0, y1 - t, x1 - x0, t},
                           {x0, y0, t, y1 - y0},
                           {x1 - t, y0, t, y1 - y0}};
    for (const Rect& e : edges) {
        const Vec2 q[6] = {{e.getMinX(), e.getMinY()}, {e.getMaxX(), e.getMinY()},
                           {e.getMinX(), e.getMaxY()}, {e.getMinX(), e.getMaxY()},
                           {e.getMaxX(), e.getMinY()}, {e.getMaxX(), e.getMaxY()}};
        drawTriangles(q, 6, magenta, BlendMode::NORMAL);
    }
}

// Takes a rectangle in the space of the current m_nodeToPixel and stores it in target pixels,
// already cut to the enclosing clip, so the top entry alone is the whole clip. Each push needs one
// popClipRect.
void Renderer::pushClipRect(const Rect& rect) {
    flush();
    Rect px = m_nodeToPixel.apply(rect);
    if (!m_clipStack.empty()) {
        const Rect& outer = m_clipStack.back();
        const float x0 = std::max(px.getMinX(), outer.getMinX());
        const float y0 = std::max(px.getMinY(), outer.getMinY());
        const float x1 = std::min(px.getMaxX(), outer.getMaxX());
        const float y1 = std::min(px.getMaxY(), outer.getMaxY());
        // Rectangles that do not meet get size 0 instead of a negative one: an outer range 0 to
        // 100 with a new one 120 to 150 gives 100 - 120, held at 0. applyClip then hides
        // everything.
        px = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clipStack.push_back(px);
    applyClip();
}

void Renderer::popClipRect() {
    // What was queued inside the clip has to be drawn before the clip is lifted.
    flush();
    if (!m_clipStack.empty()) m_clipStack.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (m_clipStack.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // Pixel centres inside the rectangle are kept: round both edges to the nearest pixel line.
    const Rect& r = m_clipStack.back();
    // Edges are rounded, not the size, so clips that share an edge also share a pixel line: 10.4
    // to 20.6 becomes 10 to 21, 11 pixels wide.
    const int x0 = static_cast<int>(std::lround(r.getMinX()));
    const int y0 = static_cast<int>(std::lround(r.getMinY()));
    const int x1 = static_cast<int>(std::lround(r.getMaxX()));
    const int y1 = static_cast<int>(std::lround(r.getMaxY()));
    if (x1 <= x0 || y1 <= y0) {
        // SDL takes an empty rectangle as "no clipping"; a one-pixel clip off the target
        // clips everything instead.
        const SDL_Rect nothing{-2, -2, 1, 1};
        SDL_RenderSetClipRect(m_renderer, &nothing);
        return;
    }
    const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

}  // namespace eng
