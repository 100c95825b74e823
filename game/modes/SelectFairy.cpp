/*
 * Runs the line-up popup that precedes a battle: it shows title, text and rewards, offers a
 * ranking and starts the fight. The constructor loads one fairy id per slot and subscribes to
 * notifications; init builds the reward list and then the screen, whose delayed step fills the
 * slots from that list. The copy id and the boss flag choose the title, the energy check and the
 * scene to load. Starting stores the line-up, then replaces the running scene. Ranking replies
 * come back as notifications and count while m_rankPending is set.
 */
#include "game/modes/SelectFairy.h"

#include "engine/action/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/app/HintWindow.h"
#include "game/app/LoadingScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/content/CopyData.h"
#include "game/content/DataPool.h"
#include "game/modes/CopyRewardTable.h"
#include "game/modes/ModesCommon.h"
#include "game/modes/RankView.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <cstdio>

namespace {

constexpr int kTextBossTitle = 10017;
constexpr int kTextArenaTitle = 10028;
constexpr int kTextEndlessTitle = 10029;
constexpr float kDescriptionWidth = 380.0f;
constexpr int kRankKindStage = 3;
constexpr int kMineralRankOffset = 200;

// Indexed by reward type 0 to 6, so the order has to follow the type numbers of
// CopyRewardTable::rewardList. Type 7 builds its picture name from the fairy id.
const char* const kRewardPictures[7] = {
    "ExpReward.png",         "goldReward.png",      "diamondReward.png",  "energyReward.png",
    "refreshpropReward.png", "holypowerReward.png", "physical_reward.png"};

// The stage name with its first "%d" replaced by the stage id; every other character is kept,
// so a name is never used as a format.
std::string stageTitle(const std::string& name, int copyId) {
    size_t at = name.find("%d");
    if (at == std::string::npos) return name;
    // The + 2 skips the marker itself: "Stage %d" with id 12 becomes "Stage 12", and a second "%d"
    // would stay as it is.
    return name.substr(0, at) + std::to_string(copyId) + name.substr(at + 2);
}

}  // namespace

// Row 0 also feeds the constructor, which hands its entries to getUserFairyId: slot 3 passes
// 100007.
const int SelectFairy::vFairyId2[kRows][kColours] = {{100013, 100002, 100007, 100004},
                                                     {100005, 100010, 100003, 100016},
                                                     {100009, 100006, 100011, 100012},
                                                     {100001, 100014, 100015, 100008}};

SelectFairy* SelectFairy::create(int copyId, bool isMineral, bool isBossStage, bool isBoss) {
    auto* popup = new SelectFairy(copyId, isMineral, isBossStage, isBoss);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

SelectFairy::SelectFairy(int copyId, bool isMineral, bool isBossStage, bool isBoss)
    : m_copyId(copyId), m_isMineral(isMineral), m_isBossStage(isBossStage), m_isBoss(isBoss) {
    for (int slot = 1; slot <= kColours; ++slot) {
        // Slots count from 1 and the arrays from 0, hence the - 1 here and in gotoGameWorld.
        m_fairyIds[slot - 1] = UserDataManager::getUserFairyId(slot, vFairyId2[0][slot - 1]);
    }
    // The callbacks capture this, so they must not outlive the popup. Registering them under this
    // lets the destructor remove them in one call.
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(
        this, [this](eng::Ref* data) { onCopyRankSuccess(data); },
        "NOTIFI_CONNECT_COPY_RANK_SUCCESS");
    centre->addObserver(
        this, [this](eng::Ref* data) { onCopyRankFailed(data); },
        "NOTIFI_CONNECT_COPY_RANK_FAILED");
    centre->addObserver(
        this, [this](eng::Ref* data) { onSelectFairyMove(data); }, "selectFairyMove");
    m_narrow = eng::Director::getInstance()->getVisibleSize().width <= 1000.0f;
}

SelectFairy::~SelectFairy() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool SelectFairy::init() {
    setScaleSize(false);
    if (!CommonActionLayer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("SelectFairy.plist",
                                                                  "SelectFairy.png");
    // Ids of 0 and below are modes without a map stage; no rewards are looked up and the list
    // stays empty.
    if (m_copyId > 0) buildRewardList();
    buildScreen();
    return true;
}

void SelectFairy::buildRewardList() {
    std::vector<CopyReward> rows = CopyRewardTable::read();
    CopyReward row = CopyRewardTable::find(rows, m_copyId);
    // Normal and mineral mode keep separate stars, so a stage won in one can still offer its
    // one-time rewards in the other.
    int stars = m_isMineral ? UserDataManager::getUserMinerCopyStar(m_copyId)
                            : UserDataManager::getUserCopyStar(m_copyId);
    bool owned = row.fairy != 0 && UserDataManager::getUserHadFairy(row.fairy);
    m_rewardList = CopyRewardTable::rewardList(row, stars > 0, m_isMineral, owned);
}

void SelectFairy::buildScreen() {
    m_root = ScreenAdaptation::createCsbNode("SelectFairy.csb", false);
    if (m_root == nullptr) return;
    addChild(m_root, 0, "selectSprite");

    if (auto* start =
            dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(m_root, "startGame"))) {
        start->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            // The listener also hears the press and the moves of a touch; the fight starts on
            // release.
            if (type == eng::ui::Widget::TouchEventType::ENDED) gotoGameWorld();
        });
        if (auto* power =
                dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(start, "power"))) {
            // These texts repeat the costs of 10 and 5 that gotoGameWorld checks; change both
            // together.
            power->setString(m_copyId < 1 ? "0" : (m_isMineral ? "-10" : "-5"));
        }
    }
    m_rank = dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(m_root, "rank"));
    if (m_rank != nullptr) {
        m_rank->setVisible(m_isBossStage);
        m_rank->setEnabled(m_isBossStage);
        m_rank->addClickEventListener([this](eng::Ref*) {
            // The button stays off until a success or failure notice turns it on again, which
            // prevents a second request meanwhile. The flag is set before the request, so even an
            // immediate reply would be accepted.
            m_rank->setEnabled(false);
            m_rankPending = true;
            RequestServer::getCopyData(m_copyId, m_isMineral);
        });
    }
    if (auto* close =
            dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(m_root, "close"))) {
        close->addClickEventListener([this](eng::Ref*) {
            SoundManger::getInstance()->playEffect("switch_turnoff.mp3");
            removeColorLayerAndSelf();
        });
    }
    buildTitle();
    buildLists();
    bindSkillTips();
    bindToggles();
}

void SelectFairy::buildTitle() {
    auto* title = dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(m_root, "title"));
    eng::Node* information = ScreenAdaptation::seekNodeByName(m_root, "information");
    const ConfigText& texts = DataPool::getInstance()->m_configText;
    if (m_copyId <= 0) {
        // The boss flag outranks the id: id 0 gives the boss title with the flag and the endless
        // title without it; a negative id without the flag gives the arena title.
        int id = m_isBoss ? kTextBossTitle : (m_copyId == 0 ? kTextEndlessTitle : kTextArenaTitle);
        if (title != nullptr) title->setString(texts.getText(id));
        if (information != nullptr) information->setVisible(false);
        return;
    }
    ConfigCopyData stage = DataPool::getInstance()->m_configCopy.getConfigCopyData(m_copyId);
    if (title != nullptr) title->setString(stageTitle(stage.name, m_copyId));
    auto* frame = ScreenAdaptation::seekNodeByName(information, "desList");
    auto* description =
        dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(frame, "description"));
    if (frame != nullptr && description != nullptr) {
        description->setString(stage.condition);
        // Measured after setString, since the width depends on the new text.
        float width = description->getContentSize().width;
        eng::Size box = frame->getContentSize();
        // A text 400 wide stretches the frame to 415 and starts at 7.5, which leaves 7.5 at both
        // ends. At 380 or less the frame keeps its size and the text is centred.
        if (width > kDescriptionWidth) {
            frame->setContentSize(eng::Size(width + 15.0f, box.height));
            description->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
            description->setPosition(eng::Vec2(7.5f, box.height / 2));
        } else {
            description->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            description->setPosition(eng::Vec2(box.width / 2, box.height / 2));
        }
    }
    // By the time this runs the reward list has to be complete; init builds it before the screen.
    scheduleOnce([this](float) { fillRewardSlots(); }, 0.5f, "fillRewards");
}

// Rewards go into the slots that exist, in ascending type; a reward without a slot is left out.
void SelectFairy::fillRewardSlots() {
    eng::Node* information = ScreenAdaptation::seekNodeByName(m_root, "information");
    if (information == nullptr) return;
    // Slots are numbered apart from the types: rewards of types 0, 2 and 7 take Sprite_1, Sprite_2
    // and Sprite_3, without gaps.
    int slot = 1;
    for (const auto& [type, amount] : m_rewardList) {
        eng::Node* place =
            ScreenAdaptation::seekNodeByName(information, "Sprite_" + std::to_string(slot));
        if (place == nullptr) break;
        ++slot;
        eng::Vec2 centre(place->getContentSize().width / 2, place->getContentSize().height / 2);
        std::string picture = type == 7 ? std::to_string(amount) + "b.png" : kRewardPictures[type];
        // A missing picture costs just the icon: the slot stays taken and a count is still added.
        if (auto* icon = eng::Sprite::createWithSpriteFrameName(picture)) {
            icon->setName("reward" + std::to_string(type));
            icon->setPosition(centre);
            if (type == 7) icon->setScale(0.5f);
            place->addChild(icon);
        }
        // For a fairy the amount is an id, so no number is shown.
        if (type == 7) continue;
        auto* count = eng::ui::Text::create(std::to_string(amount), "", 18.0f);
        count->setName("amount");
        count->setPosition(eng::Vec2(centre.x, centre.y - 30.0f));
        place->addChild(count, 1);
    }
}

void SelectFairy::gotoGameWorld() {
    // The flag is set right before the scene is replaced. Further taps then do nothing, while an
    // attempt that ends earlier leaves it clear and can be repeated.
    if (m_started) return;
    SoundManger::getInstance()->playEffect("battle_begin.mp3");
    // Stored ahead of the energy check, so the chosen line-up is kept even if the fight does not
    // start.
    for (int slot = 1; slot <= kColours; ++slot) {
        UserDataManager::setUserFairyId(slot, m_fairyIds[slot - 1]);
    }
    LoadingScene* loading = nullptr;
    int64_t now = eng::Clock::nowSec();
    // Tested first because a boss challenge may carry an id of 0 or below, which the next branches
    // would take for endless or arena mode.
    if (m_isBoss) {
        // Stamped when the fight starts, as the endless and arena stamps are.
        UserXmlEncryption::setUserDataLongForKey("lastChallengeBossTime", now);
        loading = LoadingScene::create(true, 0, false, true);
    } else if (m_copyId == 0) {
        UserDataManager::setUserEndlessNum(-1);
        UserXmlEncryption::setUserDataLongForKey("lastDarkTime", now);
        loading = LoadingScene::create(true, 0, false, false);
    } else if (m_copyId < 0) {
        UserDataManager::setUserArenaNum(-1);
        UserXmlEncryption::setUserDataLongForKey("lastArenaTime", now);
        // challengePlayer replaces the scene itself, so the return keeps the common ending below
        // from running as well.
        challengePlayer(m_copyId);
        return;
    } else {
        int needs = m_isMineral ? 10 : 5;
        // The energy is compared here, not deducted: on a normal stage 5 is enough and 4 brings up
        // the prompt.
        if (UserDataManager::getUserPowerValue() < needs) {
            HintWindow* prompt = HintWindow::create(0, HintWindow::CountDownType_NoEnergy,
                                                    HintWindow::kPictureNoEnergy, 20);
            // Order 20 lies above the 10 at which MapItem adds this popup, so the prompt covers it
            // and the line-up is still there afterwards.
            ModesCommon::addToRunningScene(prompt, 20);
            return;
        }
        loading = LoadingScene::create(true, m_copyId, m_isMineral, false);
    }
    if (loading == nullptr) return;
    m_started = true;
    eng::Director::getInstance()->replaceScene(loading);
}

void SelectFairy::challengePlayer(int) {
    // The loading scene gets -1 whatever negative id the popup was opened with.
    LoadingScene* loading = LoadingScene::create(true, -1, false, false);
    if (loading == nullptr) return;
    m_started = true;
    eng::Director::getInstance()->replaceScene(loading);
}

// Replies count only while this popup's own request is outstanding.
void SelectFairy::onCopyRankSuccess(eng::Ref* data) {
    if (!m_rankPending) return;
    m_rankPending = false;
    if (m_rank != nullptr) m_rank->setEnabled(true);
    // A payload that is null or not an eng::String becomes an empty text, and the ranking view
    // opens all the same.
    auto* text = dynamic_cast<eng::String*>(data);
    // Both modes use the same ranking kind, so the offset keeps them apart: stage 5 is passed as 5
    // in normal mode and as 205 in mineral mode.
    int rankId = m_isMineral ? m_copyId + kMineralRankOffset : m_copyId;
    ModesCommon::addToRunningScene(
        RankView::create(kRankKindStage, text != nullptr ? text->getString() : "", rankId), 30);
}

void SelectFairy::onCopyRankFailed(eng::Ref*) {
    if (!m_rankPending) return;
    m_rankPending = false;
    // Turned on again after a failure too, so the player can ask once more.
    if (m_rank != nullptr) m_rank->setEnabled(true);
    ModesCommon::showToast(kToastServerFailed, 0);
}
