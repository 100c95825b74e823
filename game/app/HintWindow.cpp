#include "game/app/HintWindow.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "game/app/PlainPanel.h"

HintWindow* HintWindow::create(int, CountDownType kind, int, int) {
    auto* window = new HintWindow();
    if (!window->init(kind)) {
        delete window;
        return nullptr;
    }
    window->autorelease();
    return window;
}

bool HintWindow::init(CountDownType kind) {
    if (!CommonActionLayer::init()) return false;
    m_kind = kind;
    auto* closer = eng::EventListenerTouchOneByOne::create();
    closer->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    closer->onTouchEnded = [this](eng::Touch*, eng::Event*) { removeColorLayerAndSelf(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        closer, this);
    return true;
}

void HintWindow::setAnnouncementMessage(const std::string& title, const std::string& context,
                                        const std::string& time, const std::string& sign) {
    m_shownContext = "      " + context;
    PlainPanel::fill(this, title, m_shownContext + "   " + time + "   " + sign);
}
