#pragma once

#include "engine/ui/EditBox.h"

// The single-line text input of the player's name and of gift codes: an edit box that is its
// own delegate. Typing, Backspace and Return work as in any edit box; while it is being edited
// those keys never reach the screens' key listeners. On Return, a name box stores the text as
// the player's name (see editBoxReturn); a gift-code box leaves the text to its screen.
class MyInputBox : public eng::ui::EditBox, public eng::ui::EditBoxDelegate {
public:
    static constexpr int kToastNameTooLong = 10018;

    // size of the box, its background picture, and the most UTF-8 bytes the text may hold
    // (0: no limit), which also limits what the player can type. Font "Arial" at 26.
    static MyInputBox* create(const eng::Size& size, const std::string& background, int maxLength);

    // Cleared by the gift-code screen right after creation: the box then never touches the name.
    void setIsStoreUserName(bool store) { m_isStoreUserName = store; }
    bool isStoreUserName() const { return m_isStoreUserName; }
    int getMaxLengthBytes() const { return m_maxLength; }

    void editBoxEditingDidBegin(eng::ui::EditBox* editBox) override;
    void editBoxTextChanged(eng::ui::EditBox* editBox, const std::string& text) override;
    void editBoxEditingDidEnd(eng::ui::EditBox* editBox) override;
    // The name entry: an empty text brings the stored name back; a text longer than the
    // limit in bytes (set by a caller, not typed) brings it back with toast 10018; otherwise the
    // text becomes the player's name and the top bar ("topData" of the running scene) shows it.
    void editBoxReturn(eng::ui::EditBox* editBox) override;

private:
    MyInputBox() = default;
    bool init(const eng::Size& size, const std::string& background, int maxLength);

    int m_maxLength = 0;
    bool m_isStoreUserName = true;
};
