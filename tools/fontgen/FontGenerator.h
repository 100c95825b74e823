#pragma once

#include <cstdint>
#include <string>

// What a bitmap font is made from: a TrueType font drawn at one pixel size in one colour,
// optionally with an outline drawn around each glyph.
struct FontGenOptions {
    std::string fontPath;  // the .ttf file
    int sizePx = 32;
    uint8_t color[3] = {255, 255, 255};
    int outlinePx = 0;
    uint8_t outlineColor[3] = {0, 0, 0};
    std::string chars;   // UTF-8; each code point becomes one glyph
    std::string outFnt;  // path of the .fnt file; the page PNG is written beside it
};

// Writes a ".fnt" file in the AngelCode text form and its single PNG page from a TrueType
// font. The page is named after the .fnt file ("num4_0.fnt" -> "num4_0.png").
class FontGenerator {
public:
    // False, with a message in error, when the font cannot be opened, a glyph cannot be drawn
    // or a file cannot be written.
    static bool generate(const FontGenOptions& options, std::string& error);
};
