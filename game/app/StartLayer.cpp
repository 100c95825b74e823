/*
 * Shows the title screen and, as part of building it, brings the player's daily state up to date.
 * init loads the sprite sheet, builds the layout with its looping animations, runs the day check,
 * adds an announcement if there is one and commits the score. The day check compares the stored
 * "lastZeroTime" with today's value, and that key is what keeps a second title screen on the same
 * day from handing out tickets again. A tap on the start button puts the mode selection into the
 * parent MainScene and removes this layer.
 */
#include "game/app/StartLayer.h"

#include "engine/action/Actions.h"
#include "engine/assets/AnimationCache.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Clock.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/TimeDelta.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/DailyTask.h"

#include <rapidjson/document.h>

#include <cstdlib>  // lrand48 for the random name

// isNewDay raises this flag but does not lower it: a later call on the same day returns false and
// leaves it true.
bool StartLayer::m_bIsNewDay = false;

namespace {

// Frames named by format with n for n in [first, last], delaySec each.
eng::Animate* frameAnimation(const char* format, int first, int last, float delaySec) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // Frames missing from the cache are skipped, which shortens the animation. With none found the
    // result is null, and loopFrames then leaves the node still.
    for (int n = first; n <= last; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    return eng::Animate::create(eng::Animation::create(frames, delaySec));
}

// Takes a null node, so callers can pass a search result unchecked. The title uses frames 2 to 10,
// nine frames of 0.1 s, and then holds for 1.5 s, which makes a loop of 2.4 s.
void loopFrames(eng::Node* node, const char* format, int first, int last, float pauseSec) {
    if (node == nullptr) return;
    eng::Animate* animate = frameAnimation(format, first, last, 0.1f);
    if (animate == nullptr) return;
    eng::ActionInterval* once = animate;
    if (pauseSec > 0.0f)
        once = eng::Sequence::create(animate, eng::DelayTime::create(pauseSec), nullptr);
    node->runAction(eng::RepeatForever::create(once));
}

}  // namespace

StartLayer* StartLayer::create() {
    auto* layer = new StartLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Undoes the sheet loading at the start of init, also when init failed and create deletes the
// layer.
StartLayer::~StartLayer() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("GameStart.plist");
    eng::TextureCache::getInstance()->removeTextureForKey("GameStart.png");
}

// The sheet is loaded before buildScreen, whose frame animations look their frames up by name in
// the cache. A missing layout does not fail init, so the daily reset runs even then.
bool StartLayer::init() {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameStart.plist",
                                                                  "GameStart.png");
    if (!eng::Layer::init()) return false;
    UserDataManager::setUserVipPercent(0);
    buildScreen();
    isNewDay();
    addAnnouncement();
    RequestServer::commitPveScore();
    return true;
}

void StartLayer::buildScreen() {
    eng::Node* root = ScreenAdaptation::createCsbNode("GameStart.csb", false);
    if (root == nullptr) return;
    addChild(root);

    if (auto* start =
            dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(root, "start"))) {
        // The factors cancel out (1.1 x 1/1.1 x 1.2 x 1/1.2 = 1), so the button is back at its
        // starting scale after each 6 s round and does not grow over time.
        start->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleBy::create(1.0f, 1.1f), eng::ScaleBy::create(2.0f, 1.0f / 1.1f),
            eng::ScaleBy::create(2.0f, 1.2f), eng::ScaleBy::create(1.0f, 1.0f / 1.2f), nullptr)));
        start->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            SoundManger::getInstance()->playEffect("common_popup_window.mp3");
            // The parent is looked up while this layer is still attached. Removal comes last
            // because it can release the layer that this handler belongs to.
            if (auto* menu = dynamic_cast<MainScene*>(getParent())) {
                menu->setSwitchLayer(layerMode_SelectMode, 0);
            }
            removeFromParent();
        });
    }
    // The nested search limits "sp" to the title's own subtree, so a node of that name elsewhere
    // in the layout is not taken. If "title" is missing, the null passes through both calls.
    loopFrames(
        ScreenAdaptation::seekNodeByName(ScreenAdaptation::seekNodeByName(root, "title"), "sp"),
        "main_tittle%02d.png", 2, 10, 1.5f);
    loopFrames(
        ScreenAdaptation::seekNodeByName(ScreenAdaptation::seekNodeByName(root, "dancer"), "eyes"),
        "dancerEyes%02d.png", 1, 10, 0.0f);
    loopFrames(ScreenAdaptation::seekNodeByName(root, "wing"), "wing%02d.png", 1, 10, 0.0f);
    loopFrames(ScreenAdaptation::seekNodeByName(root, "bigCook"), "bigCook%02d.png", 1, 10, 0.0f);
    loopFrames(ScreenAdaptation::seekNodeByName(root, "meteor"), "meteor%02d.png", 1, 5, 0.0f);
    if (eng::Node* ball = ScreenAdaptation::seekNodeByName(root, "ball")) {
        // The moves add up to zero (20 - 40 + 40 - 20), so the ball swings 20 units to either side
        // of its place without drifting.
        ball->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(1.0f, eng::Vec2(0, 20)),
                                  eng::MoveBy::create(2.0f, eng::Vec2(0, -40)),
                                  eng::MoveBy::create(2.0f, eng::Vec2(0, 40)),
                                  eng::MoveBy::create(1.0f, eng::Vec2(0, -20)), nullptr)));
    }
}

// The steps before the date check run on every call, not just on a new day. A player whose name is
// still empty therefore gets another try at a random one each time.
bool StartLayer::isNewDay() {
    UserXmlEncryption::setUserDataBoolForKey("isFirstCountDown", true);
    UserDataManager::setUserHadFairy(100013, true);
    if (UserDataManager::getUserName().empty()) randName();

    int64_t today = base::zeroTime(0);
    // A store without the key yields 0, which differs from today's value, so a first run gets the
    // full reset.
    if (UserXmlEncryption::getUserDataLongForKey("lastZeroTime", 0) == today) return false;

    m_bIsNewDay = true;
    DailyTask::refreshTask();

    // Each counter is reset by adding minus what it holds.
    UserDataManager::setUserEndlessNum(-UserDataManager::getUserEndlessNum());
    UserDataManager::setUserArenaNum(-UserDataManager::getUserArenaNum());
    UserDataManager::setUserGoldmineNum(-UserDataManager::getUserGoldmineNum());
    UserDataManager::setUserFreeTurntableNum(-UserDataManager::getUserFreeTurntableNum());
    UserDataManager::setUserFreeRelive(-UserDataManager::getUserFreeRelive());
    UserDataManager::setChallengeBossTimes(-UserDataManager::getChallengeBossTimes());

    // These are the amounts without VIP. A row adds to them: VIP_EndlessNum 3 gives 3 + 2 = 5
    // endless tickets. Revivals have no base amount and come from the row alone.
    int endless = 2, arena = 2, goldmine = 2, spins = 1, revivals = 0;
    int vipLevel = UserDataManager::getUserVipLevel();
    if (vipLevel > 0) {
        std::map<int, vipUpdate> table = UserDataManager::loadVipData();
        auto row = table.find(vipLevel);
        // A VIP level without a row counts as no VIP.
        if (row != table.end()) {
            endless = row->second.VIP_EndlessNum + 2;
            arena = row->second.VIP_ArenaNum + 2;
            goldmine = row->second.VIP_GoldmineNum + 2;
            spins = row->second.VIP_TurntableNum + 1;
            revivals = row->second.VIP_Revive;
        }
    }
    // These setters add to the stored count, so the amounts come out right only after the counters
    // were brought to zero above. The same holds for the 5 boss challenges below.
    UserDataManager::setUserEndlessNum(endless);
    UserDataManager::setUserArenaNum(arena);
    UserDataManager::setUserGoldmineNum(goldmine);
    UserDataManager::setUserFreeTurntableNum(spins);
    UserDataManager::setUserFreeRelive(revivals);

    UserXmlEncryption::setUserDataIntegerForKey("rewardNumber", 10);
    UserXmlEncryption::setUserDataBoolForKey("isWatchVideo", false);
    UserDataManager::setChallengeBossTimes(5);
    UserXmlEncryption::setUserDataLongForKey("lastDarkTime", 0);
    UserXmlEncryption::setUserDataLongForKey("Task_Time_Began", eng::Clock::nowSec());
    UserXmlEncryption::setUserDataBoolForKey("toDayIsSign", false);
    UserXmlEncryption::setUserDataBoolForKey("isShowSignView", false);
    // Written last: a run killed in the middle of the reset does it again on the next start
    // instead of leaving the day with zeroed tickets.
    UserXmlEncryption::setUserDataLongForKey("lastZeroTime", today);
    return true;
}

// On an unreadable file or a badly formed entry the name is left as it was.
void StartLayer::randName() {
    std::string text = eng::FileUtils::getInstance()->getStringFromFile("randName.json");
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());  // no recursion on deep nesting
    if (doc.HasParseError() || !doc.IsArray() || doc.Empty()) return;
    long n = static_cast<long>(doc.Size());
    // The two halves are drawn independently, so the first may come from entry 3 and the second
    // from entry 7. The check for an empty array above keeps the modulo from dividing by zero.
    long i = lrand48() % n;
    long j = lrand48() % n;
    const rapidjson::Value& pre = doc[static_cast<rapidjson::SizeType>(i)];
    const rapidjson::Value& post = doc[static_cast<rapidjson::SizeType>(j)];
    if (!pre.IsObject() || !post.IsObject() || !pre.HasMember("preName") ||
        !pre["preName"].IsString() || !post.HasMember("postName") || !post["postName"].IsString()) {
        return;
    }
    UserDataManager::setUserName(std::string(pre["preName"].GetString()) +
                                 post["postName"].GetString());
}

// An empty context means there is nothing to announce. Order 10 puts the window above the layout,
// which was added at the default order.
void StartLayer::addAnnouncement() {
    const VersionConfig::Announcement& note = VersionConfig::getInstance()->getAnnouncement();
    if (note.context.empty()) return;
    HintWindow* window = HintWindow::create(0, HintWindow::CountDownType_Announcement, 0, 0);
    if (window == nullptr) return;
    addChild(window, 10);
    window->setAnnouncementMessage(note.title, note.context, note.times, note.sign);
}
