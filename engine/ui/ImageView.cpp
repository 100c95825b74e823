/*
 * Shows one picture through a child sprite, which is centred and fitted to the widget again
 * whenever the picture or the size changes.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace eng::ui {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view != nullptr) view->loadTexture(name, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    m_image = Sprite::create();
    if (m_image == nullptr) return false;
    m_image->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(m_image, -1);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    loadPicture(m_image, name, type);
    // Calls Widget's version by name because the override below would set m_customSize, and the
    // view would then keep the size of its first picture.
    if (!m_customSize) Widget::setContentSize(m_image->getContentSize());
    const Size& size = getContentSize();
    m_image->setPosition(size.width * 0.5f, size.height * 0.5f);
    fitToSize(m_image, size);
}

void ImageView::setContentSize(const Size& size) {
    m_customSize = true;
    Widget::setContentSize(size);
    // Until init has created the sprite, a size given here is only recorded.
    if (m_image == nullptr) return;
    m_image->setPosition(size.width * 0.5f, size.height * 0.5f);
    fitToSize(m_image, size);
}

Node* ImageView::getVirtualRenderer() {
    return m_image;
}

}  // namespace eng::ui
