/*
 * Runs the menu of game modes: story, gold mine, endless and arena, plus the fairy hall and the
 * shop. Building the screen greys out the modes that the player's level or the server's switches
 * keep shut, and a tap asks the same lock question again before it acts. Story and gold mine open
 * directly, while endless and arena send a request first and open their popup from the
 * notification that answers it. A pending flag and a disabled button cover the time between. The
 * menu also decides on opening whether to show the daily sign-in or the beginner's guide.
 */
#include "game/modes/SelectMode.h"

#include "engine/action/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/app/StartLayer.h"
#include "game/host/MakeGray.h"
#include "game/modes/ArenalLayer.h"
#include "game/modes/GoldMinerGameCenter.h"
#include "game/modes/InfiniteLayer.h"
#include "game/modes/ModesCommon.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/FairyHall.h"
#include "game/screens/GuideLayer.h"
#include "game/screens/ShopLayer.h"
#include "game/screens/SignInToReward.h"

namespace {

constexpr int kToastServerFailed = 10015;
constexpr int kToastSwitchedOff = 10040;
constexpr int kPopupZOrder = 10;

// What a feature needs and shows: the lowest player level, the toast when a tap comes too early,
// and the picture of the notice on its button.
struct FeatureRule {
    int level;
    int toast;
    const char* notice;
};
// Indexed by the Feature value, so the rows have to keep the order of that enum.
constexpr FeatureRule kRules[3] = {
    {5, 10006, "text_open01.png"}, {10, 10007, "text_open02.png"}, {15, 10008, "text_open03.png"}};

bool isSwitchedOn(SelectMode::Feature feature) {
    VersionConfig* config = VersionConfig::getInstance();
    switch (feature) {
        case SelectMode::Feature_GoldMine:
            return config->isOpenGoldMine();
        case SelectMode::Feature_Endless:
            return config->isOpenDarkCave();
        case SelectMode::Feature_Arena:
            return config->isOpenArena();
    }
    // A value outside the enum counts as switched off.
    return false;
}

// The feature's picture and caption replaced by greyscale copies.
void greyOut(eng::Node* button, const char* child, const char* frame) {
    eng::Node* original = ScreenAdaptation::seekNodeByName(button, child);
    if (original == nullptr) return;
    eng::Sprite* grey = MakeGray::createSprite(frame);
    // Leaves before anything is hidden, so a button whose grey copy cannot be made keeps its
    // coloured picture.
    if (grey == nullptr) return;
    grey->setPosition(original->getPosition());
    grey->setName(std::string(child) + "Gray");
    original->setVisible(false);
    // Takes the original's draw order as well as its position, so the grey copy stays in the same
    // layer among the button's other children.
    button->addChild(grey, original->getLocalZOrder());
}

}  // namespace

SelectMode* SelectMode::create() {
    auto* layer = new SelectMode();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

SelectMode::SelectMode() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    // The three observers hold a bare pointer to this layer, so they must be gone before it is;
    // the destructor removes them all.
    centre->addObserver(
        this, [this](eng::Ref* data) { onArenaSuccess(data); }, "NOTIFI_CONNECT_ARENA_SUCCESS");
    centre->addObserver(
        this, [this](eng::Ref* data) { onArenaFailed(data); }, "NOTIFI_CONNECT_ARENA_FAILED");
    centre->addObserver(
        this, [this](eng::Ref* data) { onDarkCaveFinish(data); }, "NOTIFI_CONNECT_DARKCAVE_FINISH");
    // Loaded in the constructor, ahead of init, so the frames are there when buildScreen puts its
    // pictures together.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("SelectMode.plist",
                                                                  "SelectMode.png");
}

SelectMode::~SelectMode() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("SelectMode.plist");
}

int SelectMode::getLockMessage(Feature feature) {
    // The level is asked first, so a player below it sees the level toast even if the feature is
    // switched off too. For the rule {5, 10006}: level 4 gives 10006, level 5 gives 10040 while
    // switched off and 0 once switched on.
    if (UserDataManager::getUserLevel() < kRules[feature].level) return kRules[feature].toast;
    if (!isSwitchedOn(feature)) return kToastSwitchedOff;
    return 0;
}

std::string SelectMode::getLockNotice(Feature feature) {
    int message = getLockMessage(feature);
    if (message == 0) return "";
    // The switched-off picture is shared by all features; the other pictures name the rule of the
    // one feature. An empty name means open, and showFeature relies on that.
    return message == kToastSwitchedOff ? "text_open04.png" : kRules[feature].notice;
}

bool SelectMode::init() {
    if (!eng::Layer::init()) return false;
    buildScreen();
    checkSignAndGuide();
    return true;
}

void SelectMode::buildScreen() {
    m_root = ScreenAdaptation::createCsbNode("SelectMode.csb", false);
    // Without the layout the menu stays empty, yet init still succeeds and goes on to the sign-in
    // and guide check.
    if (m_root == nullptr) return;
    addChild(m_root);
    eng::Node* page = ScreenAdaptation::seekNodeByName(m_root, "page");
    if (eng::Node* water = ScreenAdaptation::seekNodeByName(page, "water")) {
        if (eng::Animate* waves = ModesCommon::frameAnimation("water%d.png", 1, 4, 0.15f)) {
            water->runAction(eng::RepeatForever::create(waves));
        }
    }
    if (eng::Node* story = ScreenAdaptation::seekNodeByName(m_root, "custom")) {
        eng::Node* pic = ScreenAdaptation::seekNodeByName(story, "pic");
        eng::Animate* frames = ModesCommon::frameAnimation("custom%d.png", 1, 4, 0.15f);
        if (pic != nullptr && frames != nullptr) pic->runAction(eng::RepeatForever::create(frames));
    }
    showFeature(ScreenAdaptation::seekNodeByName(m_root, "goldMine"), Feature_GoldMine,
                "goldmine.png", "text_goldmine.png", "goldmine%d.png");
    showFeature(ScreenAdaptation::seekNodeByName(m_root, "endless"), Feature_Endless, "endless.png",
                "text_endless.png", "endless%d.png");
    showFeature(ScreenAdaptation::seekNodeByName(m_root, "fightGame"), Feature_Arena, "arena.png",
                "text_arena.png", "arenapk%d.png");
    m_cloud = ScreenAdaptation::seekNodeByName(m_root, "cloud");
    if (m_cloud != nullptr) {
        // Scheduled just when the cloud was found, so moveClouds can use m_cloud and m_root
        // without testing them.
        schedule([this](float dtSec) { moveClouds(dtSec); }, 0.1f, "moveClouds");
    }
    bindButtons();
}

void SelectMode::showFeature(eng::Node* button, Feature feature, const char* picture,
                             const char* caption, const char* frames) {
    if (button == nullptr) return;
    // The lock is judged once, when the screen is built; a feature that opens later keeps its grey
    // look until the menu is created again.
    std::string notice = getLockNotice(feature);
    if (notice.empty()) {
        eng::Node* pic = ScreenAdaptation::seekNodeByName(button, "pic");
        eng::Animate* animate = ModesCommon::frameAnimation(frames, 1, 4, 0.15f);
        if (pic != nullptr && animate != nullptr) {
            pic->runAction(eng::RepeatForever::create(animate));
        }
        return;
    }
    // The button itself stays enabled, so a tap on a locked feature still reaches its handler and
    // gets the toast that explains the lock.
    greyOut(button, "pic", picture);
    greyOut(button, "caption", caption);
    if (auto* sign =
            dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(button, "notice"))) {
        sign->setSpriteFrame(notice);
        sign->setVisible(true);
    }
}

// The cloud's x is kept from the middle of the layout, which is the middle of the screen: it
// leaves on the left edge and comes back on the right one.
void SelectMode::moveClouds(float) {
    float half = eng::Director::getInstance()->getVisibleSize().width / 2;
    float middle = m_root->getContentSize().width / 2;
    // One point to the left per call, about ten a second. On a 960 wide screen x runs from 480
    // down to -480, and the next step, -481, puts it back at 480.
    float x = m_cloud->getPositionX() - middle - 1.0f;
    if (x < -half) x = half;
    m_cloud->setPositionX(middle + x);
}

void SelectMode::bindButtons() {
    using Type = eng::ui::Widget::TouchEventType;
    // Returns the button, or null if the layout has none of that name, so that callers can keep
    // it. The listener copies the action, because it outlives this method.
    auto bind = [this](const char* name, Type when, std::function<void()> action) {
        auto* button =
            dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(m_root, name));
        if (button == nullptr) return button;
        button->addTouchEventListener([when, action](eng::Ref*, Type type) {
            // Each button answers to a single touch phase, so one tap plays the sound and runs the
            // action once.
            if (type != when) return;
            SoundManger::getInstance()->playEffect("switch.mp3");
            action();
        });
        return button;
    };
    bind("custom", Type::ENDED, [this] { onStory(); });
    bind("goldMine", Type::ENDED, [this] { onGoldMine(); });
    // Kept, like the arena's button, to be disabled while a request is under way.
    m_endless = bind("endless", Type::ENDED, [this] { onEndless(); });
    m_arena = bind("fightGame", Type::ENDED, [this] { onArena(); });
    // Opens at the first touch, whereas the other buttons wait for the finger to lift.
    bind("fairyHome", Type::BEGAN,
         [] { ModesCommon::addToRunningScene(FairyHall::create(), kPopupZOrder); });
    bind("shop", Type::ENDED,
         [] { ModesCommon::addToRunningScene(ShopLayer::create(), kPopupZOrder); });
}

void SelectMode::onStory() {
    RequestServer::commitUserData(false);
    // Keep this layer alive until the switch is done: removing it releases it.
    eng::RefPtr<SelectMode> self(this);
    // The switch to the map needs a MainScene as parent, so it has to come before the removal,
    // which clears the parent.
    if (auto* menu = dynamic_cast<MainScene*>(getParent())) {
        menu->setSwitchLayer(layerMode_SelectMap, 0);
    }
    removeFromParent();
}

void SelectMode::onGoldMine() {
    if (int message = getLockMessage(Feature_GoldMine)) {
        ModesCommon::showToast(message, 0);
        return;
    }
    // If no scene could be made, the menu simply stays.
    if (eng::Scene* scene = GoldMinerGameCenter::createScene()) {
        eng::Director::getInstance()->replaceScene(scene);
    }
}

void SelectMode::onEndless() {
    if (int message = getLockMessage(Feature_Endless)) {
        ModesCommon::showToast(message, 0);
        return;
    }
    // Disabled until the reply, so repeated taps do not send the request again.
    if (m_endless != nullptr) m_endless->setEnabled(false);
    // Set before the request goes out, so that even a reply arriving during the call is accepted.
    m_endlessPending = true;
    RequestServer::getInfiniteScoreRank();
}

void SelectMode::onArena() {
    if (int message = getLockMessage(Feature_Arena)) {
        ModesCommon::showToast(message, 0);
        return;
    }
    if (m_arena != nullptr) m_arena->setEnabled(false);
    m_arenaPending = true;
    RequestServer::getArenaData(UserDataManager::getUserId());
}

// Replies only count while this menu's own request is outstanding: a late reply to a request
// made elsewhere opens nothing here.
void SelectMode::onArenaSuccess(eng::Ref*) {
    if (!m_arenaPending) return;
    // Cleared first, so a second notification for the same request opens no second popup.
    m_arenaPending = false;
    if (m_arena != nullptr) m_arena->setEnabled(true);
    // The popup gets the number of opponents from the rank list held by RequestServer, not from
    // the notification's data.
    int opponents = static_cast<int>(RequestServer::getInstance()->getArenaRankList().size());
    ModesCommon::addToRunningScene(ArenalLayer::create(opponents), kPopupZOrder);
}

void SelectMode::onArenaFailed(eng::Ref*) {
    if (!m_arenaPending) return;
    m_arenaPending = false;
    // Enabled again so that the player can retry after the toast.
    if (m_arena != nullptr) m_arena->setEnabled(true);
    ModesCommon::showToast(kToastServerFailed, 0);
}

void SelectMode::onDarkCaveFinish(eng::Ref*) {
    if (!m_endlessPending) return;
    m_endlessPending = false;
    if (m_endless != nullptr) m_endless->setEnabled(true);
    // This single notification ends the wait, and the popup opens on it without a look at the
    // data.
    ModesCommon::addToRunningScene(InfiniteLayer::create(0), kPopupZOrder);
}

bool SelectMode::openSignInIfDue() {
    // Three conditions must hold: a sign-in is available, the day is new, and the popup has not
    // yet been marked as shown.
    if (!SignInToReward::getIsCanSign() || !StartLayer::m_bIsNewDay ||
        UserXmlEncryption::getUserDataBoolForKey("isShowSignView", false)) {
        return false;
    }
    // Marked at once rather than when the popup appears, so a menu created again in the meantime
    // does not schedule it twice.
    UserXmlEncryption::setUserDataBoolForKey("isShowSignView", true);
    // The half second lets the menu come up before the popup covers it.
    scheduleOnce(
        [](float) { ModesCommon::addToRunningScene(SignInToReward::create(), kPopupZOrder); }, 0.5f,
        "showSignIn");
    return true;
}

void SelectMode::checkSignAndGuide() {
    // Either of the first two cases, reset stage data or fairy 100013 above level 1, means no
    // guide; such a player may get the sign-in instead.
    if (UserDataManager::getGameResetCopyData()) {
        openSignInIfDue();
        return;
    }
    if (UserDataManager::getUserFairyLevel(100013) > 1) {
        openSignInIfDue();
        return;
    }
    if (UserDataManager::getUserCopyStar(1) >= 1) {
        // With a star on stage 1 the guide goes on from step 7, whatever step was stored before.
        UserXmlEncryption::setUserDataIntegerForKey("Guider", 7);
    }
    int step = UserXmlEncryption::getUserDataIntegerForKey("Guider", 0);
    // Steps 0 to 12 show the guide, and 0 is what a new player without a stored step gets. From 13
    // on nothing opens, nor while another guide is up.
    if (step <= 12 && !GuideLayer::isShown()) {
        if (GuideLayer* guide = GuideLayer::create()) {
            // Order 100 lays the guide over the rest of the menu, and it is attached before its
            // first step starts.
            addChild(guide, 100, "guideLayer");
            guide->startGuide(step);
        }
    }
}
