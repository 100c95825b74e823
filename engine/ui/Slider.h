#pragma once

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A horizontal slider: a bar picture, a progress picture shown from the left up to the
// percentage, and a ball the player drags. A touch on the bar or the ball moves the ball to the
// touch; dragging follows it. Its content size is the bar picture's.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name,
                                TextureResType type = TextureResType::LOCAL);
    // Empty names keep the picture the ball had for that state.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = {},
                              const std::string& disabled = {},
                              TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name,
                                   TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name,
                                    TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name,
                                     TextureResType type = TextureResType::LOCAL);

    // Clamped to 0..100; moves the ball without calling the listener.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    // Called when the player changes the percentage. One listener; a new one replaces it.
    void addEventListener(ccSliderCallback callback);

    // The bar, and the ball's area (the ball stands out of thin bars).
    bool hitTest(const Vec2& worldPoint) const override;
    Node* getVirtualRenderer() override;
    Sprite* getSlidBallRenderer() const { return m_ballNormal; }

protected:
    Slider() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    void layoutPictures();
    void updateProgress();
    void showBall(Sprite* shown);
    // Sets the percentage from a touch and tells the listener when it changed.
    void followTouch(const Vec2& worldPoint);

    Sprite* m_bar = nullptr;  // children
    Sprite* m_progress = nullptr;
    Node* m_ball = nullptr;  // holds the three ball pictures
    Sprite* m_ballNormal = nullptr;
    Sprite* m_ballPressed = nullptr;
    Sprite* m_ballDisabled = nullptr;
    bool m_hasProgress = false;
    bool m_hasPressedBall = false;
    bool m_hasDisabledBall = false;
    Rect m_progressRectPx;
    bool m_progressRotated = false;
    Size m_progressSize;
    int m_percent = 0;
    ccSliderCallback m_callback;
};

}  // namespace ui
}  // namespace eng
