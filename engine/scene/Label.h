#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Drawable.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class BMFontConfiguration;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A line or block of text, in a system font (drawn with SDL2_ttf from DejaVu Sans, or from a
// .ttf file the name resolves to) or in a bitmap font (".fnt" text form with PNG pages).
// The content size follows the text at once, before anything is drawn, so callers can measure
// and scale a label right after setting its text. Anchor (0.5, 0.5).
// With dimensions, the text wraps at the width and is aligned inside the box; without, the
// box is the text's own size. Newlines break lines in both kinds.
class Label : public Node, public Drawable {
public:
    static Label* create();
    // fontName: a .ttf file found through FileUtils, else DejaVu Sans (any other name, such as
    // "Arial", means the system font). fontSize in design units.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // nullptr (logged) when the font file is missing or malformed.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   float maxLineWidth = 0.0f);
    ~Label() override;

    // Closes every open system font and forgets the ones that could not be opened, so the
    // next label opens its font file again. The engine's reset calls it.
    static void clearFontCache();

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return m_fontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return m_fontSize; }
    // Switches to the bitmap font; false (logged, label unchanged) when it cannot be read.
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return m_fntFile; }
    bool isBMFont() const { return m_bmFont != nullptr; }

    // The glyph colour, multiplied with the node colour when drawn. White by default.
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }

    // Zero width: no wrapping; zero height: as high as the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // The laid-out lines (after wrapping), for tests and for callers that count lines.
    const std::vector<std::string>& getLines() const { return m_lines; }
    float getLineHeight() const { return m_lineHeight; }

    Drawable* getDrawable() override { return this; }
    void draw(Renderer& renderer, const Color4B& color) override;

protected:
    Label();

private:
    // Greedy wrapping shared by both font kinds: a line breaks at its last space when it has
    // one, else between characters, so text without spaces (Chinese) still wraps.
    static std::vector<std::string> wrapText(
        const std::string& text, float maxWidth,
        const std::function<float(const std::string&)>& measure);
    bool initWithBMFont(const std::string& fntFile);
    // Measures and wraps the text and sets the content size; the picture is redrawn lazily.
    void relayout();
    void layoutSystemFont();
    void layoutBMFont();
    float measureBMFont(const std::string& line) const;
    void renderSystemFontTexture();
    void drawBMFont(Renderer& renderer, const Color4B& color);
    float lineOriginX(float lineWidth, float boxWidth) const;
    float textTopY(float boxHeight) const;

    std::string m_text;
    std::string m_fontName = "DejaVu Sans";
    std::string m_fontPath;  // the .ttf drawn with
    float m_fontSize = 12.0f;
    std::string m_fntFile;
    RefPtr<BMFontConfiguration> m_bmFont;
    std::vector<RefPtr<Texture2D>> m_pages;
    Color4B m_textColor;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::LEFT;
    TextVAlignment m_vAlignment = TextVAlignment::TOP;

    std::vector<std::string> m_lines;
    std::vector<float> m_lineWidths;
    float m_lineHeight = 0.0f;
    RefPtr<Texture2D> m_texture;  // the system-font picture of the current text
    bool m_textureDirty = true;
};

}  // namespace eng
