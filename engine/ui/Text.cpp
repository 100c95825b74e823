/*
 * Shows a system-font text by forwarding text, font and colour to a child label. Setters that can
 * change the label's measurements end by copying its size to the widget and centring the label
 * again.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

namespace eng::ui {

Text* Text::create() {
    auto* text = new Text();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (widget == nullptr) return nullptr;
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

bool Text::init() {
    if (!Widget::init()) return false;
    m_label = Label::createWithSystemFont("", "", kDefaultFontSize);
    if (m_label == nullptr) return false;
    // The negative order keeps the label below children added with order 0 or higher.
    addChild(m_label, -1);
    fitToLabel();
    return true;
}

void Text::setString(const std::string& text) {
    m_label->setString(text);
    fitToLabel();
}

const std::string& Text::getString() const {
    return m_label->getString();
}

void Text::setFontSize(float size) {
    m_label->setSystemFontSize(size);
    fitToLabel();
}

float Text::getFontSize() const {
    return m_label->getSystemFontSize();
}

void Text::setFontName(const std::string& fontName) {
    m_label->setSystemFontName(fontName);
    fitToLabel();
}

const std::string& Text::getFontName() const {
    return m_label->getSystemFontName();
}

void Text::setTextColor(const Color4B& color) {
    // Colour does not affect the measurements, so no refit is needed here.
    m_label->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return m_label->getTextColor();
}

void Text::setTextAreaSize(const Size& size) {
    m_label->setDimensions(size.width, size.height);
    fitToLabel();
}

Node* Text::getVirtualRenderer() {
    return m_label;
}

// Overwrites the widget's content size, so a size set from outside lasts only until the next
// refit. A label of 120 by 24 makes the widget that size and is placed at (60, 12).
void Text::fitToLabel() {
    const Size& size = m_label->getContentSize();
    setContentSize(size);
    m_label->setPosition(size.width * 0.5f, size.height * 0.5f);
}

}  // namespace eng::ui
