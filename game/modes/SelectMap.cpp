/*
 * Shows the story stages as buttons on paged backgrounds and lets the player switch between the
 * normal and the mineral variant. Opening the map builds the pages once, then the normal stages,
 * and over them the mineral ones if that mode was saved. A mode switch throws the stage buttons
 * away and rebuilds them from stars read afresh, counting the unlocked stages on the way. That
 * count picks the page to scroll to, while the count of normal stages taken at opening decides
 * whether the mineral mode and the boss challenge may be entered.
 */
#include "game/modes/SelectMap.h"

#include "engine/action/Actions.h"
#include "engine/assets/AnimationCache.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/app/MainScene.h"
#include "game/app/SoundManger.h"
#include "game/content/CopyData.h"
#include "game/content/DataPool.h"
#include "game/content/MapData.h"
#include "game/host/MakeGray.h"
#include "game/modes/ChallengeBoos.h"
#include "game/modes/CopyRewardTable.h"
#include "game/modes/MapItem.h"
#include "game/modes/ModesCommon.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>  // lrand48 for the pause of a reward fairy's hop

namespace {

constexpr float kNarrowWidth = 960.0f;
constexpr float kWideWidth = 1136.0f;
constexpr float kPageHeight = 640.0f;
// The offset gives the backgrounds tags 101 to 110, by which makeItem finds the parent of a stage
// button.
constexpr int kBackgroundTag = 100;  // + page number 1 to 10
// Marks the wobble of a mode button, so that showMode can stop it without touching other actions.
constexpr int kWobbleTag = 7;

bool isBossPicture(const std::string& picture) {
    // A stage counts as a boss stage by its picture's name alone; the match is case-sensitive.
    return picture.find("BOSS") != std::string::npos;
}

}  // namespace

SelectMap* SelectMap::create(int mapId, int value) {
    auto* layer = new SelectMap();
    if (!layer->init(mapId, value)) {
        delete layer;
        return nullptr;
    }
    // From here the layer belongs to the autorelease pool, so the caller has to add it to a parent
    // or retain it to keep it.
    layer->autorelease();
    return layer;
}

SelectMap::~SelectMap() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("SelectMap.plist");
}

bool SelectMap::init(int mapId, int value) {
    if (!eng::Layer::init()) return false;
    m_mapId = mapId;
    m_value = value;
    m_wide = ModesCommon::isWide();
    // The frames have to be loaded before buildPages, which takes its titles from sprite frames.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("SelectMap.plist",
                                                                  "SelectMap.png");
    // Without data for the map the stage list stays empty: the pages and controls still appear,
    // with no stage buttons.
    if (MapData* map = DataPool::getInstance()->m_mapDataManager.getMapData(mapId)) {
        m_copies = map->getCopyDataList();
    }
    // Keeps the list to the 10 x 20 = 200 stages the pages have room for.
    if (static_cast<int>(m_copies.size()) > kPages * kStagesPerPage) {
        m_copies.resize(kPages * kStagesPerPage);
    }
    // Read before the stages are built, since makeItem looks up each stage's reward here.
    m_rewardFairies = CopyRewardTable::rewardFairies(CopyRewardTable::read());
    buildPages();
    // The normal stages are built first even when mineral mode was saved, because their unlocked
    // count is needed on the next line and the mineral rebuild starts the count again.
    buildStages(false);
    m_normalUnlockedCount = m_unlockedCount;
    if (UserXmlEncryption::getUserDataBoolForKey("difficultCopy", false)) buildStages(true);
    buildControls();
    showMode();
    scrollToFrontier();
    return true;
}

void SelectMap::onEnter() {
    eng::Layer::onEnter();
    eng::AnimationCache::getInstance()->removeAllAnimations();
    // Drops the textures that nothing but the cache holds, such as those of a screen just left;
    // the ones used by this map's sprites stay.
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

void SelectMap::buildPages() {
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    float width = m_wide ? kWideWidth : kNarrowWidth;
    m_pageView = eng::ui::PageView::create();
    m_pageView->setName("pageView");
    m_pageView->setContentSize(eng::Size(width, kPageHeight));
    m_pageView->setCustomScrollThreshold(10.0f);
    m_pageView->setPosition(origin);
    addChild(m_pageView);
    // Counts from 1 to match the file names and tags, while the page view counts its pages from 0:
    // picture i lies on page i - 1.
    for (int i = 1; i <= kPages; ++i) {
        eng::ui::Widget* page = eng::ui::Widget::create();
        page->setContentSize(eng::Size(width, kPageHeight));
        char name[40];
        std::snprintf(name, sizeof name, "copy_scene_bg%d.jpg", i);
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(name);
        // A missing picture still gives an empty sprite, so the stage buttons of that page have a
        // parent to hang on.
        eng::Sprite* background =
            texture != nullptr ? eng::Sprite::createWithTexture(texture) : eng::Sprite::create();
        background->setAnchorPoint(eng::Vec2(0, 0));
        // The scale is 1136 / 960, about 1.18. The stage buttons are children of the background
        // and grow and shift with it, so their stored positions need no wide variant.
        if (m_wide) background->setScale(kWideWidth / kNarrowWidth);
        page->addChild(background, 0, kBackgroundTag + i);
        if (auto* frame = eng::Sprite::createWithSpriteFrameName("title_frame.png")) {
            frame->setPosition(width / 2, kPageHeight * 0.85f);
            page->addChild(frame, 1);
        }
        // Pads by hand to two digits: title_03.png for 3, title_10.png for 10.
        std::snprintf(name, sizeof name, i < 10 ? "title_0%d.png" : "title_%d.png", i);
        if (auto* title = eng::Sprite::createWithSpriteFrameName(name)) {
            title->setPosition(width / 2, kPageHeight * 0.85f);
            page->addChild(title, 2);
        }
        m_pageView->addPage(page);
    }
}

MapItem* SelectMap::getItem(int copyId) const {
    for (MapItem* item : m_items) {
        if (item->getCopyId() == copyId) return item;
    }
    return nullptr;
}

void SelectMap::buildStages(bool isMineral) {
    for (MapItem* item : m_items) item->removeFromParent();
    // Removing the buttons may free them, so the raw pointers are dropped at once.
    m_items.clear();
    // Set before the stars are read and the buttons made, since makeItem goes by this mode.
    m_isMineral = isMineral;
    m_unlockedCount = 0;
    // Each stage's stars are read from the store once per rebuild: a button's state needs its
    // own and its neighbours'.
    m_stars.clear();
    for (CopyData* copy : m_copies) {
        int id = copy->getId();
        m_stars[id] = isMineral ? UserDataManager::getUserMinerCopyStar(id)
                                : UserDataManager::getUserCopyStar(id);
    }
    for (size_t i = 0; i < m_copies.size(); ++i) {
        CopyData* next = i + 1 < m_copies.size() ? m_copies[i + 1] : nullptr;
        MapItem* item = makeItem(m_copies[i], next, i + 1 == m_copies.size());
        // A stage whose button could not be made is skipped, so m_items can be shorter than
        // m_copies and its index is not a stage number. getItem searches by id for that reason.
        if (item != nullptr) m_items.push_back(item);
    }
}

MapItem* SelectMap::makeItem(CopyData* copy, CopyData* next, bool isLast) {
    // As CopyData::isLocked and isMinerLocked decide, over the stars read for this rebuild.
    auto lockedInMode = [this](const CopyData* c) {
        // Stage 1 is open from the start; any other stage opens with the first star of the stage
        // whose id is one lower. With stars 3, 1, 0 on stages 1 to 3, stage 3 is open and stage 4
        // is locked.
        if (c->getId() == 1) return false;
        auto previous = m_stars.find(c->getId() - 1);
        if (previous != m_stars.end()) return previous->second <= 0;
        // Reached when the previous id is not in this map's list, and so has no entry in m_stars.
        return m_isMineral ? c->isMinerLocked() : c->isLocked();
    };
    int id = copy->getId();
    bool locked = lockedInMode(copy);
    bool boss = isBossPicture(copy->getTexture());
    // The frontier is the open stage followed by a locked one. The last stage has no follower and
    // so cannot be it.
    bool frontier = !locked && !isLast && next != nullptr && lockedInMode(next);
    std::string picture = copy->getTexture();
    if (locked) {
        // A locked boss keeps its own picture, which is covered in grey further down; other locked
        // stages share one plain button.
        picture = boss ? copy->getTexture() : "btn.png";
    } else if (frontier && !boss) {
        picture = "btnChallenging.png";
    }
    MapItem* item = MapItem::createWithFile(picture, m_isMineral, locked);
    if (item == nullptr) return nullptr;
    item->setCopyData(copy);
    item->setName("stage" + std::to_string(id));
    if (frontier) item->addChallengingarrow();
    if (!locked) ++m_unlockedCount;
    if (locked && isBossPicture(picture)) {
        if (eng::Sprite* grey = MakeGray::createSprite(picture)) {
            // Anchored at the lower left corner and left at position 0, so the grey copy covers
            // the button's picture exactly.
            grey->setAnchorPoint(eng::Vec2(0, 0));
            item->addChild(grey, 1);
        }
    }
    // Stage 20 gives page 0 and stage 21 page 1, whose background has tag 102.
    int page = pageOfStage(id);
    eng::Node* parent = m_pageView->getPage(page) != nullptr
                            ? m_pageView->getPage(page)->getChildByTag(kBackgroundTag + page + 1)
                            : nullptr;
    if (parent == nullptr) return nullptr;
    item->setPosition(static_cast<float>(copy->getcopyButtonX()),
                      static_cast<float>(copy->getcopyButtonY()));
    item->setScale(item->getRestScale());
    bool won = !locked && !frontier && !isLast;
    // A boss stage with an open follower is drawn above the other buttons of its page. The last
    // stage keeps order 1 even when it is open.
    parent->addChild(item, boss && won ? 10 : 1);
    // Reward fairies show in normal mode, and just as long as the player does not own them.
    if (!m_isMineral) {
        auto reward = m_rewardFairies.find(id);
        if (reward != m_rewardFairies.end() && !UserDataManager::getUserHadFairy(reward->second)) {
            addRewardFairy(item, reward->second);
        }
    }
    int stars = m_stars[id];
    // A negative map value hides the stars, with -3 as the one exception.
    if (stars >= 1 && (m_value >= 0 || m_value == -3)) addStarBadge(item, stars);
    return item;
}

void SelectMap::addRewardFairy(MapItem* item, int fairyId) {
    auto* fairy = eng::Sprite::createWithSpriteFrameName(std::to_string(fairyId) + ".png");
    if (fairy == nullptr) return;
    fairy->setName("rewardFairy");
    fairy->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    fairy->setPosition(item->getContentSize().width / 2, 20.0f);
    fairy->setScale(0.5f);
    double r = static_cast<double>(lrand48()) / 2147483648.0;
    // lrand48 gives 0 to 2^31 - 1, so r lies in [0, 1) and the pause between 0.4 and 2.4 seconds;
    // r = 0.5 gives 1.4. It is drawn once per fairy, so neighbours do not hop in step.
    float pauseSec = static_cast<float>(2.0 * (r + 0.2));
    const eng::Vec2 still(0, 0);
    // All four jumps have no displacement, so the fairy ends each round where it began and does
    // not drift however long this repeats.
    fairy->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(pauseSec), eng::JumpBy::create(0.2f, still, 10.0f, 1),
        eng::JumpBy::create(0.2f, still, 5.0f, 1), eng::JumpBy::create(0.2f, still, -10.0f, 1),
        eng::JumpBy::create(0.2f, still, -5.0f, 1), nullptr)));
    item->addChild(fairy, 3);
}

// The stars of a won stage under its button; a boss stage wears them as a badge at its top
// left.
void SelectMap::addStarBadge(MapItem* item, int stars) {
    auto* badge = eng::Node::create();
    badge->setName("stars");
    const float step = 26.0f;
    // More than three stars are shown as three. The badge is then 78 wide, with the stars centred
    // at 13, 39 and 65.
    int shown = std::min(stars, 3);
    badge->setContentSize(eng::Size(step * static_cast<float>(shown), step));
    for (int s = 0; s < shown; ++s) {
        if (auto* star = eng::Sprite::createWithSpriteFrameName("map_star.png")) {
            star->setPosition(step * (static_cast<float>(s) + 0.5f), step / 2);
            badge->addChild(star);
        }
    }
    if (item->isBossStage()) {
        badge->setAnchorPoint(eng::Vec2(0, 1));
        badge->setPosition(20.0f, 40.0f);
        badge->setScale(0.7f);
    } else {
        badge->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        // Hung by its top edge 4 points above the button's bottom, so most of the row lies below
        // the button.
        badge->setPosition(item->getContentSize().width / 2, 4.0f);
    }
    item->addChild(badge, 4);
}

void SelectMap::buildControls() {
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();
    m_modePicture = eng::Sprite::createWithSpriteFrameName("commonmode.png");
    if (m_modePicture != nullptr) {
        m_modePicture->setName("modePicture");
        m_modePicture->setPosition(origin.x + visible.width / 2, origin.y + 30.0f);
        addChild(m_modePicture, 5);
    }
    // The lambda may take the locals by reference because it is used up within this method. The
    // click listener it installs lives on and therefore copies the action.
    auto makeButton = [&](const char* name, const char* caption, float x,
                          std::function<void()> action) {
        auto* button = eng::ui::Button::create(std::string(name) + ".png", "", "",
                                               eng::ui::Widget::TextureResType::PLIST);
        button->setName(name);
        button->setPosition(eng::Vec2(origin.x + x, origin.y + 62.0f));
        if (caption != nullptr) {
            if (auto* text = eng::Sprite::createWithSpriteFrameName(caption)) {
                text->setPosition(button->getContentSize().width / 2, 0.0f);
                button->addChild(text, 1);
            }
        }
        button->addClickEventListener([action](eng::Ref*) {
            SoundManger::getInstance()->playEffect("buttonClink.mp3");
            action();
        });
        addChild(button, 5);
        return button;
    };
    // The mode buttons are measured from the right edge: at a visible width of 1136 they stand at
    // 846, 956 and 1066.
    float right = visible.width;
    makeButton("return", nullptr, 60.0f, [this] { onReturn(); });
    m_normalButton =
        makeButton("normalItem", "ordinarytext.png", right - 290.0f, [this] { onNormalMode(); });
    m_mineralButton = makeButton("mineralItem", "difficultytext.png", right - 180.0f,
                                 [this] { onMineralMode(); });
    if (VersionConfig::getInstance()->isOpenChallengeBoss()) {
        makeButton("bossItem", "bosstext.png", right - 70.0f, [this] { onBossMode(); });
    }
}

void SelectMap::showMode() {
    if (m_modePicture != nullptr) {
        m_modePicture->setSpriteFrame(m_isMineral ? "difficultmode.png" : "commonmode.png");
    }
    auto still = [](eng::ui::Button* button) {
        if (button == nullptr) return;
        // Both buttons are reset before one is picked, so the mode just left stops wobbling. The
        // action can stop at any angle, hence the rotation back to 0.
        button->stopActionByTag(kWobbleTag);
        button->setRotation(0.0f);
        button->setScale(1.0f);
    };
    still(m_normalButton);
    still(m_mineralButton);
    eng::ui::Button* shown = m_isMineral ? m_mineralButton : m_normalButton;
    if (shown == nullptr) return;
    shown->setScale(1.3f);
    eng::Action* wobble = eng::RepeatForever::create(eng::Sequence::create(
        eng::RotateTo::create(0.1f, 5.0f), eng::RotateTo::create(0.1f, -5.0f), nullptr));
    wobble->setTag(kWobbleTag);
    shown->runAction(wobble);
}

void SelectMap::scrollToFrontier() {
    // Takes the unlocked stages as running on from stage 1. 20 unlocked give page 0, 21 give page
    // 1 and 200 give page 9; a count of 0 is treated as 1 and also opens page 0.
    int page = std::clamp((std::max(m_unlockedCount, 1) - 1) / kStagesPerPage, 0, kPages - 1);
    m_pageView->scrollToPage(page);
}

void SelectMap::onNormalMode() {
    // The rebuild goes first: showMode reads the mode it sets and scrollToFrontier the count it
    // makes.
    buildStages(false);
    UserXmlEncryption::setUserDataBoolForKey("difficultCopy", false);
    showMode();
    scrollToFrontier();
}

void SelectMap::onMineralMode() {
    // Asks for the normal count, because m_unlockedCount holds the mineral stages while that mode
    // is shown. 20 is refused, 21 passes.
    if (m_normalUnlockedCount < kMineralNeeds) {
        ModesCommon::showToast(kToastNotYet, 1);
        return;
    }
    buildStages(true);
    UserXmlEncryption::setUserDataBoolForKey("difficultCopy", true);
    showMode();
    scrollToFrontier();
}

void SelectMap::onBossMode() {
    if (m_normalUnlockedCount < kBossNeeds) {
        ModesCommon::showToast(kToastNotYet, 2);
        return;
    }
    // The challenge is laid over the running scene; the map stays in place beneath it.
    ModesCommon::addToRunningScene(ChallengeBoos::create(), 10);
}

void SelectMap::onReturn() {
    // Holds the layer until this method ends, since the parent's reference goes with the removal
    // below.
    eng::RefPtr<SelectMap> self(this);
    if (auto* menu = dynamic_cast<MainScene*>(getParent())) {
        menu->setSwitchLayer(layerMode_SelectMode, 0);
    }
    removeFromParent();
}
