/*
 * Draws the requested characters from a TrueType font onto one page image and describes the page
 * in a text .fnt file. generate decodes the characters, renders each glyph, with an outline from a
 * second font handle if wanted, and gives it a place in rows from left to right. The page is
 * created only after that, as its height follows from the rows. The glyph surfaces are then copied
 * to their places, the PNG is saved, and the .fnt is written last with the same positions.
 */
#include "tools/fontgen/FontGenerator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPageWidthPx = 512;
constexpr int kSpacingPx = 2;  // empty pixels between glyphs so filtering never bleeds

// Lets each early return in generate release its surfaces without further code; FontDeleter does
// the same for fonts.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

struct Glyph {
    uint32_t codepoint = 0;
    SurfacePtr surface;  // null for glyphs without pixels (the space)
    int x = 0, y = 0, width = 0, height = 0;
    int xadvance = 0;
};

// Decodes UTF-8; malformed bytes are skipped rather than turned into glyphs.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // Also refuses a sequence cut off by the end of the text, so text[i + k] below stays in
        // range.
        if (extra < 0 || i + extra >= text.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: C3 A9 has extra = 1, so 0xC3 & 0x1F = 3, and (3
        // << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad sequence only one byte is passed, so a valid character that begins inside it
        // is still found.
        i += ok ? extra + 1 : 1;
        // Repeated characters give one glyph; the order of first appearance becomes the order on
        // the page.
        if (ok && std::find(out.begin(), out.end(), cp) == out.end()) out.push_back(cp);
    }
    return out;
}

// Takes ownership of s and frees it even when the conversion fails; the result is then null.
SurfacePtr toRgba(SDL_Surface* s) {
    if (s == nullptr) return nullptr;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(s);
    return converted;
}

// The glyph in the fill colour, laid over its outline when one is asked for.
SurfacePtr renderGlyph(TTF_Font* fill, TTF_Font* outline, uint32_t cp,
                       const FontGenOptions& options) {
    const SDL_Color fillColor{options.color[0], options.color[1], options.color[2], 255};
    SurfacePtr body = toRgba(TTF_RenderGlyph32_Blended(fill, cp, fillColor));
    if (!body || outline == nullptr) return body;
    const SDL_Color edgeColor{options.outlineColor[0], options.outlineColor[1],
                              options.outlineColor[2], 255};
    SurfacePtr edge = toRgba(TTF_RenderGlyph32_Blended(outline, cp, edgeColor));
    if (!edge) return body;
    // Blending keeps the outline visible through the transparent parts of body. The offset below
    // allows for the outline image reaching outlinePx further on each side.
    SDL_SetSurfaceBlendMode(body.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{options.outlinePx, options.outlinePx, body->w, body->h};
    SDL_BlitSurface(body.get(), nullptr, edge.get(), &at);
    return edge;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FontGenerator::generate(const FontGenOptions& options, std::string& error) {
    if (options.sizePx <= 0 || options.outlinePx < 0) {
        error = "size must be positive and outline not negative";
        return false;
    }
    const std::vector<uint32_t> codepoints = decodeUtf8(options.chars);
    if (codepoints.empty()) {
        error = "no characters to draw";
        return false;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error = std::string("TTF_Init: ") + TTF_GetError();
        return false;
    }
    FontPtr fill(TTF_OpenFont(options.fontPath.c_str(), options.sizePx));
    if (!fill) {
        error = "cannot open font " + options.fontPath + ": " + TTF_GetError();
        return false;
    }
    // The outline is a setting of the font handle, so a second handle keeps fill drawing and
    // measuring the plain glyphs.
    FontPtr outline;
    if (options.outlinePx > 0) {
        outline.reset(TTF_OpenFont(options.fontPath.c_str(), options.sizePx));
        if (!outline) {
            error = "cannot open font " + options.fontPath + ": " + TTF_GetError();
            return false;
        }
        TTF_SetFontOutline(outline.get(), options.outlinePx);
    }

    std::vector<Glyph> glyphs;
    int penX = kSpacingPx, penY = kSpacingPx, rowHeight = 0;
    for (uint32_t cp : codepoints) {
        if (TTF_GlyphIsProvided32(fill.get(), cp) == 0) {
            std::fprintf(stderr, "fontgen: font has no glyph U+%04X, skipped\n", cp);
            continue;
        }
        Glyph g;
        g.codepoint = cp;
        int minX, maxX, minY, maxY, advance;
        TTF_GlyphMetrics32(fill.get(), cp, &minX, &maxX, &minY, &maxY, &advance);
        g.xadvance = advance + options.outlinePx;
        g.surface = renderGlyph(fill.get(), outline.get(), cp, options);
        // A glyph without a surface takes no room on the page but is still listed, with zero size
        // and its advance.
        if (g.surface) {
            g.width = g.surface->w;
            g.height = g.surface->h;
            // Starts a new row below the tallest glyph of this one: at penX = 480 a width of 30
            // just fits (480 + 30 + 2 = 512), 31 does not.
            if (penX + g.width + kSpacingPx > kPageWidthPx) {
                penX = kSpacingPx;
                penY += rowHeight + kSpacingPx;
                rowHeight = 0;
            }
            g.x = penX;
            g.y = penY;
            penX += g.width + kSpacingPx;
            rowHeight = std::max(rowHeight, g.height);
        }
        glyphs.push_back(std::move(g));
    }
    const int pageHeightPx = penY + rowHeight + kSpacingPx;

    SurfacePtr page(
        SDL_CreateRGBSurfaceWithFormat(0, kPageWidthPx, pageHeightPx, 32, SDL_PIXELFORMAT_RGBA32));
    if (!page) {
        error = std::string("cannot create page: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(page.get(), nullptr, 0);
    for (const Glyph& g : glyphs) {
        if (!g.surface) continue;
        // Copies the pixels with their alpha; blending onto the empty page would darken the
        // half-transparent edges.
        SDL_SetSurfaceBlendMode(g.surface.get(), SDL_BLENDMODE_NONE);
        SDL_Rect at{g.x, g.y, g.width, g.height};
        SDL_BlitSurface(g.surface.get(), nullptr, page.get(), &at);
    }

    std::string pngPath = options.outFnt;
    const size_t dot = pngPath.find_last_of('.');
    pngPath = (dot == std::string::npos ? pngPath : pngPath.substr(0, dot)) + ".png";
    // Saved before the .fnt, so a failure here leaves no new .fnt that names a missing page.
    if (IMG_SavePNG(page.get(), pngPath.c_str()) != 0) {
        error = "cannot write " + pngPath + ": " + IMG_GetError();
        return false;
    }

    FILE* out = std::fopen(options.outFnt.c_str(), "w");
    if (out == nullptr) {
        error = "cannot write " + options.outFnt;
        return false;
    }
    // An outline adds its width above and below: font height 40 and outline 2 give 44, and the
    // baseline moves down by 2.
    const int lineHeight = TTF_FontHeight(fill.get()) + 2 * options.outlinePx;
    const int base = TTF_FontAscent(fill.get()) + options.outlinePx;
    std::fprintf(out,
                 "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
                 "smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d\n",
                 TTF_FontFaceFamilyName(fill.get()), options.sizePx, kSpacingPx, kSpacingPx,
                 options.outlinePx);
    std::fprintf(out, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                 lineHeight, base, kPageWidthPx, pageHeightPx);
    std::fprintf(out, "page id=0 file=\"%s\"\n", baseName(pngPath).c_str());
    // Counts the glyphs kept, not the characters asked for, to match the char lines below.
    std::fprintf(out, "chars count=%zu\n", glyphs.size());
    for (const Glyph& g : glyphs) {
        std::fprintf(out,
                     "char id=%u x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d "
                     "page=0 chnl=15\n",
                     g.codepoint, g.x, g.y, g.width, g.height, g.xadvance);
    }
    // Closing flushes the buffered text, so a write error at that point is reported too.
    const bool written = std::fclose(out) == 0;
    if (!written) error = "cannot finish " + options.outFnt;
    return written;
}
