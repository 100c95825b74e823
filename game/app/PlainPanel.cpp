/*
 * Builds a placeholder screen straight onto the node it is given: a backdrop the size of the
 * visible area, with two centred lines of text above it.
 */
#include "game/app/PlainPanel.h"

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace PlainPanel {

// Each call adds three new children and removes none, so a second call on the same screen stacks
// another panel.
void fill(eng::Node* screen, const std::string& title, const std::string& text) {
    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    auto* backdrop =
        eng::LayerColor::create(eng::Color4B{28, 42, 90, 255}, visible.width, visible.height);
    // Positions start from the visible origin, which need not be (0, 0).
    backdrop->setPosition(origin);
    screen->addChild(backdrop, -1);
    auto* heading = eng::Label::createWithSystemFont(title, "Arial", 48);
    heading->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.62f);
    screen->addChild(heading);
    auto* line = eng::Label::createWithSystemFont(text, "Arial", 26);
    line->setTextColor(eng::Color4B{255, 226, 122, 255});
    line->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.45f);
    screen->addChild(line);
}

}  // namespace PlainPanel
