#pragma once

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {

class Label;

namespace ui {

// A system-font text as a widget: it wraps a Label and takes the label's size as its content
// size as soon as the text, font or size changes, so callers can measure it at once.
class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 20.0f;

    static Text* create();
    // fontName: a .ttf file, or empty (or any other name) for the system font.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const;
    // The glyph colour; the node colour (setColor) tints on top of it.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    // A box to wrap and align the text in; zero width means one line as wide as the text.
    void setTextAreaSize(const Size& size);
    Node* getVirtualRenderer() override;

protected:
    Text() = default;

private:
    void fitToLabel();

    Label* m_label = nullptr;  // child
};

}  // namespace ui
}  // namespace eng
