/*
 * Makes a rectangle filled with one colour, kept in the node's own colour, opacity and content
 * size rather than in separate fields. The size changers only set the content size, which draw
 * reads afresh, so a new size shows at the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/platform/Renderer.h"

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init, which sets the window size and would otherwise overwrite this
    // one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const Color4B& color) {
    const Size size = getContentSize();
    // Two triangles in node space that share the diagonal from bottom right to top left.
    const Vec2 quad[6] = {{0, 0},           {size.width, 0}, {0, size.height},
                          {0, size.height}, {size.width, 0}, {size.width, size.height}};
    renderer.drawTriangles(quad, 6, color, BlendMode::NORMAL);
}

}  // namespace eng
