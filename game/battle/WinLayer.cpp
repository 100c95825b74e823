/*
 * Builds the victory screen for a won battle, then waits for one of its two buttons. Creation
 * copies the stage facts from the running scene, reads the stage's rewards into m_rewards, loads
 * the layout, and then both shows and credits from that same map. The stage facts must be set
 * before the rewards are read, because the row looked up and the mineral rule depend on them.
 * Afterwards one button replaces the scene with the menu and the other requests an advertisement,
 * whose notification pays a diamond. The flags m_leaving and m_diamondPaid keep either from taking
 * effect twice.
 */
#include "game/battle/WinLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/app/TipsMessage.h"
#include "game/battle/GameOverLayout.h"
#include "game/battle/GameScene.h"
#include "game/host/C_To_Java.h"
#include "game/host/MakeGray.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/screens/RewardView.h"

#include <cstdio>
#include <vector>

namespace {

constexpr float kIconHeight = 84.0f;
constexpr float kIconGap = 10.0f;
// The number RewardView is given for a diamond. It is not interchangeable with rewardType_Diamond,
// which is 2.
constexpr int kRewardViewDiamond = 4;

// Types 0 to 6 index kIcons directly, so the table must keep the order of rewardType. Any other
// type is named after its amount: fairy 100003 (type 7) gives "100003b.png".
std::string iconFrame(int type, int amount) {
    static const char* const kIcons[] = {
        "ExpReward.png",         "goldReward.png",      "diamondReward.png",  "energyReward.png",
        "refreshpropReward.png", "holypowerReward.png", "physical_reward.png"};
    if (type >= rewardType_Exp && type <= rewardType_Action) return kIcons[type];
    char name[32];
    std::snprintf(name, sizeof name, "%db.png", amount);
    return name;
}

}  // namespace

WinLayer* WinLayer::create(int stars, float score) {
    auto* layer = new WinLayer();
    if (!layer->init(stars, score)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

WinLayer::~WinLayer() {
    // The observer's callback captures this layer, so it must not outlive it.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    GameOverLayout::releaseSheet();
}

bool WinLayer::init(int stars, float score) {
    // Taken before anything can fail: create deletes a layer whose init failed, and the destructor
    // releases the sheet in either case, so the two calls stay paired.
    GameOverLayout::retainSheet();
    if (!CommonActionLayer::init()) return false;
    setName("WinLayer");
    m_starNum = stars;
    m_score = score;
    // If the running scene is not a GameScene, the stage id stays 0 and loadCopyReward leaves the
    // rewards empty.
    if (auto* scene = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene())) {
        m_copyId = scene->getCopyId();
        m_isMineral = scene->isMineral();
        m_isArena = scene->isArena();
        m_isBoss = scene->isBoss();
    }
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* sender) { getDiamond(sender); }, "AdGetDiamond");
    loadCopyReward();
    start();
    return true;
}

void WinLayer::start() {
    m_rootNode = ScreenAdaptation::createCsbNode("GameOver.csb", false);
    if (m_rootNode != nullptr) {
        addChild(m_rootNode, 0, "rootNode");
        // A rating of 2 shows lightStar_1 and lightStar_2 and hides lightStar_3.
        for (int i = 1; i <= 3; ++i) {
            GameOverLayout::show(m_rootNode, "lightStar_" + std::to_string(i), i <= m_starNum);
        }
        GameOverLayout::setScore(m_rootNode, m_score);
        // The layout also holds the nodes of a lost battle, which a victory must hide.
        for (const char* name :
             {"TittleFailure", "Failure_Spirit_01", "Failure_Spirit_02", "again"}) {
            GameOverLayout::show(m_rootNode, name, false);
        }
        layoutButtons();
        GameOverLayout::onClick(m_rootNode, "next",
                                [this](eng::Ref* sender) { nextCallback(sender); });
        GameOverLayout::onClick(m_rootNode, "sharedOrRelive",
                                [this](eng::Ref* sender) { sharedCallback(sender); });
    }
    // These stand outside the layout check, so the rewards are shown and credited even when the
    // layout could not be loaded.
    showRewards();
    creditRewards();
}

// Works in two passes: the first creates the icons and adds up their scaled widths, the second
// places them, since the left edge of a centred row is known only once its full width is.
void WinLayer::showRewards() {
    std::vector<eng::Sprite*> icons;
    float rowWidth = 0.0f;
    for (const auto& [type, amount] : m_rewards) {
        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(iconFrame(type, amount));
        // A missing picture still keeps its place in the row and its amount label. The height
        // check below avoids a division by zero for a sprite without a size.
        if (icon == nullptr) icon = eng::Sprite::create();
        const float height = icon->getContentSize().height;
        if (height > 0.0f) icon->setScale(kIconHeight / height);
        // A fairy's amount is its id, not a quantity, so it gets no number.
        if (type != rewardType_Fairy) {
            auto* label = eng::ui::TextBMFont::create(std::to_string(amount), "num4_0.fnt");
            if (label != nullptr) {
                // Under the icon: an amount may be wider than its picture.
                label->setAnchorPoint({0.5f, 1.0f});
                // Given in the icon's unscaled coordinates, because the label is its child and is
                // scaled along with it.
                label->setPosition(0.5f * icon->getContentSize().width, -2.0f);
                icon->addChild(label, 1, "amount");
            }
        }
        icon->setName("reward_" + std::to_string(type));
        rowWidth += icon->getContentSize().width * icon->getScaleX();
        icons.push_back(icon);
    }
    // With no icons, size() - 1 below would wrap around to a huge unsigned number.
    if (icons.empty()) return;
    rowWidth += kIconGap * static_cast<float>(icons.size() - 1);
    // Three icons 84 wide make a row of 3 * 84 + 2 * 10 = 272. In a visible width of 640 it starts
    // at 184, with icon centres at 226, 320 and 414.
    float x = 0.5f * (eng::Director::getInstance()->getVisibleSize().width - rowWidth);
    for (eng::Sprite* icon : icons) {
        const float width = icon->getContentSize().width * icon->getScaleX();
        icon->setPosition(x + 0.5f * width, GameOverLayout::kRewardRowY);
        addChild(icon, 1);
        x += width + kIconGap;
    }
}

void WinLayer::layoutButtons() {
    eng::Node* next = ScreenAdaptation::seekNodeByName(m_rootNode, "next");
    eng::Node* shared = ScreenAdaptation::seekNodeByName(m_rootNode, "sharedOrRelive");
    if (shared == nullptr || next == nullptr) return;
    if (auto* icon = dynamic_cast<eng::Sprite*>(shared->getChildByName("icon"))) {
        icon->setSpriteFrame("btn_diamonds.png");
    }
    // With advertisements off there is nothing to offer, so the remaining button moves to the
    // middle of its parent.
    if (!VersionConfig::getInstance()->isNeedOpenAds()) {
        shared->setVisible(false);
        next->setPositionX(0.5f * next->getParent()->getContentSize().width);
    }
}

void WinLayer::nextCallback(eng::Ref*) {
    if (m_leaving) return;
    m_leaving = true;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    auto* scene = dynamic_cast<GameScene*>(getParent());
    // The battle scene is told that it is being left before it is replaced.
    if (scene != nullptr) scene->setLeaving(true);
    layerMode mode = layerMode_SelectMap;
    int value = 0;
    // An arena win or stage 0 leads to the mode choice unless it was a boss battle. Other wins
    // lead to the stage map, with -3 passed along when the player has gained a level.
    if ((m_isArena || m_copyId == 0) && !m_isBoss) {
        mode = layerMode_SelectMode;
    } else if (scene != nullptr && scene->isLevelUp()) {
        value = -3;
    }
    if (MainScene* menu = MainScene::create(mode, value)) {
        eng::Director::getInstance()->replaceScene(menu);
    }
}

void WinLayer::sharedCallback(eng::Ref*) {
    // Once per screen: nothing while the advertisement is on its way or after the reward.
    if (m_diamondPaid || C_To_Java::isAdsRequested(C_To_Java::GoogleAdsReward_Diamond)) return;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    // Offline, the tap only shows a message. No flag changes, so the button can be tried again
    // once there is a connection.
    if (!C_To_Java::getIsConnectNet()) {
        if (eng::Scene* running = eng::Director::getInstance()->getRunningScene()) {
            running->addChild(TipsMessage::create(kToastOffline, 0), 30);
        }
        return;
    }
    C_To_Java::getGoogleAds(C_To_Java::GoogleAdsReward_Diamond);
}

void WinLayer::getDiamond(eng::Ref*) {
    if (m_diamondPaid) return;
    // Set before paying, so a repeated notification returns at the check above.
    m_diamondPaid = true;
    UserDataManager::setUserDiamond(1, true);
    if (RewardView* view = RewardView::create()) {
        view->setReward(kRewardViewDiamond, 1);
        view->setRewardPostion();
        if (eng::Scene* running = eng::Director::getInstance()->getRunningScene()) {
            running->addChild(view, 30);
        }
    }
    eng::Node* shared = m_rootNode != nullptr
                            ? ScreenAdaptation::seekNodeByName(m_rootNode, "sharedOrRelive")
                            : nullptr;
    if (auto* button = dynamic_cast<eng::ui::Button*>(shared)) {
        button->loadTextureNormal("gameover_yellowbtn.png", eng::ui::Widget::TextureResType::PLIST);
        if (eng::Node* icon = button->getChildByName("icon")) {
            // Copied before the icon is removed, as removal may destroy it. The grey sprite takes
            // over both its position and its name.
            const eng::Vec2 at = icon->getPosition();
            icon->removeFromParent();
            if (eng::Sprite* grey = MakeGray::createSprite("btn_diamonds.png")) {
                grey->setPosition(at);
                button->addChild(grey, 1, "icon");
            }
        }
    }
}
