#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// One glyph of a bitmap font: where it lies on its page picture (pixels, origin top left), how
// it is placed against the pen (xOffset right, yOffset down from the line top) and how far the
// pen moves after it.
struct BMFontDef {
    uint32_t charId = 0;
    Rect rectPx;
    int xOffsetPx = 0;
    int yOffsetPx = 0;
    int xAdvancePx = 0;
    int page = 0;
};

// A bitmap font read from a ".fnt" file in the text form (info, common, page, chars, char,
// kernings, kerning lines). Shared: create() keeps each parsed file in a cache.
class BMFontConfiguration : public Ref {
public:
    // The configuration of fntName (resolved through FileUtils), parsed on first use and cached
    // by full path; the pointer stays valid while cached (retain it to keep it longer).
    // nullptr with a log line when the file is missing or malformed: no common line, a page
    // count below one, a page id out of range or a page without file, a char line without
    // id/x/y/width/height/xadvance or with negative sizes, or one naming a missing page.
    static BMFontConfiguration* create(const std::string& fntName);
    // Forgets every cached configuration.
    static void clearCache();

    const std::string& getFilePath() const { return m_filePath; }
    const std::string& getFaceName() const { return m_faceName; }
    int getFontSize() const { return m_fontSize; }
    int getLineHeight() const { return m_lineHeightPx; }
    int getBase() const { return m_basePx; }
    int getScaleW() const { return m_scaleWPx; }
    int getScaleH() const { return m_scaleHPx; }
    // Full paths of the page pictures by page id, resolved in the .fnt's folder (through
    // FileUtils, so a resolver fallback applies); a page whose picture is missing keeps the
    // path it would have there.
    const std::vector<std::string>& getPageFiles() const { return m_pageFiles; }
    // The glyph for a Unicode codepoint, or nullptr when the font has none.
    const BMFontDef* getCharacter(uint32_t codepoint) const;
    size_t getCharacterCount() const { return m_chars.size(); }
    // Extra advance between first and second, 0 when no kerning pair is listed.
    int getKerningAmount(uint32_t first, uint32_t second) const;

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& text, const std::string& fntFullPath);

    std::string m_filePath;
    std::string m_faceName;
    int m_fontSize = 0;
    int m_lineHeightPx = 0;
    int m_basePx = 0;
    int m_scaleWPx = 0;
    int m_scaleHPx = 0;
    std::vector<std::string> m_pageFiles;
    std::unordered_map<uint32_t, BMFontDef> m_chars;
    std::map<std::pair<uint32_t, uint32_t>, int> m_kerning;
};

}  // namespace eng
