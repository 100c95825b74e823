#pragma once

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A picture as a widget. Its content size follows the picture until a size is set, which
// stretches the picture to fill it. Touches are off by default.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Shows the picture; a missing one is logged and leaves the view empty.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // A size set here stretches the picture; loadTexture keeps it.
    void setContentSize(const Size& size) override;
    Node* getVirtualRenderer() override;

protected:
    ImageView() = default;

private:
    Sprite* m_image = nullptr;  // child
    bool m_customSize = false;
};

}  // namespace ui
}  // namespace eng
