#include "game/app/CommonActionLayer.h"

#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "game/app/SoundManger.h"

bool CommonActionLayer::m_IsScaleSize = true;

namespace {

eng::EventListenerTouchOneByOne* swallowingListener() {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    return listener;
}

}  // namespace

bool CommonActionLayer::init() {
    if (!eng::Layer::init()) return false;
    // A popup grows and shrinks about its centre, while its position still places its
    // bottom-left corner as for any layer.
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    SoundManger::getInstance()->playEffect("common_popup_small.mp3");

    m_blockingLayer = eng::Layer::create();
    addChild(m_blockingLayer, 10);
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (!eng::Director::getInstance()->isPaused()) {
        m_blockingListener = swallowingListener();
        dispatcher->addEventListenerWithSceneGraphPriority(m_blockingListener, m_blockingLayer);
        DoAction();
    }
    // Nothing under an open popup can be touched, whether it popped in or not.
    dispatcher->addEventListenerWithSceneGraphPriority(swallowingListener(), this);
    return true;
}

void CommonActionLayer::onEnter() {
    eng::Layer::onEnter();
    // The dimming layer goes on the scene the popup is really shown in, which is not always
    // the scene running when the popup was built.
    if (!m_dimmed) addDimmingLayer();
}

void CommonActionLayer::addDimmingLayer() {
    eng::Scene* scene = getScene();
    if (scene == nullptr) return;
    // The child of the scene that holds the popup: the popup itself when it was added to the
    // scene, as popups usually are.
    eng::Node* branch = this;
    while (branch->getParent() != scene) branch = branch->getParent();
    const char* name = kDimmingNames[3];
    for (int i = 0; i < 3; ++i) {
        if (scene->getChildByName(kDimmingNames[i]) == nullptr) {
            name = kDimmingNames[i];
            break;
        }
    }
    int zOrder = branch->getLocalZOrder();
    auto* dim = eng::LayerColor::create(eng::Color4B{0, 0, 0, 100});
    scene->addChild(dim, zOrder, name);
    // The dimming layer arrived after the popup at the same z-order and would cover it: the
    // popup's branch arrives anew so it is drawn, and touched, above its dimming.
    branch->setLocalZOrder(zOrder + 1);
    branch->setLocalZOrder(zOrder);
    m_dimmed = true;
}

void CommonActionLayer::DoAction() {
    setScale(0.1f);
    eng::ActionInterval* scale = nullptr;
    if (m_IsScaleSize) {
        setPositionY(getPositionY() - getContentSize().height * 0.05f);
        scale = eng::ScaleTo::create(0.5f, 0.95f);
    } else {
        scale = eng::ScaleTo::create(0.5f, 1.0f);
        m_IsScaleSize = true;
    }
    runAction(eng::Sequence::create(eng::EaseBounceOut::create(scale),
                                    eng::CallFunc::create([this] { endPopIn(); }), nullptr));
}

void CommonActionLayer::endPopIn() {
    if (m_blockingListener) {
        m_blockingListener->setSwallowTouches(false);
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(m_blockingListener);
        m_blockingListener.reset();
    }
    if (m_blockingLayer) {
        m_blockingLayer->removeFromParent();
        m_blockingLayer.reset();
    }
}

void CommonActionLayer::removeColorLayerAndSelf() {
    if (eng::Scene* scene = getScene()) {
        for (int i = 3; i >= 0; --i) {
            if (eng::Node* dim = scene->getChildByName(kDimmingNames[i])) {
                dim->removeFromParent();
                break;
            }
        }
    }
    removeFromParent();
}
