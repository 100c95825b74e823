/*
 * Draws a horizontal bar with a progress picture and a ball, and turns touches into a whole
 * percentage. The base widget claims a touch first; its position along the bar then becomes a
 * percentage that is stored, laid out and reported to the listener. The stored percentage drives
 * both the ball and the progress picture, so loading either bar picture ends in the same layout
 * step as a new value. Which ball picture is visible follows from the base's look hooks.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"

#include <algorithm>  // std::clamp for the percentage
#include <cmath>      // std::lround for the percentage of a touch

namespace eng::ui {

Slider* Slider::create() {
    auto* slider = new Slider();
    if (!slider->init()) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    m_bar = Sprite::create();
    m_progress = Sprite::create();
    m_ball = Node::create();
    m_ballNormal = Sprite::create();
    m_ballPressed = Sprite::create();
    m_ballDisabled = Sprite::create();
    if (!m_bar || !m_progress || !m_ball || !m_ballNormal || !m_ballPressed || !m_ballDisabled) {
        return false;
    }
    // Anchored at its left edge, so cutting the width in updateProgress shortens the picture from
    // the right only.
    m_progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    m_progress->setVisible(false);
    // Negative orders stack bar, progress and ball in that order, all below children added with
    // order 0 or higher.
    addChild(m_bar, -3);
    addChild(m_progress, -2);
    addChild(m_ball, -1);
    m_ball->addChild(m_ballNormal);
    m_ball->addChild(m_ballPressed);
    m_ball->addChild(m_ballDisabled);
    m_ballPressed->setVisible(false);
    m_ballDisabled->setVisible(false);
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    loadPicture(m_bar, name, type);
    setContentSize(m_bar->getContentSize());
    layoutPictures();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    m_hasProgress = loadPicture(m_progress, name, type);
    // The full rectangle, rotation and size are read before layoutPictures crops the sprite.
    // updateProgress starts from these copies each time, so repeated crops do not add up.
    m_progressRectPx = m_progress->getTextureRect();
    m_progressRotated = m_progress->isTextureRectRotated();
    m_progressSize = m_progress->getContentSize();
    layoutPictures();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    if (!normal.empty()) loadSlidBallTextureNormal(normal, type);
    if (!pressed.empty()) loadSlidBallTexturePressed(pressed, type);
    if (!disabled.empty()) loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type) {
    loadPicture(m_ballNormal, name, type);
    refreshLook();
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type) {
    // The flag is false when the picture is missing, and the pressed look then falls back to the
    // normal ball. refreshLook applies a change at once, even in the middle of a press.
    m_hasPressedBall = loadPicture(m_ballPressed, name, type);
    refreshLook();
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type) {
    m_hasDisabledBall = loadPicture(m_ballDisabled, name, type);
    refreshLook();
}

void Slider::setPercent(int percent) {
    m_percent = std::clamp(percent, 0, 100);
    layoutPictures();
}

void Slider::addEventListener(ccSliderCallback callback) {
    m_callback = std::move(callback);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The ball node's origin is the middle of the ball, so the rectangle reaches half a size to
    // each side: a 40 by 40 ball covers -20 to 20. The normal picture's size counts in every
    // state.
    const Vec2 local = m_ball->convertToNodeSpace(worldPoint);
    const Size& ball = m_ballNormal->getContentSize();
    return Rect(-ball.width * 0.5f, -ball.height * 0.5f, ball.width, ball.height)
        .containsPoint(local);
}

Node* Slider::getVirtualRenderer() {
    return m_bar;
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    followTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    // The base reports the move to the containers first, and one of them may take the touch over
    // during that call. Hence holdsTouch is asked afterwards.
    Widget::onTouchMoved(touch, event);
    // The ball follows the finger even off the bar, until a container takes the touch over.
    if (holdsTouch()) followTouch(touch->getLocation());
}

void Slider::followTouch(const Vec2& worldPoint) {
    const float width = getContentSize().width;
    // Without a bar picture the width can be zero, and the division below needs a positive one.
    if (width <= 0.0f) return;
    const float x = convertToNodeSpace(worldPoint).x;
    // With a width of 300, x = 100 gives 33.3 and so 33; x = -30 gives -10, which is clamped to 0.
    const int percent = std::clamp(static_cast<int>(std::lround(x / width * 100.0f)), 0, 100);
    // Moves that stay within the same percent end here, so the listener hears of real changes
    // only.
    if (percent == m_percent) return;
    // Stored before the call below, so the listener already reads the new value from getPercent.
    setPercent(percent);
    // The listener may remove the slider; this reference keeps it alive until the call returns.
    RefPtr<Slider> keep(this);
    // A copy: the listener may replace itself.
    if (ccSliderCallback callback = m_callback) callback(this, EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::layoutPictures() {
    const Size& size = getContentSize();
    m_bar->setPosition(size.width * 0.5f, size.height * 0.5f);
    // A bar 200 wide at 25 percent puts the ball at x = 50.
    m_ball->setPosition(size.width * static_cast<float>(m_percent) / 100.0f, size.height * 0.5f);
    updateProgress();
}

void Slider::updateProgress() {
    const float fraction = static_cast<float>(m_percent) / 100.0f;
    m_progress->setPosition(0.0f, getContentSize().height * 0.5f);
    // Hidden while empty; a missing picture stays visible as the renderer's placeholder.
    m_progress->setVisible(m_progress->isPictureMissing() || (m_hasProgress && fraction > 0.0f));
    // Without a usable picture there is no rectangle to crop.
    if (!m_hasProgress) return;
    Rect rect = m_progressRectPx;
    // A rotated frame's left edge is the stored rectangle's top edge (see LoadingBar).
    if (m_progressRotated) {
        rect.size.height *= fraction;
    } else {
        rect.size.width *= fraction;
    }
    // Rectangle and shown size shrink by the same fraction, so the picture is cut and not
    // squeezed: at 25 percent a 200 by 20 picture shows its left 50 by 20.
    m_progress->setTextureRect(rect, m_progressRotated,
                               Size(m_progressSize.width * fraction, m_progressSize.height));
}

// Compares against each of the three pictures, so passing one of them hides the other two.
void Slider::showBall(Sprite* shown) {
    m_ballNormal->setVisible(shown == m_ballNormal);
    m_ballPressed->setVisible(shown == m_ballPressed);
    m_ballDisabled->setVisible(shown == m_ballDisabled);
}

void Slider::onPressStateChangedToNormal() {
    showBall(m_ballNormal);
}

void Slider::onPressStateChangedToPressed() {
    showBall(m_hasPressedBall ? m_ballPressed : m_ballNormal);
}

void Slider::onPressStateChangedToDisabled() {
    showBall(m_hasDisabledBall ? m_ballDisabled : m_ballNormal);
}

}  // namespace eng::ui
