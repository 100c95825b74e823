// The bitmap-font side of Label: glyphs of a ".fnt" font laid out on its page pictures.
#include "engine/scene/Label.h"

#include "engine/assets/BMFontConfiguration.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/platform/Renderer.h"

namespace eng {

namespace {

// The code point starting at text[i]; i moves past it. A malformed byte reads as itself.
uint32_t nextCodepoint(const std::string& text, size_t& i) {
    // Decodes UTF-8: the lead byte tells how many continuation bytes follow, and 0x3F >> extra
    // masks out its length bits. For the bytes C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) |
    // 29 gives E9. A stray continuation byte, or a sequence cut short by the end of the text,
    // comes back as one byte, so i moves on at every call and the callers' loops end.
    const auto c = static_cast<unsigned char>(text[i++]);
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra > text.size()) return c;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

}  // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment hAlignment, float maxLineWidth) {
    Label* label = create();
    if (label == nullptr || !label->initWithBMFont(fntFile)) return nullptr;
    // The fields are written directly so that one relayout, with the wrap width and text already
    // in place, does all the measuring.
    label->m_hAlignment = hAlignment;
    label->m_dimensions = Size(maxLineWidth, 0);
    label->m_text = text;
    label->relayout();
    return label;
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    if (!initWithBMFont(fntFile)) return false;
    relayout();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile) {
    BMFontConfiguration* config = BMFontConfiguration::create(fntFile);
    if (config == nullptr) {
        log("Label: bitmap font '%s' cannot be used", fntFile.c_str());
        return false;
    }
    std::vector<RefPtr<Texture2D>> pages;
    for (const std::string& page : config->getPageFiles()) {
        // A missing page leaves its glyphs undrawn; the text still measures right.
        pages.emplace_back(TextureCache::getInstance()->addImage(page));
    }
    // The members change only from here on, so a font that fails to load leaves the label as it
    // was. A page without a picture still takes its slot, which keeps m_pages indexed by a glyph's
    // page number.
    m_bmFont = config;
    m_pages = std::move(pages);
    m_fntFile = fntFile;
    return true;
}

// Adds up advances and the kerning between neighbours: advances 10 and 12 with kerning -1 give 21.
// A character the font lacks adds nothing and leaves previous as it was, so kerning then applies
// between the glyphs on either side of it. drawBMFont moves its pen by the same rules; change both
// together, or alignment will no longer match the drawn text.
float Label::measureBMFont(const std::string& line) const {
    float width = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = nextCodepoint(line, i);
        const BMFontDef* def = m_bmFont->getCharacter(cp);
        if (def == nullptr) continue;
        if (previous != 0) width += static_cast<float>(m_bmFont->getKerningAmount(previous, cp));
        width += static_cast<float>(def->xAdvancePx);
        previous = cp;
    }
    return width;
}

void Label::layoutBMFont() {
    m_lineHeight = static_cast<float>(m_bmFont->getLineHeight());
    m_lines = wrapText(m_text, m_dimensions.width,
                       [this](const std::string& s) { return measureBMFont(s); });
    m_lineWidths.clear();
    // One width for each line, in the order of m_lines, because drawBMFont reads both with the
    // same index.
    for (const std::string& line : m_lines) m_lineWidths.push_back(measureBMFont(line));
}

void Label::drawBMFont(Renderer& renderer, const Color4B& color) {
    const Size box = getContentSize();
    float lineTop = textTopY(box.height);
    for (size_t n = 0; n < m_lines.size(); ++n, lineTop -= m_lineHeight) {
        const std::string& line = m_lines[n];
        float penX = lineOriginX(m_lineWidths[n], box.width);
        uint32_t previous = 0;
        for (size_t i = 0; i < line.size();) {
            const uint32_t cp = nextCodepoint(line, i);
            const BMFontDef* def = m_bmFont->getCharacter(cp);
            if (def == nullptr) continue;
            if (previous != 0) penX += static_cast<float>(m_bmFont->getKerningAmount(previous, cp));
            previous = cp;
            const size_t page = static_cast<size_t>(def->page);
            Texture2D* texture = page < m_pages.size() ? m_pages[page].get() : nullptr;
            // A glyph without a picture or with an empty rectangle draws nothing, but the pen
            // still advances below, so a blank keeps its width.
            if (texture != nullptr && def->rectPx.size.width > 0 && def->rectPx.size.height > 0) {
                const float x0 = penX + static_cast<float>(def->xOffsetPx);
                // The offset counts down from the line's top while y grows upwards: lineTop 40,
                // offset 5 and height 20 give y1 = 35 and y0 = 15. The upper corners therefore
                // take the rectangle's getMinY.
                const float y1 = lineTop - static_cast<float>(def->yOffsetPx);
                const float x1 = x0 + def->rectPx.size.width;
                const float y0 = y1 - def->rectPx.size.height;
                const Rect& r = def->rectPx;
                const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
                const Vec2 texPx[4] = {{r.getMinX(), r.getMaxY()},
                                       {r.getMaxX(), r.getMaxY()},
                                       {r.getMinX(), r.getMinY()},
                                       {r.getMaxX(), r.getMinY()}};
                renderer.drawTexturedQuad(texture, corners, texPx, color, BlendMode::NORMAL);
            }
            penX += static_cast<float>(def->xAdvancePx);
        }
    }
}

}  // namespace eng
