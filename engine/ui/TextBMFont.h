#pragma once

#include "engine/ui/Widget.h"

namespace eng {

class Label;

namespace ui {

// A bitmap-font text (".fnt") as a widget: it wraps a Label and takes the label's size as its
// content size as soon as the text or font changes.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    // A font that cannot be read is logged; the text then stays in the font it had (the
    // system font until a bitmap font was loaded), so it is still seen.
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const;
    void setString(const std::string& text);
    const std::string& getString() const;
    Node* getVirtualRenderer() override;

protected:
    TextBMFont() = default;

private:
    void fitToLabel();

    Label* m_label = nullptr;  // child
};

}  // namespace ui
}  // namespace eng
