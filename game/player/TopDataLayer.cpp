/*
 * Builds the bar that shows the player's portrait, name, level, VIP progress, gold, diamonds and
 * energy, and repaints parts of it on request. The constructor subscribes to notifications and
 * reads the timer values; init then loads the layout, finds its widgets by name and fills them.
 * The refreshers read UserDataManager afresh instead of taking values from the caller, except for
 * the portrait, whose id comes with the notification. The gold, diamond and energy labels are
 * looked up once in buildPlayer and reused, so that step has to come before anything that writes
 * to them. A widget the layout lacks is skipped.
 */
#include "game/player/TopDataLayer.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/ScreenAdaptation.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/Achieve.h"
#include "game/screens/DailyTask.h"
#include "game/screens/LotteryScene.h"
#include "game/screens/ShopLayer.h"
#include "game/screens/SignInToReward.h"
#include "game/screens/UserView.h"
#include "game/screens/VipPrivilege.h"

#include <algorithm>  // std::min for the label scaling
#include <cerrno>
#include <climits>
#include <cstdio>   // snprintf for the "%d/%d" labels
#include <cstdlib>  // strtoll for the checked store reads

// Life cycle, the screen's building and the refreshers. The timers are in
// TopDataLayerTimers.cpp, the side buttons and their decorations in TopDataLayerSide.cpp.

namespace {

const char* const kSheet = "TopData.plist";
const char* const kTexture = "TopData.png";
const float kNameWidth = 112.0f;
// The portrait's size at rest and while a finger is on it.
const float kPortraitScale = 1.5f;
const float kPortraitPressedScale = 1.55f;

eng::Node* seek(eng::Node* node, const char* name) {
    return ScreenAdaptation::seekNodeByName(node, name);
}

// Gives null both when the name isn't found and when the node is of another type, so callers need
// a single test before using the widget.
template <typename T>
T* seekAs(eng::Node* node, const char* name) {
    return dynamic_cast<T*>(seek(node, name));
}

std::string pair(int first, int second) {
    // Two ints take at most 11 characters each; with the slash and the end mark that is 24, so the
    // text is never cut.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", first, second);
    return text;
}

// A null label or one of another type is passed over, since the cast gives null for both.
void setLabelText(eng::Node* label, const std::string& text) {
    if (auto* font = dynamic_cast<eng::ui::TextBMFont*>(label)) font->setString(text);
}

// Currency and energy labels never grow past their place in the bar: scaled down to the limit
// (90 units on a wide screen, 70 otherwise) when wider, at 1 when they fit.
void fitCurrencyLabel(eng::ui::Widget* label) {
    if (label == nullptr) return;
    float width = label->getContentSize().width;
    float limit = ScreenAdaptation::isWideScreen() ? 90.0f : 70.0f;
    // The scale is worked out anew from the unscaled width: 140 units against a limit of 70 give
    // 0.5, and 60 units give 1. An empty label has width 0 and would otherwise lead to a division
    // by zero.
    label->setScale(width > 0.0f ? std::min(1.0f, limit / width) : 1.0f);
}

// Popups go on the scene rather than into the bar. A popup that couldn't be created is passed in
// as null and dropped here, which lets the click handlers hand over the result of create
// unchecked.
void addToRunningScene(eng::Node* popup) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr || popup == nullptr) return;
    scene->addChild(popup);
}

// A cue mark on a side button: a reward is waiting behind it.
void addCueMark(eng::Node* button) {
    if (button == nullptr) return;
    eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName("cue_mark.png");
    mark->setPosition(80.0f, 65.0f);
    button->addChild(mark, 0, "cue_mark");
}

// An invisible button over a small picture of the bar, so the touch area is larger than the
// picture: added to the picture's parent at its place, scaled by (scaleX, scaleY).
eng::ui::Button* addTransparentButton(eng::Node* under, float scaleX, float scaleY) {
    // The button becomes a sibling of the picture, so a picture without a parent can't have one.
    // Callers have to expect null.
    if (under == nullptr || under->getParent() == nullptr) return nullptr;
    auto* button = eng::ui::Button::create("Transparent.png", "Transparent.png", "",
                                           eng::ui::Widget::TextureResType::PLIST);
    button->setPosition(under->getPosition());
    button->setScale(scaleX, scaleY);
    under->getParent()->addChild(button);
    return button;
}

// True when at least one daily task is finished but its reward hasn't been collected. Four tasks
// have a finished flag; the star task counts instead, so 10 stars with "receiveCustom" unset is a
// waiting reward and 9 stars is not.
bool isDailyTaskRewardWaiting() {
    auto flag = [](const char* key) {
        return UserXmlEncryption::getUserDataBoolForKey(key, false);
    };
    return (flag("sharedToWechat") && !flag("receiveShared")) ||
           (UserXmlEncryption::getUserDataIntegerForKey("getStarNumber", 0) >= 10 &&
            !flag("receiveCustom")) ||
           (flag("finishFightGame") && !flag("receiveFight")) ||
           (flag("finishEndless") && !flag("receiveEnd")) ||
           (flag("finishGoldeMine") && !flag("receiveGold"));
}

}  // namespace

// The observers capture this layer's raw pointer, so they must be removed in the destructor. The
// sprite sheet is loaded here, ahead of init, because the pictures set later are looked up by
// frame name.
TopDataLayer::TopDataLayer() {
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    center->addObserver(
        this, [this](eng::Ref* value) { refreshHead(value); }, "refreshUserHead");
    center->addObserver(
        this, [this](eng::Ref* sender) { refreshGold(sender); }, "topDataRefreshGoldAndDiamond");
    center->addObserver(
        this, [this](eng::Ref* sender) { getGoldRewardCallback(sender); }, "AdGoldReward");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);
    // The cast loses nothing, since readStoredNumber returns stored values only within the range
    // of an int.
    m_rewardNumber = static_cast<int>(readStoredNumber("rewardNumber", kRewardsPerDay));
    m_powerCountDown = static_cast<int>(readStoredNumber("lastRecoverFullTime", 0));
    m_isFirstCountDown = UserXmlEncryption::getUserDataBoolForKey("isFirstCountDown", true);
}

// Undoes the constructor. If the observers stayed registered, the next refresh would call into a
// deleted layer.
TopDataLayer::~TopDataLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    eng::TextureCache::getInstance()->removeTextureForKey(kTexture);
    unscheduleAllCallbacks();
}

// Reads a number that is stored as text. The whole text has to be a decimal number within the
// range of an int; an empty text, "12a" or 3000000000 gives the default, and the last two are
// logged as well.
int64_t TopDataLayer::readStoredNumber(const char* key, int64_t defaultValue) {
    std::string text = UserXmlEncryption::getUserDataStringForKey(key, "");
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    // strtoll sets errno when the number overflows but never clears it, so an old error would look
    // like a new one.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN ||
        value > INT_MAX) {
        eng::log("TopDataLayer: stored %s is no number, read as %lld", key,
                 static_cast<long long>(defaultValue));
        return defaultValue;
    }
    return value;
}

// A layer whose init fails is deleted at once, and its destructor takes the observers back. On
// success the layer is autoreleased: the caller must add it to a parent or retain it to keep it.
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
    // A missing layout isn't a failure of init; the layer is then created without content. The
    // portrait is set after this step because it needs the nodes found in it.
    start();
    setNeedShowButton(nullptr);
    refreshHead(eng::Integer::create(UserDataManager::getUserChoosedHead()));
    hideActionImage();
    return true;
}

// The steps depend on each other: the player node must be known before buildPlayer, buildVip and
// buildShopButtons search in it, and buildPlayer must have found the energy label before showPower
// writes to it.
void TopDataLayer::start() {
    m_root = ScreenAdaptation::createCsbNode("TopData.csb", true);
    if (m_root == nullptr) {
        eng::log("TopDataLayer: no layout, the top bar stays empty");
        return;
    }
    addChild(m_root, 0, "topData");
    m_player = seek(m_root, "player");
    buildSideButtons();
    buildPlayer();
    buildVip();
    showPower(UserDataManager::getUserPowerValue(), UserDataManager::getUserMaxPowerValue());
    startPowerCountDown();
    buildShopButtons();
}

void TopDataLayer::buildSideButtons() {
    if (auto* sign = seekAs<eng::ui::Button>(m_root, "sign")) {
        sign->addClickEventListener([](eng::Ref*) { addToRunningScene(SignInToReward::create()); });
        // A flag that was never stored reads as not signed in, so a new player sees the mark too.
        if (!UserXmlEncryption::getUserDataBoolForKey("isSignToday", false)) addCueMark(sign);
    }
    if (auto* task = seekAs<eng::ui::Button>(m_root, "task")) {
        task->addClickEventListener([](eng::Ref*) { addToRunningScene(DailyTask::create()); });
        if (isDailyTaskRewardWaiting()) addCueMark(task);
    }
    if (auto* turnTable = seekAs<eng::ui::Button>(m_root, "turnTable")) {
        turnTable->addClickEventListener(
            [](eng::Ref*) { addToRunningScene(LotteryScene::create()); });
    }
}

void TopDataLayer::buildPlayer() {
    if (auto* head = seekAs<eng::ui::ImageView>(m_player, "head")) {
        head->setTouchEnabled(true);
        head->addTouchEventListener([head](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            switch (type) {
                case eng::ui::Widget::TouchEventType::BEGAN:
                    head->setScale(kPortraitPressedScale);
                    break;
                case eng::ui::Widget::TouchEventType::ENDED:
                    // Both ends of a touch, this one and the canceled one, must restore the size,
                    // or the portrait would stay enlarged. The user screen opens only when the
                    // touch ends on the portrait.
                    head->setScale(kPortraitScale);
                    addToRunningScene(UserView::create());
                    break;
                case eng::ui::Widget::TouchEventType::CANCELED:
                    head->setScale(kPortraitScale);
                    break;
                case eng::ui::Widget::TouchEventType::MOVED:
                    break;
            }
        });
    }
    setUserName(UserDataManager::getUserName());
    // Kept as plain widgets because they are used in two ways: fitCurrencyLabel scales any widget,
    // while setLabelText needs a bitmap font label and casts for it.
    m_gold = seekAs<eng::ui::Widget>(m_player, "gold");
    m_diamond = seekAs<eng::ui::Widget>(m_player, "diamond");
    m_power = seekAs<eng::ui::Widget>(m_player, "power");
    setLabelText(m_gold, std::to_string(UserDataManager::getUserGold()));
    // Fitting has to follow the new text, because the scale depends on the width of that text.
    fitCurrencyLabel(m_gold);
    setLabelText(m_diamond, std::to_string(UserDataManager::getUserDiamond()));
    fitCurrencyLabel(m_diamond);
    refreshLevel();
}

void TopDataLayer::buildVip() {
    if (auto* button = addTransparentButton(seek(m_player, "vipBtn"), 10.0f, 6.0f)) {
        button->addClickEventListener(
            [](eng::Ref*) { addToRunningScene(VipPrivilege::create(false)); });
    }
    // The one call that moves the progress label; later refreshes pass false.
    showVip(true);
}

void TopDataLayer::buildShopButtons() {
    if (auto* addGold = addTransparentButton(seek(m_player, "addGold"), 10.0f, 10.0f)) {
        addGold->addTouchEventListener([](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            // The listener hears of all touch phases; without this test one tap would open several
            // shops.
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            ShopLayer* shop = ShopLayer::create();
            if (shop == nullptr) return;
            addToRunningScene(shop);
            shop->changeItem(ShopLayer::goodsType_Gold);
        });
    }
    if (auto* addPower = addTransparentButton(seek(m_player, "addPower"), 10.0f, 10.0f)) {
        addPower->addClickEventListener([](eng::Ref*) {
            ShopLayer* shop = ShopLayer::create();
            if (shop == nullptr) return;
            addToRunningScene(shop);
            // The shop is put on the scene first and then switched to the energy goods; the gold
            // button does the same with its own goods.
            shop->changeItem(ShopLayer::goodsType_Energy);
        });
    }
    if (auto* rank = seekAs<eng::ui::Button>(m_root, "gameCenterRank")) {
        // The ranking button has no screen behind it; its click is answered with nothing.
        rank->addClickEventListener([](eng::Ref*) {});
    }
    if (auto* achieve = seekAs<eng::ui::Button>(m_root, "achieve")) {
        achieve->addClickEventListener([](eng::Ref*) { addToRunningScene(Achieve::create()); });
    }
}

void TopDataLayer::setUserName(const std::string& name) {
    auto* text = seekAs<eng::ui::Text>(m_player, "name");
    if (text == nullptr) return;
    text->setString(name);
    float width = text->getContentSize().width;
    // Names are shrunk to fit but never enlarged: a width of 140 gives 112 / 140 = 0.8. Setting 1
    // for the others matters when a short name follows a long one.
    text->setScale(width > kNameWidth ? kNameWidth / width : 1.0f);
}

void TopDataLayer::refreshLevel() {
    int level = UserDataManager::getUserLevel();
    // The level number is a child of the portrait, so it is searched for there and not in the
    // player node directly.
    setLabelText(seek(seek(m_player, "head"), "level"), std::to_string(level));
    if (auto* bar = seekAs<eng::ui::LoadingBar>(m_player, "levelBar")) {
        bar->setPercent(UserDataManager::getUserLevelPercent());
    }
    int need = SkillManager::getInstance()->getPlayerLevelData(level).Player_Exp;
    // Shows the experience the player has against what the current level asks for, such as
    // "120/300".
    setLabelText(seek(m_player, "levelPer"), pair(UserDataManager::getUserNowExp(), need));
}

void TopDataLayer::refreshVip() {
    showVip(false);
}

// Repaints badge, level picture, bar and progress text from the stored VIP data. moveLabel shifts
// the text 10 units to the right of where it stands now, so passing true again would push it
// further each time.
void TopDataLayer::showVip(bool moveLabel) {
    int vipLevel = UserDataManager::getUserVipLevel();
    if (auto* badge = seekAs<eng::Sprite>(m_player, "vip")) {
        badge->setSpriteFrame(vipLevel > 0 ? "vip_icon2.png" : "vip_icon1.png");
    }
    if (auto* picture = seekAs<eng::ui::ImageView>(m_player, "vipLevel")) {
        picture->loadTexture("vip" + std::to_string(vipLevel) + ".png",
                             eng::ui::Widget::TextureResType::PLIST);
    }
    if (auto* bar = seekAs<eng::ui::LoadingBar>(m_player, "vipBar")) {
        bar->setPercent(UserDataManager::getUserVipPercent());
    }
    std::map<int, vipUpdate> table = UserDataManager::loadVipData();
    // Looks up the row of the next level: level 0 uses row 1 and level 4 uses row 5. Levels 5 and
    // above use row 6, the last one asked for.
    auto row = table.find(vipLevel > 4 ? 6 : vipLevel + 1);
    int next = row == table.end() ? 0 : row->second.Vip_Exp;
    if (eng::Node* label = seek(m_player, "vipPer")) {
        // The store keeps what is still missing, so what has been reached is the difference: a row
        // of 100 with 30 missing shows "70/100".
        setLabelText(label, pair(next - UserDataManager::getUserNeedMoneyToUpdate(), next));
        if (moveLabel) label->setPositionX(label->getPositionX() + 10.0f);
    }
}

// Repaints energy as well as gold and diamonds, so this one notification covers all three after a
// purchase or a restored document. The sender is ignored.
void TopDataLayer::refreshGold(eng::Ref*) {
    setLabelText(m_gold, std::to_string(UserDataManager::getUserGold()));
    fitCurrencyLabel(m_gold);
    setLabelText(m_diamond, std::to_string(UserDataManager::getUserDiamond()));
    fitCurrencyLabel(m_diamond);
    showPower(UserDataManager::getUserPowerValue(), UserDataManager::getUserMaxPowerValue());
}

void TopDataLayer::showPower(int power, int maximum) {
    setLabelText(m_power, pair(power, maximum));
    fitCurrencyLabel(m_power);
}

// The portrait id must arrive as an eng::Integer. With any other payload, or none, the old picture
// stays and a line is logged.
void TopDataLayer::refreshHead(eng::Ref* value) {
    auto* id = dynamic_cast<eng::Integer*>(value);
    if (id == nullptr) {
        eng::log("TopDataLayer: refreshUserHead without a portrait id, portrait unchanged");
        return;
    }
    auto* head = seekAs<eng::ui::ImageView>(m_player, "head");
    if (head == nullptr) return;
    long long portrait = id->getValue();
    char frame[48];
    // The id here is the short one. Padding brings the frame name to six digits: 5 gives
    // "100005m.png" and 12 gives "100012m.png".
    std::snprintf(frame, sizeof frame, portrait <= 9 ? "10000%lldm.png" : "1000%lldm.png",
                  portrait);
    head->loadTexture(frame, eng::ui::Widget::TextureResType::PLIST);
}

// The value goes to the player store and not into a field, so it outlives this layer.
void TopDataLayer::setGameTime(int seconds) {
    UserXmlEncryption::setUserDataIntegerForKey("lastGameTime", seconds);
}
