#include "game/player/TopDataLayer.h"

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/player/UserDataManager.h"

TopDataLayer* TopDataLayer::create() {
    auto* layer = new TopDataLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TopDataLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    auto* strip = eng::LayerColor::create(eng::Color4B{20, 14, 40, 200}, visible.width, 56);
    strip->setPosition(origin.x, origin.y + visible.height - 56);
    addChild(strip);
    m_label = eng::Label::createWithSystemFont("", "Arial", 26);
    m_label->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height - 28);
    addChild(m_label);
    refresh();
    return true;
}

void TopDataLayer::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { refresh(); }, "topDataRefreshGoldAndDiamond");
}

void TopDataLayer::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Layer::onExit();
}

void TopDataLayer::refresh() {
    m_label->setString("Lv " + std::to_string(UserDataManager::getUserLevel()) + "    Gold " +
                       std::to_string(UserDataManager::getUserGold()) + "    Diamonds " +
                       std::to_string(UserDataManager::getUserDiamond()) + "    Energy " +
                       std::to_string(UserDataManager::getUserPowerValue()) + "/" +
                       std::to_string(UserDataManager::getUserMaxPowerValue()));
}

const std::string& TopDataLayer::getText() const {
    return m_label->getString();
}
