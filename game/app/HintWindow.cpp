/*
 * Shows a prompt with confirm and cancel buttons and, on confirm, takes its price in diamonds and
 * carries out the action its kind stands for. create passes price, kind and picture to init, which
 * may turn a diamond offer into an ad offer before buildScreen loads the layout and wires the
 * buttons. ConfirmCallback pays first, then runs carryOutKind, then closes. Announcements use
 * another layout, and both their buttons just close; their texts come afterwards through
 * setAnnouncementMessage. Actions reach other screens mainly as posted notifications.
 */
#include "game/app/HintWindow.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/ShopLayer.h"

#include <cstdio>

namespace {

constexpr int kToastOffline = 10035;
constexpr int kLastResetCopy = 200;
constexpr int kShopGoldPage = 0;
constexpr int kShopEnergyPage = 2;
constexpr float kAnnouncementWidth = 620.0f;
// Prompts share one sheet: it goes when the last of them does, so closing a prompt opened
// over another never takes the pictures from the one left open.
int s_openPrompts = 0;

// Picture 3 gives "HintWindow/Resources/PromptText_3.png". Even the longest int makes 47
// characters, so the name fits the buffer.
std::string messageFrame(int picture) {
    char name[64];
    std::snprintf(name, sizeof name, "HintWindow/Resources/PromptText_%d.png", picture);
    return name;
}

// A button missing from the layout, or one that is not a widget, is logged and skipped, so the
// prompt still opens without it.
void onClick(eng::Node* root, const char* name, std::function<void(eng::Ref*)> handler) {
    auto* button = dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(root, name));
    if (button == nullptr) {
        eng::log("HintWindow: the layout has no button '%s'", name);
        return;
    }
    button->addClickEventListener(std::move(handler));
}

}  // namespace

// Deleting after a failed init keeps the prompt count right: init raises it before its first
// failure return, and the destructor lowers it.
HintWindow* HintWindow::create(int price, CountDownType kind, int picture, int zOrder) {
    auto* window = new HintWindow();
    if (!window->init(price, kind, picture, zOrder)) {
        delete window;
        return nullptr;
    }
    window->autorelease();
    return window;
}

HintWindow::~HintWindow() {
    // With two prompts open, the first to go takes the count from 2 to 1 and leaves the sheet; the
    // second takes it to 0 and removes it.
    if (--s_openPrompts > 0) return;
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    eng::TextureCache::getInstance()->removeTextureForKey(kTexture);
}

bool HintWindow::init(int price, CountDownType kind, int picture, int zOrder) {
    m_price = price;
    m_kind = kind;
    m_picture = picture;
    m_zOrder = zOrder;
    // When ads are on, an offer to skip for, say, 30 diamonds becomes one with price 0 and the ad
    // picture. The zero is what later makes ConfirmCallback charge nothing and carryOutKind choose
    // the ad. This must come before buildScreen, which reads m_picture.
    if (picture == kPictureSkipForDiamonds && VersionConfig::getInstance()->isNeedOpenAds()) {
        m_price = 0;
        m_picture = kPictureSkipForAds;
    }
    ++s_openPrompts;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);
    if (!CommonActionLayer::init()) return false;
    buildScreen();
    // The layout is required, so without it create() returns null; a missing button or message
    // sprite is only logged.
    return m_rootNode != nullptr;
}

void HintWindow::buildScreen() {
    const bool announcement = m_kind == CountDownType_Announcement;
    m_rootNode = ScreenAdaptation::createCsbNode(
        announcement ? "Announcement.csb" : "HintWindow.csb", false);
    if (m_rootNode == nullptr) return;
    addChild(m_rootNode, 0, "rootNode");
    onClick(m_rootNode, "cancel", [this](eng::Ref* sender) { CancelCallback(sender); });
    if (announcement) {
        onClick(m_rootNode, "confirm", [this](eng::Ref* sender) { CancelCallback(sender); });
        return;
    }
    onClick(m_rootNode, "confirm", [this](eng::Ref* sender) { ConfirmCallback(sender); });
    auto* message =
        dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(m_rootNode, "message"));
    if (message == nullptr) {
        eng::log("HintWindow: the layout has no sprite 'message'");
        return;
    }
    // The frame is looked up by name, so the sheet must already be in the cache; init loads it
    // before calling buildScreen.
    message->setSpriteFrame(messageFrame(m_picture));
}

// Meant for prompts of the announcement kind, whose layout has these four texts. A text that isn't
// found is logged and the rest are still filled in.
void HintWindow::setAnnouncementMessage(const std::string& title, const std::string& context,
                                        const std::string& time, const std::string& sign) {
    m_shownContext = "      " + context;
    const std::pair<const char*, const std::string*> texts[] = {
        {"title", &title}, {"context", &m_shownContext}, {"time", &time}, {"sign", &sign}};
    for (const auto& [name, text] : texts) {
        auto* label =
            dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(m_rootNode, name));
        if (label == nullptr) {
            eng::log("HintWindow: the announcement has no text '%s'", name);
            continue;
        }
        label->setString(*text);
    }
    // The context is the long one: it wraps inside the panel.
    if (auto* context =
            dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(m_rootNode, "context"))) {
        context->setTextAreaSize(eng::Size(kAnnouncementWidth, 0));
    }
}

void HintWindow::CancelCallback(eng::Ref*) {
    removeColorLayerAndSelf();
}

void HintWindow::ConfirmCallback(eng::Ref*) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (m_price > 0) {
        // The price goes in as a negative change: 30 diamonds is passed as -30. If it is refused,
        // nothing is carried out and this prompt stays open, with a second one added to the scene.
        // That one has price 0, so confirming it can't come back to this branch.
        if (!UserDataManager::setUserDiamond(-m_price, true)) {
            HintWindow* lacking = create(0, CountDownType_NoDiamond, kPictureNoDiamond, 0);
            if (scene != nullptr && lacking != nullptr) scene->addChild(lacking, m_zOrder);
            return;
        }
        eng::NotificationCenter::getInstance()->postNotification("topDataRefreshGoldAndDiamond");
    }
    // Keep the prompt alive until it has closed itself: the action may replace what holds it.
    eng::RefPtr<HintWindow> self(this);
    carryOutKind();
    removeColorLayerAndSelf();
}

// For the two timed kinds the price picks the route: above zero the diamonds are already paid and
// the wait is ended by notification, while zero means an ad has to be asked for.
void HintWindow::carryOutKind() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    // Offline, no ad is requested and a toast says so; the prompt closes either way, because
    // ConfirmCallback goes on to close it.
    auto askForAds = [scene](C_To_Java::GoogleAdsReward reward) {
        if (C_To_Java::getIsConnectNet()) {
            C_To_Java::getGoogleAds(reward);
            return;
        }
        TipsMessage* toast = TipsMessage::create(kToastOffline, 0);
        if (scene != nullptr && toast != nullptr) scene->addChild(toast, 1000);
    };
    auto openShop = [this, scene](int page) {
        ShopLayer* shop = ShopLayer::create();
        if (shop == nullptr || scene == nullptr) return;
        scene->addChild(shop, m_zOrder);
        shop->changeItem(page);
    };
    switch (m_kind) {
        case CountDownType_CountDown:
            if (m_price > 0) {
                center->postNotification("AdCountDownDark");
            } else {
                askForAds(C_To_Java::GoogleAdsReward_CountDown);
            }
            break;
        case CountDownType_ChallengeBoss:
            if (m_price > 0) {
                center->postNotification("CleanChallengeBossTime");
            } else {
                askForAds(C_To_Java::GoogleAdsReward_ChallengeBoss);
            }
            break;
        case CountDownType_FreeGold:
            center->postNotification("AdGoldReward");
            break;
        case CountDownType_NoGold:
            openShop(kShopGoldPage);
            break;
        case CountDownType_NoEnergy:
            openShop(kShopEnergyPage);
            break;
        case CountDownType_ResetCopy:
            // Ids run from 1 to kLastResetCopy inclusive, and both star tables are cleared for
            // each id before the reset is recorded.
            for (int copyId = 1; copyId <= kLastResetCopy; ++copyId) {
                UserDataManager::setUserCopyStar(copyId, 0);
                UserDataManager::setUserMinerCopyStar(copyId, 0);
            }
            UserDataManager::setGameResetCopyData(true);
            UserXmlEncryption::setUserDataBoolForKey("difficultCopy", false);
            break;
        // Confirming these kinds only closes the prompt. An announcement doesn't get here through
        // its button, which buildScreen wires to CancelCallback.
        case CountDownType_NoDiamond:
        case CountDownType_Update:
        case CountDownType_Announcement:
            break;
    }
}
