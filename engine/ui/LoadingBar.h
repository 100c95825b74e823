#pragma once

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A horizontal progress bar: its picture is shown from one end up to the percentage, by
// cropping the picture's rectangle (rotated atlas frames included). Its content size is the
// whole picture's.
class LoadingBar : public Widget {
public:
    // LEFT fills from the left edge, RIGHT from the right edge.
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, TextureResType type = TextureResType::LOCAL,
                              float percent = 0.0f);
    bool init() override;

    // Shows the picture at the current percentage; a missing one is logged and shows nothing.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }
    Node* getVirtualRenderer() override;

protected:
    LoadingBar() = default;

private:
    void updateBar();

    Sprite* m_bar = nullptr;  // child
    float m_percent = 0.0f;
    Direction m_direction = Direction::LEFT;
    bool m_hasPicture = false;
    Rect m_fullRectPx;  // the whole picture's rectangle in its texture
    bool m_rotated = false;
    Size m_fullSize;
};

}  // namespace ui
}  // namespace eng
