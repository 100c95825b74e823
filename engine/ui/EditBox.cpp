/*
 * Implements a text field driven by key, text and input-method events. Committed text lives in
 * m_text and the unfinished composition in m_composition; refreshLabels shows both together, so
 * code changing either calls it. s_editing points to the box being edited, if there is one, and
 * openKeyboard and closeKeyboard change it together with m_editing and the outside-tap listener.
 * Key and text events arrive through a listener held from onEnter to onExit and act only during
 * editing. Delegate callbacks may release the box, so a RefPtr keeps it alive through them.
 */
#include "engine/ui/EditBox.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

namespace {

// The listeners of an edit box are asked before every node-bound listener.
constexpr int kEditingPriority = -1;

const Color3B kPlaceholderColor{166, 166, 166};

// Length of the valid UTF-8 character starting at text[at], or 0 when the bytes there are not
// one (a stray continuation byte, a truncated or overlong sequence, a surrogate).
std::size_t utf8CharLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms and leads above 0xF4 would pass U+10FFFF, so
    // they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // For some leads the second byte has a narrower range: 0xE0 needs at least 0xA0 to rule
        // out overlong forms, 0xED at most 0x9F to rule out surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

EditBox* EditBox::s_editing = nullptr;

// Does not go through closeKeyboard, so no delegate is called with a half-destroyed box.
EditBox::~EditBox() {
    if (s_editing == this) s_editing = nullptr;
    // The fixed-priority listeners are not bound to the node, so they must go with it. Never
    // create a director while the engine may be tearing down.
    if (!Director::hasInstance()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (m_outsideTapListener) dispatcher->removeEventListener(m_outsideTapListener.get());
    if (m_keyListener) dispatcher->removeEventListener(m_keyListener.get());
}

EditBox* EditBox::create(const Size& size, const std::string& background, TextureResType type) {
    auto* box = new EditBox();
    if (!box->initWithSize(size, background, type)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSize(const Size& size, const std::string& background, TextureResType type) {
    if (!Widget::init()) return false;
    m_background = Sprite::create();
    m_textLabel = Label::createWithSystemFont("", "", kDefaultFontSize);
    m_placeholderLabel = Label::createWithSystemFont("", "", kDefaultFontSize);
    // Text longer than the box is cut at its edges.
    auto* clipper = ClippingRectNode::create(Rect(0.0f, 0.0f, size.width, size.height));
    if (!m_background || !m_textLabel || !m_placeholderLabel || !clipper) return false;
    if (!background.empty()) loadPicture(m_background, background, type);
    // Anchored at the middle of the left edge, the labels start at the padding and are centred
    // vertically: a box 40 high puts them at y = 20.
    m_textLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    m_placeholderLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    m_placeholderLabel->setColor(kPlaceholderColor);
    addChild(m_background, -2);
    addChild(clipper, -1);
    clipper->addChild(m_textLabel);
    clipper->addChild(m_placeholderLabel);
    setContentSize(size);
    m_background->setPosition(size.width * 0.5f, size.height * 0.5f);
    fitToSize(m_background, size);
    m_textLabel->setPosition(kPaddingUnits, size.height * 0.5f);
    m_placeholderLabel->setPosition(kPaddingUnits, size.height * 0.5f);
    setTouchEnabled(true);
    refreshLabels();
    return true;
}

void EditBox::setText(const std::string& text) {
    m_text = text;
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    refreshLabels();
}

// The limit counts bytes, not characters, and 0 stands for none; insertText applies it, while
// setText stores its text as given.
void EditBox::setMaxLength(int maxLengthBytes) {
    m_maxLengthBytes = maxLengthBytes > 0 ? maxLengthBytes : 0;
}

void EditBox::setFont(const std::string& fontName, float size) {
    setFontName(fontName);
    setFontSize(size);
}

void EditBox::setFontName(const std::string& fontName) {
    m_textLabel->setSystemFontName(fontName);
    m_placeholderLabel->setSystemFontName(fontName);
}

void EditBox::setFontSize(float size) {
    m_textLabel->setSystemFontSize(size);
    m_placeholderLabel->setSystemFontSize(size);
}

void EditBox::setFontColor(const Color3B& color) {
    m_textLabel->setColor(color);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderLabel->setColor(color);
}

// The composition is shown after the committed text without becoming part of m_text. The
// placeholder appears only while both are empty.
void EditBox::refreshLabels() {
    m_textLabel->setString(m_text + m_composition);
    m_placeholderLabel->setString(m_placeholder);
    const bool empty = m_text.empty() && m_composition.empty();
    m_textLabel->setVisible(!empty);
    m_placeholderLabel->setVisible(empty);
}

void EditBox::setComposition(const std::string& utf8) {
    if (utf8 == m_composition) return;
    m_composition = utf8;
    refreshLabels();
}

void EditBox::openKeyboard() {
    if (m_editing) return;
    // Closing the other box calls its delegate, which might drop the last reference to this one.
    RefPtr<EditBox> keep(this);
    if (s_editing != nullptr) s_editing->closeKeyboard();
    s_editing = this;
    m_editing = true;
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        m_outsideTapListener = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so the tap that ends editing can still reach
        // whatever was tapped. A tap on the box itself keeps editing open.
        m_outsideTapListener->onTouchBegan = [this](Touch* touch, Event*) {
            if (!hitTest(touch->getLocation())) closeKeyboard();
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(m_outsideTapListener.get(), kEditingPriority);
    }
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!m_editing) return;
    // Cleared before the delegate runs, so a closeKeyboard call made from the callback returns at
    // once.
    m_editing = false;
    setComposition({});
    if (s_editing == this) s_editing = nullptr;
    if (m_outsideTapListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher()) {
            dispatcher->removeEventListener(m_outsideTapListener.get());
        }
        m_outsideTapListener.reset();
    }
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const std::string& utf8) {
    const bool limited = m_maxLengthBytes > 0;
    const auto maxBytes = static_cast<std::size_t>(m_maxLengthBytes);
    // Bytes still free: with a limit of 5 and "abc" stored, room is 2, so a two-byte é fits and a
    // three-byte € does not. The unlimited case gives 0 too, which is why limited is tested
    // alongside it.
    const std::size_t room = limited && m_text.size() < maxBytes ? maxBytes - m_text.size() : 0;
    if (limited && room == 0) return;
    std::string added;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8CharLength(utf8, at);
        if (length == 0) {
            // Skips a single byte, so a valid character right after a broken one is still found.
            ++at;
            continue;
        }
        const bool control =
            length == 1 && (static_cast<unsigned char>(utf8[at]) < 0x20 || utf8[at] == 0x7F);
        if (!control) {
            // Stops at the first character that does not fit, so a shorter one further on cannot
            // slip in ahead of it.
            if (limited && added.size() + length > room) break;
            added.append(utf8, at, length);
        }
        at += length;
    }
    if (added.empty()) return;
    m_text += added;
    refreshLabels();
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

void EditBox::deleteBackward() {
    if (m_text.empty()) return;
    // Steps back over continuation bytes to the lead byte. For "a€", bytes 61 E2 82 AC, cut goes
    // from 3 to 1 and "a" remains.
    std::size_t cut = m_text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80) --cut;
    m_text.erase(cut);
    refreshLabels();
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

// The delegate hears of the end of editing first and of the return second; keep spans both calls.
void EditBox::sendReturn() {
    RefPtr<EditBox> keep(this);
    closeKeyboard();
    if (m_delegate) m_delegate->editBoxReturn(this);
}

void EditBox::onEnter() {
    Widget::onEnter();
    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher == nullptr || m_keyListener) return;
    // Held for the whole stay in the scene and not just while editing, because onKeyReleased must
    // still see the release of the key that ended it.
    m_keyListener = EventListenerKeyboard::create();
    m_keyListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    m_keyListener->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    m_keyListener->onTextInput = [this](const std::string& utf8) {
        if (!m_editing) return;
        // Typed text ends a composition: it is what the input method composed.
        setComposition({});
        insertText(utf8);
    };
    m_keyListener->onTextComposition = [this](const std::string& utf8) {
        if (m_editing) setComposition(utf8);
    };
    dispatcher->addEventListenerWithFixedPriority(m_keyListener.get(), kEditingPriority);
}

void EditBox::onExit() {
    closeKeyboard();
    if (m_keyListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher()) {
            dispatcher->removeEventListener(m_keyListener.get());
        }
        m_keyListener.reset();
    }
    // With the listener gone these releases will not be seen; a leftover entry would swallow an
    // unrelated release after the box enters again.
    m_swallowedKeys.clear();
    Widget::onExit();
}

void EditBox::onKeyPressed(KeyCode key, Event* event) {
    if (!m_editing) return;
    event->stopPropagation();
    m_swallowedKeys.insert(key);
    // During a composition backspace and return belong to the input method; they are swallowed but
    // change nothing here.
    if (!m_composition.empty()) return;
    if (key == KeyCode::KEY_BACKSPACE) deleteBackward();
    if (key == KeyCode::KEY_ENTER) sendReturn();
}

void EditBox::onKeyReleased(KeyCode key, Event* event) {
    // The release of a key pressed while editing is kept from the screens even when that key
    // (return) ended the editing.
    if (m_swallowedKeys.erase(key) > 0 || m_editing) event->stopPropagation();
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Asked before the base handler, which may end the hold. Editing opens only when the touch is
    // also released over the box, so dragging away cancels.
    const bool held = holdsTouch();
    Widget::onTouchEnded(touch, event);
    if (held && isEnabled() && hitTest(touch->getLocation())) openKeyboard();
}

}  // namespace eng::ui
