/*
 * Builds a modal alert and hangs it on the running scene. A call to show() finds the scene and has
 * create() make the layer, whose init() arranges backdrop, panel, texts and button around the
 * centre of the visible area. The alert then belongs to the scene until a click on its button
 * detaches it.
 */
#include "desktop/SystemAlertLayer.h"

#include "desktop/AdsStandInLayer.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace {
// Above the game's screens, under a stand-in advertisement.
constexpr int kZOrder = 9000;
}  // namespace

SystemAlertLayer* SystemAlertLayer::create(const std::string& title, const std::string& message) {
    auto* layer = new SystemAlertLayer();
    if (!layer->init(title, message)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SystemAlertLayer::show(const std::string& title, const std::string& message) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a scene no layer is built, so one null check covers both a missing scene and a
    // failed init().
    SystemAlertLayer* layer = scene != nullptr ? create(title, message) : nullptr;
    if (layer == nullptr) return false;
    scene->addChild(layer, kZOrder, "systemAlert");
    return true;
}

bool SystemAlertLayer::init(const std::string& title, const std::string& message) {
    if (!eng::Layer::init()) return false;
    m_title = title;
    m_message = message;
    // The alert shares the desktop host's sheet with the stand-in advertisement.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(AdsStandInLayer::kSheet);
    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    // The origin counts too: a visible area of 800 x 600 starting at (0, 20) has its centre at
    // (400, 320).
    eng::Vec2 centre(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);

    auto* dim = eng::LayerColor::create(eng::Color4B{0, 0, 0, 150}, visible.width, visible.height);
    dim->setPosition(origin);
    // Drawn from back to front: backdrop -1, panel 0, texts 1, button 2.
    addChild(dim, -1);
    // If the sheet lacks this frame, the alert still appears, just without its panel.
    if (auto* panel = eng::Sprite::createWithSpriteFrameName("alert_panel.png")) {
        panel->setPosition(centre);
        addChild(panel, 0);
    }
    auto* heading = eng::Label::createWithSystemFont(title, "Arial", 30);
    heading->setTextColor(eng::Color4B{30, 34, 60, 255});
    heading->setPosition(centre.x, centre.y + 95);
    addChild(heading, 1);
    auto* text = eng::Label::createWithSystemFont(message, "Arial", 24);
    text->setTextColor(eng::Color4B{50, 56, 80, 255});
    text->setPosition(centre.x, centre.y + 15);
    addChild(text, 1);

    auto* ok =
        eng::ui::Button::create("alert_ok.png", "", "", eng::ui::Widget::TextureResType::PLIST);
    ok->setName("OK");
    ok->setPosition(eng::Vec2(centre.x, centre.y - 95));
    ok->addClickEventListener([this](eng::Ref*) { removeFromParent(); });
    addChild(ok, 2);

    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from listeners further back.
    // The button, a child in front of this layer, is offered the touch first and so still works.
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}
