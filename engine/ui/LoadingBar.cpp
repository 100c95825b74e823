#include "engine/ui/LoadingBar.h"

#include "engine/scene/Sprite.h"

#include <algorithm>  // std::clamp for the percentage

namespace eng::ui {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    LoadingBar* bar = create();
    if (bar == nullptr) return nullptr;
    bar->loadTexture(name, type);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    m_bar = Sprite::create();
    if (m_bar == nullptr) return false;
    addChild(m_bar, -1);
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    m_hasPicture = loadPicture(m_bar, name, type);
    m_fullRectPx = m_bar->getTextureRect();
    m_rotated = m_bar->isTextureRectRotated();
    m_fullSize = m_bar->getContentSize();
    setContentSize(m_fullSize);
    updateBar();
}

void LoadingBar::setPercent(float percent) {
    m_percent = std::clamp(percent, 0.0f, 100.0f);
    updateBar();
}

void LoadingBar::setDirection(Direction direction) {
    m_direction = direction;
    updateBar();
}

Node* LoadingBar::getVirtualRenderer() {
    return m_bar;
}

void LoadingBar::updateBar() {
    const float fraction = m_percent / 100.0f;
    const bool fromLeft = m_direction == Direction::LEFT;
    m_bar->setAnchorPoint(Vec2(fromLeft ? 0.0f : 1.0f, 0.5f));
    m_bar->setPosition(fromLeft ? 0.0f : m_fullSize.width, m_fullSize.height * 0.5f);
    // A missing picture stays visible: the renderer shows its placeholder.
    m_bar->setVisible(!m_hasPicture || fraction > 0.0f);
    if (!m_hasPicture) return;
    // A frame stored rotated lies turned a quarter clockwise in its texture: the picture's left
    // edge is the stored rectangle's top edge, so the cut runs along the stored height.
    Rect rect = m_fullRectPx;
    if (m_rotated) {
        const float kept = m_fullRectPx.size.height * fraction;
        if (!fromLeft) rect.origin.y += m_fullRectPx.size.height - kept;
        rect.size.height = kept;
    } else {
        const float kept = m_fullRectPx.size.width * fraction;
        if (!fromLeft) rect.origin.x += m_fullRectPx.size.width - kept;
        rect.size.width = kept;
    }
    m_bar->setTextureRect(rect, m_rotated, Size(m_fullSize.width * fraction, m_fullSize.height));
}

}  // namespace eng::ui
