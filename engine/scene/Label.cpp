/*
 * Breaks a string into lines and shows them, for system fonts, as one picture drawn on a quad.
 * Changes to text, font or box measure the lines again, set the content size and mark the picture
 * as outdated, while alignment changes only mark it. The picture is rebuilt at the next draw, so
 * several changes in between cost one rendering. Open fonts are shared by all labels through one
 * cache. With a bitmap font set, layout and drawing take their own path.
 */
#include "engine/scene/Label.h"

#include "engine/assets/BMFontConfiguration.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Log.h"
#include "engine/platform/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace eng {

namespace {

// Limit for each side of a label's picture; text beyond it is cut off, not scaled down.
constexpr int kMaxTexturePx = 4096;

// Open fonts by file and pixel size: labels are many, fonts few. Closed by
// Label::clearFontCache and when the process ends. A label asks for its font each time it
// measures or draws and never keeps one.
struct FontCache {
    // A null value marks a font that could not be opened.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    void closeAll() {
        for (auto& [key, font] : fonts) {
            if (font != nullptr) TTF_CloseFont(font);
        }
        fonts.clear();
    }
    ~FontCache() {
        // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        closeAll();
        if (TTF_WasInit() != 0) TTF_Quit();
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// The cache owns the font returned, so callers must not close it or hold it across
// Label::clearFontCache. Returns null on failure.
TTF_Font* openFont(const std::string& path, int sizePx) {
    auto& fonts = fontCache().fonts;
    const auto key = std::make_pair(path, sizePx);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // SDL_ttf is started when the first font is needed. A failed start is not remembered, so the
    // next call tries again.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log("Label: TTF_Init failed: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), sizePx);
    if (font == nullptr) log("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
    fonts.emplace(key, font);  // a failure is remembered too, so it is logged once
    return font;
}

// Only names with one of these endings are looked up as files; other names, and files that are not
// found, get the default font.
std::string systemFontPath(const std::string& fontName) {
    const bool isFile =
        fontName.size() > 4 &&
        (fontName.ends_with(".ttf") || fontName.ends_with(".TTF") || fontName.ends_with(".otf"));
    if (isFile) {
        const std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!full.empty()) return full;
    }
    return std::string(GEMWALL_FONT_DIR) + "/DejaVuSans.ttf";
}

// Byte length of the UTF-8 sequence that starts with c (1 for a stray continuation byte).
size_t utf8Length(unsigned char c) {
    // The lead byte tells the length: 0xC3 starts a two-byte sequence and 0xE2 a three-byte one.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Empty paragraphs are kept: "a\n\nb" gives "a", "" and "b", and empty text gives one empty
// string.
std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Label::~Label() = default;

// Labels hold only a path and size, so the next measuring or rendering opens the font again.
// Failed fonts are forgotten too and get another try.
void Label::clearFontCache() {
    fontCache().closeAll();
}

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->m_fontPath = systemFontPath(label->m_fontName);
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions,
                                   TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (label == nullptr) return nullptr;
    // The fields are set directly, not through the setters, so the text is laid out once after all
    // of them are in place.
    label->m_fontName = fontName;
    label->m_fontPath = systemFontPath(fontName);
    label->m_fontSize = fontSize > 0 ? fontSize : 12.0f;
    label->m_dimensions = dimensions;
    label->m_hAlignment = hAlignment;
    label->m_vAlignment = vAlignment;
    label->m_text = text;
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

// Fills each line character by character and breaks at its last space, or inside a word that has
// none. With one unit per character and a width of 5, "ab cdef" overflows at "e" and gives "ab"
// and "cdef", while "abcdefg" gives "abcde" and "fg". A width of 0 or less turns wrapping off.
std::vector<std::string> Label::wrapText(const std::string& text, float maxWidth,
                                         const std::function<float(const std::string&)>& measure) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitParagraphs(text)) {
        if (maxWidth <= 0 || measure(paragraph) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }
        // The paragraph's leading spaces are its first line's indent: kept, and never a
        // place to break. Lines after a break start at their first word.
        size_t indent = 0;
        while (indent < paragraph.size() && paragraph[indent] == ' ') ++indent;
        std::string current = paragraph.substr(0, indent);
        size_t lineIndent = indent;
        for (size_t i = indent; i < paragraph.size();) {
            // Keeps the step inside the paragraph when its last sequence is cut short.
            const size_t n = std::min(utf8Length(paragraph[i]), paragraph.size() - i);
            const std::string ch = paragraph.substr(i, n);
            i += n;
            // Further spaces after a break are dropped, so a wrapped line starts with its word.
            if (current.empty() && ch == " ") continue;
            // A line takes its first character after the indent even if that is too wide;
            // otherwise a very narrow box would produce empty lines.
            if (current.size() <= lineIndent || measure(current + ch) <= maxWidth) {
                current += ch;
                continue;
            }
            const size_t space = current.find_last_of(' ');
            // When the overflowing character is itself a space, the line ends exactly at a word
            // and is kept whole. The other conditions rule out breaking within the indent.
            if (ch != " " && space != std::string::npos && space > 0 && space >= lineIndent) {
                lines.push_back(current.substr(0, space));
                current = current.substr(space + 1) + ch;
            } else {
                lines.push_back(current);
                current = ch == " " ? std::string() : ch;
            }
            lineIndent = 0;
        }
        lines.push_back(current);
    }
    return lines;
}

void Label::setString(const std::string& text) {
    // The same text again would only throw away a picture that is still good.
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setSystemFontName(const std::string& fontName) {
    m_fontName = fontName;
    m_fontPath = systemFontPath(fontName);
    relayout();
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize <= 0) return;
    m_fontSize = fontSize;
    relayout();
}

void Label::setDimensions(float width, float height) {
    m_dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Alignment moves lines inside the box but changes no widths or breaks, so no new layout is
    // needed.
    m_textureDirty = true;
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, m_vAlignment);
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    setAlignment(m_hAlignment, vAlignment);
}

// The layout step fills the lines, their widths and the line height, from which the size follows.
// A dimension of 0 means fit to the text: dimensions of 200 by 0 with three lines of 20 give 200
// by 60. Empty text still has one empty line, so its height is set to 0 separately.
void Label::relayout() {
    if (m_bmFont) {
        layoutBMFont();
    } else {
        layoutSystemFont();
    }
    float width = 0;
    for (float w : m_lineWidths) width = std::max(width, w);
    const bool empty = m_text.empty();
    const float height = empty ? 0.0f : m_lineHeight * static_cast<float>(m_lines.size());
    setContentSize(Size(m_dimensions.width > 0 ? m_dimensions.width : width,
                        m_dimensions.height > 0 ? m_dimensions.height : height));
    m_textureDirty = true;
}

void Label::layoutSystemFont() {
    m_lines.clear();
    m_lineWidths.clear();
    // Rounded to whole pixels and at least 1. renderSystemFontTexture has to use the same formula,
    // or it would draw with another font size than was measured.
    TTF_Font* font = openFont(m_fontPath, std::max(1, static_cast<int>(std::lround(m_fontSize))));
    if (font == nullptr) {
        m_lineHeight = m_fontSize;
        return;
    }
    m_lineHeight = static_cast<float>(TTF_FontLineSkip(font));
    const auto measure = [font](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
        return static_cast<float>(w);
    };
    m_lines = wrapText(m_text, m_dimensions.width, measure);
    for (const std::string& line : m_lines) m_lineWidths.push_back(measure(line));
}

// A line of 60 in a box of 100 starts at 20 when centred and at 40 when right aligned. A line
// wider than the box gets a negative start.
float Label::lineOriginX(float lineWidth, float boxWidth) const {
    switch (m_hAlignment) {
        case TextHAlignment::CENTER:
            return (boxWidth - lineWidth) * 0.5f;
        case TextHAlignment::RIGHT:
            return boxWidth - lineWidth;
        case TextHAlignment::LEFT:
            break;
    }
    return 0.0f;
}

// Measured upward from the bottom of the box: a block of 40 in a box of 100 has its top at 100, 70
// or 40 for top, centre and bottom.
float Label::textTopY(float boxHeight) const {
    const float block = m_lineHeight * static_cast<float>(m_lines.size());
    switch (m_vAlignment) {
        case TextVAlignment::CENTER:
            return (boxHeight + block) * 0.5f;
        case TextVAlignment::BOTTOM:
            return block;
        case TextVAlignment::TOP:
            break;
    }
    return boxHeight;
}

void Label::renderSystemFontTexture() {
    // Cleared before anything can fail, so a label that cannot be rendered is not tried again on
    // each draw but only after its next change.
    m_textureDirty = false;
    m_texture = nullptr;
    const Size box = getContentSize();
    const int w = std::min(kMaxTexturePx, static_cast<int>(std::ceil(box.width)));
    const int h = std::min(kMaxTexturePx, static_cast<int>(std::ceil(box.height)));
    TTF_Font* font = openFont(m_fontPath, std::max(1, static_cast<int>(std::lround(m_fontSize))));
    if (font == nullptr || w <= 0 || h <= 0) return;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas == nullptr) return;
    SDL_FillRect(canvas, nullptr, 0);
    // Rows of the picture grow downward from the top of the box.
    float rowTop = box.height - textTopY(box.height);
    // The row advances in the loop header, so skipped lines still take up their height.
    for (size_t i = 0; i < m_lines.size(); ++i, rowTop += m_lineHeight) {
        if (m_lines[i].empty()) continue;
        SDL_Surface* glyphs =
            TTF_RenderUTF8_Blended(font, m_lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (glyphs == nullptr) continue;
        // Copies colour and alpha as they are. Blending onto the transparent canvas would darken
        // the soft edges, and their alpha would then be applied a second time on screen.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect at{static_cast<int>(std::lround(lineOriginX(m_lineWidths[i], box.width))),
                    static_cast<int>(std::lround(rowTop)), glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, canvas, &at);
        SDL_FreeSurface(glyphs);
    }
    const auto* bytes = static_cast<const uint8_t*>(canvas->pixels);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // Surface rows may be padded to a longer pitch, so they are copied one by one into the tightly
    // packed buffer.
    for (int y = 0; y < h; ++y) {
        std::copy_n(bytes + static_cast<size_t>(y) * canvas->pitch, static_cast<size_t>(w) * 4,
                    rgba.begin() + static_cast<ptrdiff_t>(y) * w * 4);
    }
    SDL_FreeSurface(canvas);
    m_texture = Texture2D::create(w, h, std::move(rgba));
}

void Label::draw(Renderer& renderer, const Color4B& color) {
    const Color4B tinted{static_cast<uint8_t>(color.r * m_textColor.r / 255),
                         static_cast<uint8_t>(color.g * m_textColor.g / 255),
                         static_cast<uint8_t>(color.b * m_textColor.b / 255),
                         static_cast<uint8_t>(color.a * m_textColor.a / 255)};
    if (m_bmFont) {
        drawBMFont(renderer, tinted);
        return;
    }
    if (m_textureDirty) renderSystemFontTexture();
    if (!m_texture) return;
    const float w = static_cast<float>(m_texture->getPixelsWide());
    const float h = static_cast<float>(m_texture->getPixelsHigh());
    // The picture hangs from the top of the box. Its size was rounded up, so a box 20.4 high has a
    // 21-pixel picture that reaches 0.6 below the bottom.
    const float top = getContentSize().height;
    const Vec2 corners[4] = {{0, top - h}, {w, top - h}, {0, top}, {w, top}};
    // Texture rows count downward, so the bottom corners take row h and the top corners row 0.
    const Vec2 texPx[4] = {{0, h}, {w, h}, {0, 0}, {w, 0}};
    renderer.drawTexturedQuad(m_texture.get(), corners, texPx, tinted, BlendMode::NORMAL);
}

}  // namespace eng
