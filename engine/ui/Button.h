#pragma once

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {

class Label;

namespace ui {

// A pressable picture with an optional title. It shows its normal picture, the pressed one
// while a touch is held on it, and the disabled one while disabled or not bright (each falls
// back to the normal picture when not loaded). The content size follows the normal picture
// until a size is set, which stretches the pictures to fill it. Touches are on by default.
class Button : public Widget {
public:
    // Pictures and title grow by this fraction while pressed, when the press zoom is on.
    static constexpr float kDefaultZoomScale = 0.1f;

    static Button* create();
    // Empty names load nothing for that state.
    static Button* create(const std::string& normal, const std::string& pressed = {},
                          const std::string& disabled = {},
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Empty names keep what that state had; a missing picture is logged.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // The title, a system-font label centred on the button.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    Label* getTitleRenderer() const { return m_title; }

    // Zoom on press: the pictures and title grow while a touch is held on the button.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return m_pressedActionEnabled; }
    void setZoomScale(float scale) { m_zoomScale = scale; }
    float getZoomScale() const { return m_zoomScale; }

    void setContentSize(const Size& size) override;
    Node* getVirtualRenderer() override;

protected:
    Button() = default;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    void layoutPictures();
    // Shows one picture (or the normal one when shown is not loaded), at zoom.
    void showPicture(Sprite* shown, bool loaded, float zoom);

    Sprite* m_normal = nullptr;  // children
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
    Label* m_title = nullptr;
    bool m_hasPressed = false;
    bool m_hasDisabled = false;
    bool m_customSize = false;
    bool m_pressedActionEnabled = false;
    float m_zoomScale = kDefaultZoomScale;
    float m_zoom = 1.0f;  // the current press zoom
};

}  // namespace ui
}  // namespace eng
