#pragma once

#include "engine/base/Color.h"
#include "engine/core/EventListenerKeyboard.h"  // held by RefPtr, which needs the type
#include "engine/ui/Widget.h"

#include <set>

namespace eng {

class Label;

namespace ui {

class EditBox;

// Told what happens in an edit box. Every call comes on the main thread.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    // The player confirmed the text (the return key).
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A one-line text field. A tap on it begins editing; while editing, text typed on the keyboard
// (UTF-8, from the key listener's text input) is appended, backspace removes the last
// character, return ends editing and confirms, and a tap elsewhere ends editing. While editing
// the box takes every key before the screens' own key listeners, so typing never triggers
// them. The maximum length counts bytes and never splits a UTF-8 character.
class EditBox : public Widget {
public:
    static constexpr float kDefaultFontSize = 20.0f;
    // Space between the box's left edge and the text.
    static constexpr float kPaddingUnits = 6.0f;

    // background: a picture stretched over the box, or empty for none.
    static EditBox* create(const Size& size, const std::string& background = {},
                           TextureResType type = TextureResType::LOCAL);
    bool initWithSize(const Size& size, const std::string& background, TextureResType type);

    // Shows text as given, whatever the maximum length (which limits what the player types).
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    // Bytes the player may type; 0 (the default) for no limit.
    void setMaxLength(int maxLengthBytes);
    int getMaxLength() const { return m_maxLengthBytes; }
    // fontName: a .ttf file, or any other name (such as "Arial") for the system font.
    void setFont(const std::string& fontName, float size);
    void setFontName(const std::string& fontName);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    // Borrowed: the delegate must outlive the box or be replaced with null first.
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }

    ~EditBox() override;

    // Begins editing (editBoxEditingDidBegin), as a tap on the box does. One box edits at a
    // time: a box that was editing ends first.
    void openKeyboard();
    // Ends editing (editBoxEditingDidEnd), as a tap elsewhere does.
    void closeKeyboard();
    bool isEditing() const { return m_editing; }
    // Appends typed text as far as the maximum length allows, whole characters only; bytes
    // that are not valid UTF-8 and control characters are dropped. editBoxTextChanged when
    // anything was added.
    void insertText(const std::string& utf8);
    // Removes the last character (editBoxTextChanged), as backspace does.
    void deleteBackward();
    // Shows what an input method is composing after the text, without adding it; empty ends
    // it. While a composition is shown, Backspace and Return belong to the input method.
    void setComposition(const std::string& utf8);
    const std::string& getComposition() const { return m_composition; }
    // What the return key does: ends editing, then editBoxReturn.
    void sendReturn();

    void onEnter() override;
    void onExit() override;

protected:
    EditBox() = default;

    void onTouchEnded(Touch* touch, Event* event) override;

private:
    void refreshLabels();
    void onKeyPressed(KeyCode key, Event* event);
    void onKeyReleased(KeyCode key, Event* event);

    Sprite* m_background = nullptr;  // children
    Label* m_textLabel = nullptr;
    Label* m_placeholderLabel = nullptr;
    std::string m_text;
    std::string m_placeholder;
    std::string m_composition;
    int m_maxLengthBytes = 0;
    EditBoxDelegate* m_delegate = nullptr;
    bool m_editing = false;
    RefPtr<EventListenerKeyboard> m_keyListener;
    RefPtr<EventListenerTouchOneByOne> m_outsideTapListener;
    // The box being edited, if any; typed text belongs to it alone.
    static EditBox* s_editing;
    // Keys pressed while editing, whose releases are kept from the screens too.
    std::set<KeyCode> m_swallowedKeys;
};

}  // namespace ui
}  // namespace eng
