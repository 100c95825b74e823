/*
 * Plays a timed full-screen layer in place of an advertisement and reports the outcome through
 * GoogleAdsCallback. show builds the layer with create and init and hangs it on the running scene;
 * after that the scheduled tick and the close button drive it. Both ways out meet in finish, and
 * their callers test m_finished first, so one layer gives one answer.
 */
#include "desktop/AdsStandInLayer.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/host/C_To_Java.h"

#include <algorithm>
#include <cmath>  // std::ceil: the countdown shows whole seconds left

namespace {
// Above every screen and popup of the game.
constexpr int kZOrder = 10000;
}  // namespace

AdsStandInLayer* AdsStandInLayer::create(int kind) {
    auto* layer = new AdsStandInLayer();
    if (!layer->init(kind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AdsStandInLayer::show(int kind) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // A missing scene and a failed create both end as null here, so one test covers them.
    AdsStandInLayer* layer = scene != nullptr ? create(kind) : nullptr;
    if (layer == nullptr) return false;
    scene->addChild(layer, kZOrder, "adsStandIn");
    return true;
}

bool AdsStandInLayer::init(int kind) {
    if (!eng::Layer::init()) return false;
    m_kind = kind;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Vec2 centre(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);

    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}, visible.width, visible.height),
             -1);
    if (auto* art = eng::Sprite::createWithSpriteFrameName("ads_bg.png")) {
        art->setPosition(centre);
        eng::Size size = art->getContentSize();
        // An empty sprite would divide by zero. With a visible area of 1136x640 and art of 568x400
        // the larger of 2 and 1.6 is taken, so the art becomes 1136x800.
        if (size.width > 0 && size.height > 0) {
            // Covers the whole screen, as an advertisement does; the sides may be cut.
            art->setScale(std::max(visible.width / size.width, visible.height / size.height));
        }
        addChild(art, 0);
    }
    m_countdown = eng::Label::createWithSystemFont("", "Arial", 30);
    m_countdown->setPosition(centre.x, origin.y + visible.height * 0.12f);
    addChild(m_countdown, 1);
    refreshCountdown();

    auto* close =
        eng::ui::Button::create("ads_close.png", "", "", eng::ui::Widget::TextureResType::PLIST);
    close->setName("close");
    close->setPosition(eng::Vec2(origin.x + visible.width - 50, origin.y + visible.height - 50));
    close->addClickEventListener([this](eng::Ref*) { closeEarly(); });
    addChild(close, 2);

    auto* swallow = eng::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch; a listener swallows only the touches it has claimed.
    swallow->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    schedule([this](float dtSec) { tick(dtSec); }, "adsCountdown");
    return true;
}

void AdsStandInLayer::refreshCountdown() {
    // Rounded up, 4.2 seconds left reads as 5, and the text changes only when nothing is left.
    int left = static_cast<int>(std::ceil(m_remainingSec));
    m_countdown->setString(left > 0 ? "Your reward in " + std::to_string(left) + " s"
                                    : "Reward earned");
}

void AdsStandInLayer::tick(float dtSec) {
    if (m_finished) return;
    m_remainingSec -= dtSec;
    refreshCountdown();
    if (m_remainingSec <= 0.0f) finish(1);
}

void AdsStandInLayer::closeEarly() {
    if (!m_finished) finish(0);
}

void AdsStandInLayer::finish(int succeed) {
    // Set before anything else, so a tick or click arriving during the removal or the callback
    // finds the matter settled.
    m_finished = true;
    // Removal from the parent may drop the last reference; this one keeps m_kind readable for the
    // callback.
    eng::RefPtr<AdsStandInLayer> self(this);
    unschedule("adsCountdown");
    removeFromParent();
    GoogleAdsCallback(m_kind, succeed);
}
