/*
 * Builds the panel shared by the side-screen popups: a coloured box, a heading, a description line
 * and a close button, centred in the visible area. A derived init() calls initStandIn once;
 * setDescription can then change the line in place.
 */
#include "game/screens/StandInPopup.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"

bool StandInPopup::initStandIn(const std::string& screenName, const std::string& description) {
    if (!CommonActionLayer::init()) return false;
    m_screenName = screenName;
    m_description = description;
    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    // The visible area need not start at zero, so its origin is added before halving the screen.
    eng::Vec2 centre(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);

    const float panelWidth = 560.0f, panelHeight = 300.0f;
    auto* panel = eng::LayerColor::create(eng::Color4B{28, 42, 90, 240}, panelWidth, panelHeight);
    // The panel is placed by its lower left corner, hence the shift by half its size, 280 and 150.
    panel->setPosition(centre.x - panelWidth * 0.5f, centre.y - panelHeight * 0.5f);
    addChild(panel);
    auto* heading = eng::Label::createWithSystemFont(screenName, "Arial", 40);
    heading->setName("title");
    heading->setPosition(centre.x, centre.y + 90.0f);
    addChild(heading);
    auto* line = eng::Label::createWithSystemFont(description, "Arial", 24);
    line->setName("description");
    line->setTextColor(eng::Color4B{255, 226, 122, 255});
    line->setPosition(centre.x, centre.y + 20.0f);
    addChild(line);
    // Kept so setDescription can reach the label; the pointer is good only while the label remains
    // a child.
    m_line = line;

    auto* close = eng::ui::Button::create();
    close->setName("close");
    close->setContentSize(eng::Size(200.0f, 64.0f));
    close->setTitleText("Close");
    close->setTitleFontSize(30.0f);
    close->setPosition(eng::Vec2(centre.x, centre.y - 90.0f));
    close->addClickEventListener([this](eng::Ref*) { removeColorLayerAndSelf(); });
    addChild(close, 1);
    eng::log("%s: opened (%s)", screenName.c_str(), description.c_str());
    return true;
}

void StandInPopup::setDescription(const std::string& description) {
    m_description = description;
    // Before initStandIn there is no label: the text is only stored, and initStandIn then
    // overwrites it.
    if (m_line != nullptr) m_line->setString(description);
}
