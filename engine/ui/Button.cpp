/*
 * Draws a button from three sprites and a label that stay in the tree as children; a change of
 * state switches which sprite is visible. The onPressStateChanged hooks each pass a picture, its
 * loaded flag and a zoom to showPicture, which stores the zoom and ends in layoutPictures. Loading
 * a picture or setting a size also ends there, so position and scale of the children are worked
 * out in one place from the content size and m_zoom.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

namespace {

constexpr float kDefaultTitleFontSize = 24.0f;

}  // namespace

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
    Button* button = create();
    if (button != nullptr) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    m_normal = Sprite::create();
    m_pressed = Sprite::create();
    m_disabled = Sprite::create();
    m_title = Label::createWithSystemFont("", "", kDefaultTitleFontSize);
    if (!m_normal || !m_pressed || !m_disabled || !m_title) return false;
    // Negative orders keep the title above the pictures and both below children added at order 0.
    addChild(m_normal, -2);
    addChild(m_pressed, -2);
    addChild(m_disabled, -2);
    addChild(m_title, -1);
    m_pressed->setVisible(false);
    m_disabled->setVisible(false);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    if (!normal.empty()) loadTextureNormal(normal, type);
    if (!pressed.empty()) loadTexturePressed(pressed, type);
    if (!disabled.empty()) loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadPicture(m_normal, name, type);
    // The base method is named explicitly: the override would set m_customSize, and the button
    // would then stop following its normal picture.
    if (!m_customSize) Widget::setContentSize(m_normal->getContentSize());
    layoutPictures();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    // A false result makes showPicture fall back to the normal picture.
    m_hasPressed = loadPicture(m_pressed, name, type);
    layoutPictures();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    m_hasDisabled = loadPicture(m_disabled, name, type);
    layoutPictures();
}

void Button::setTitleText(const std::string& text) {
    m_title->setString(text);
}

const std::string& Button::getTitleText() const {
    return m_title->getString();
}

void Button::setTitleFontSize(float size) {
    m_title->setSystemFontSize(size);
}

float Button::getTitleFontSize() const {
    return m_title->getSystemFontSize();
}

void Button::setTitleFontName(const std::string& fontName) {
    m_title->setSystemFontName(fontName);
}

void Button::setTitleColor(const Color3B& color) {
    m_title->setColor(color);
}

Color3B Button::getTitleColor() const {
    return m_title->getColor();
}

void Button::setPressedActionEnabled(bool enabled) {
    m_pressedActionEnabled = enabled;
    refreshLook();
}

void Button::setContentSize(const Size& size) {
    m_customSize = true;
    Widget::setContentSize(size);
    // The size may be set before init has made the children.
    if (m_normal != nullptr) layoutPictures();
}

Node* Button::getVirtualRenderer() {
    return m_normal;
}

void Button::layoutPictures() {
    const Size& size = getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    for (Sprite* picture : {m_normal, m_pressed, m_disabled}) {
        picture->setPosition(centre);
        fitToSize(picture, size);
        // The zoom multiplies the fitted scale: a 100-unit picture fitted to 200 units has scale
        // 2, and 2.2 at zoom 1.1. The button's own content size stays unzoomed.
        picture->setScale(picture->getScaleX() * m_zoom, picture->getScaleY() * m_zoom);
    }
    m_title->setPosition(centre);
    m_title->setScale(m_zoom);
}

void Button::showPicture(Sprite* shown, bool loaded, float zoom) {
    Sprite* visible = loaded ? shown : m_normal;
    m_normal->setVisible(visible == m_normal);
    m_pressed->setVisible(visible == m_pressed);
    m_disabled->setVisible(visible == m_disabled);
    m_zoom = zoom;
    layoutPictures();
}

void Button::onPressStateChangedToNormal() {
    showPicture(m_normal, true, 1.0f);
}

void Button::onPressStateChangedToPressed() {
    // With the default zoom scale of 0.1 this gives 1.1; the zoom applies even when the normal
    // picture stands in for a missing pressed one.
    showPicture(m_pressed, m_hasPressed, m_pressedActionEnabled ? 1.0f + m_zoomScale : 1.0f);
}

void Button::onPressStateChangedToDisabled() {
    showPicture(m_disabled, m_hasDisabled, 1.0f);
}

}  // namespace eng::ui
