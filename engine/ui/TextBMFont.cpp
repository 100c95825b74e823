/*
 * Shows a bitmap-font text through a child label that stores both the string and the font path.
 * Either change is followed at once by a refit, which gives the widget the label's size.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/scene/Label.h"

namespace eng::ui {

TextBMFont* TextBMFont::create() {
    auto* text = new TextBMFont();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    if (widget == nullptr) return nullptr;
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    // The label starts without a bitmap font; setFntFile supplies one later.
    m_label = Label::create();
    if (m_label == nullptr) return false;
    addChild(m_label, -1);
    fitToLabel();
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    m_label->setBMFontFilePath(fntFile);
    fitToLabel();
}

const std::string& TextBMFont::getFntFile() const {
    return m_label->getBMFontFilePath();
}

void TextBMFont::setString(const std::string& text) {
    m_label->setString(text);
    fitToLabel();
}

const std::string& TextBMFont::getString() const {
    return m_label->getString();
}

Node* TextBMFont::getVirtualRenderer() {
    return m_label;
}

// Must follow each change of text or font, or layout and hit tests would use the old size. The
// label sits at half the size on each axis: 80 by 30 gives (40, 15).
void TextBMFont::fitToLabel() {
    const Size& size = m_label->getContentSize();
    setContentSize(size);
    m_label->setPosition(size.width * 0.5f, size.height * 0.5f);
}

}  // namespace eng::ui
