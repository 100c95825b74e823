// The skill bar's life cycle, its layout and the display setters.
#include "game/battle/SkillLayer.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/app/ScreenAdaptation.h"
#include "game/battle/GameScene.h"
#include "game/battle/WallLayer.h"
#include "game/content/SkillManager.h"
#include "game/host/MakeGray.h"
#include "game/player/UserDataManager.h"

#include <algorithm>
#include <cstdlib>  // lrand48 picks the slot a seal covers

namespace {

// Both tables are indexed by slot - 1, as are m_skillButtons, m_bars, m_fairyImages and
// m_slotFairy, so the colour order must stay the same in all of them.
constexpr const char* kSkillButtons[4] = {"skillB", "skillG", "skillY", "skillR"};
constexpr const char* kBars[4] = {"BarB", "BarG", "BarY", "BarR"};
// The layout is drawn for a screen 1136 units wide; the right-hand column keeps its distance
// from the right edge on narrower screens.
constexpr float kLayoutWidth = 1136.0f;
constexpr const char* kRightColumn[6] = {"pause",   "gameHelp", "energy",
                                         "refresh", "mushroom", "quick"};

bool isValidFairy(int fairyId) {
    return fairyId >= 100001 && fairyId <= 100016;
}

}  // namespace

SkillLayer* SkillLayer::create(bool isArena) {
    auto* layer = new SkillLayer();
    if (!layer->initWithArena(isArena)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SkillLayer::initWithArena(bool isArena) {
    if (!eng::Layer::init()) return false;
    m_isArena = isArena;
    return true;
}

void SkillLayer::onEnter() {
    eng::Layer::onEnter();
    // onEnter can run more than once for the same layer; without this check a second entry would
    // build the display and its listeners again.
    if (m_started) return;
    start();
    refresh();
}

// Gives null while the layer has no parent or sits under another kind of node, so callers check
// the result.
GameScene* SkillLayer::scene() const {
    return dynamic_cast<GameScene*>(getParent());
}

void SkillLayer::start() {
    m_started = true;
    for (int slot = 1; slot <= 4; ++slot) {
        const int fairyId = UserDataManager::getUserFairyId(slot, 0);
        // Slots keep the short number 1..16, with 0 for empty: 100007 is stored as 7, and an id
        // outside the valid range counts as empty.
        m_slotFairy[slot - 1] = isValidFairy(fairyId) ? fairyId - 100000 : 0;
    }
    m_energyProps = UserDataManager::getUserProNumber(0);
    m_refreshProps = UserDataManager::getUserProNumber(1);
    m_mushroomProps = UserDataManager::getUserProNumber(2);
    m_hudNode = ScreenAdaptation::createCsbNode("GameWorld.csb", false);
    if (m_hudNode == nullptr) {
        eng::log("SkillLayer: GameWorld.csb is missing; the battle runs without its display");
        // The empty node lets the rest of start run unchanged: name lookups find nothing and the
        // setters skip their drawing.
        m_hudNode = eng::Node::create();
    }
    addChild(m_hudNode);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (visible.width < kLayoutWidth) {
        for (const char* name : kRightColumn) {
            if (eng::Node* node = ScreenAdaptation::seekNodeByName(m_hudNode, name)) {
                // On a screen 960 wide the shift is 176, so a button drawn at 1100 moves to 924
                // and stays 36 units from the right edge.
                node->setPositionX(node->getPositionX() - (kLayoutWidth - visible.width));
            }
        }
    }
    eng::Node* player = playerChild("");
    if (m_isArena && player != nullptr) {
        if (eng::Node* wave = player->getChildByName("wave")) wave->setVisible(false);
        // The labels below the panel still exist and are still written to, they are just not seen.
        player->setVisible(false);
    }
    // Ties a named button to a member function. In the arena the button is hidden and gets no
    // listener; elsewhere only the end of a touch runs the handler, and a name missing from the
    // layout is skipped.
    auto bind = [this](const char* name, void (SkillLayer::*handler)()) {
        auto* button = getNamedButton(name);
        if (button == nullptr) return;
        if (m_isArena) {
            button->setVisible(false);
            return;
        }
        button->addTouchEventListener(
            [this, handler](eng::Ref*, eng::ui::Widget::TouchEventType t) {
                if (t == eng::ui::Widget::TouchEventType::ENDED) (this->*handler)();
            });
    };
    bind("energy", &SkillLayer::onEnergyProp);
    bind("refresh", &SkillLayer::onRefreshProp);
    bind("mushroom", &SkillLayer::onMushroomProp);
    bind("pause", &SkillLayer::onPause);
    bind("gameHelp", &SkillLayer::onHelp);
    bind("quick", &SkillLayer::onQuickProp);
    // This has to follow the loop that fills m_slotFairy, since buildSkillButton decides from it
    // whether a slot is playable.
    for (int slot = 1; slot <= 4; ++slot) buildSkillButton(slot);
    if (m_isArena) initPodbotData();
    // What the scene handed over before the display existed is shown now.
    setUserGold(0);
    setUserDiamond(0);
    setWave(m_wave, m_waveTotal);
    setScore(m_score);
    setGameTime(m_gameTime);
    // Skipped until a base value has been handed over, because setHp treats 0 hit points as a
    // defeat and would end the battle.
    if (m_baseHp > 0) setHp(m_hp, m_hp, m_baseHp);
    if (m_isArena) setArenaCountDownTime(m_arenaCountdown);
}

// Looks up the parts of one slot's button and then takes one of two ways: an owned fairy gets its
// picture and, unless skills fire by themselves, a touch listener; anything else locks the slot.
// The cached pointers stay null for parts the layout lacks, so users of them must check.
void SkillLayer::buildSkillButton(int slot) {
    const int index = slot - 1;
    auto* button = dynamic_cast<eng::ui::Button*>(
        ScreenAdaptation::seekNodeByName(m_hudNode, kSkillButtons[index]));
    if (button == nullptr) return;
    m_skillButtons[index] = button;
    m_bars[index] = dynamic_cast<eng::ui::LoadingBar*>(button->getChildByName(kBars[index]));
    if (m_bars[index] != nullptr) m_bars[index]->setPercent(0.0f);
    m_fairyImages[index] = button->getChildByName("fairy");
    if (eng::Node* sp = button->getChildByName("sp")) sp->setVisible(false);
    const int number = m_slotFairy[index];
    const int fairyId = 100000 + number;
    // The test for 0 comes first, so the store is never asked about the id 100000 that an empty
    // slot would produce.
    if (number != 0 && UserDataManager::getUserHadFairy(fairyId)) {
        const std::string picture = std::to_string(fairyId) + ".png";
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(m_fairyImages[index])) {
            image->loadTexture(picture, eng::ui::Widget::TextureResType::PLIST);
        }
        // The setting is read once, while the button is built; changing it later neither adds nor
        // removes the listener.
        if (!isAutoRelease()) {
            button->addTouchEventListener(
                [this, slot](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                    if (type == eng::ui::Widget::TouchEventType::ENDED) onSkillButton(slot);
                });
        }
        return;
    }
    // Not owned, or no fairy at all: locked for the battle, shown grey with the lock.
    m_lockedSlots[index] = true;
    button->setEnabled(false);
    const eng::Vec2 centre(button->getContentSize().width / 2, button->getContentSize().height / 2);
    eng::Node* cover = nullptr;
    // An empty slot has no fairy to show in grey, so its lock goes straight onto the button.
    if (number != 0) cover = MakeGray::createSprite(std::to_string(fairyId) + ".png");
    if (cover != nullptr) {
        cover->setScale(0.5f);
        cover->setPosition(centre);
        button->addChild(cover, 5, "gray");
    }
    eng::Sprite* lock = eng::Sprite::createWithSpriteFrameName("Battle_Lock.png");
    if (lock != nullptr) {
        if (cover != nullptr) {
            // The lock becomes a child of the cover, so it is placed in the cover's own
            // coordinates and shares its scale of 0.5; on a bare button it keeps its full size.
            lock->setPosition(cover->getContentSize().width / 2,
                              cover->getContentSize().height / 2);
            cover->addChild(lock);
        } else {
            lock->setPosition(centre);
            button->addChild(lock, 5, "lock");
        }
    }
}

bool SkillLayer::isAutoRelease() const {
    // The override can only switch automatic release on; when it is off the stored setting
    // decides.
    return m_autoReleaseOverride ||
           eng::UserDefault::getInstance()->getBoolForKey("IsAutoReleaseSkill", false);
}

eng::Node* SkillLayer::playerChild(const std::string& name) const {
    if (m_hudNode == nullptr) return nullptr;
    eng::Node* player = m_hudNode->getChildByName("player");
    if (name.empty() || player == nullptr) return player;
    return ScreenAdaptation::seekNodeByName(player, name);
}

// Slots count from 1. Null means either a slot out of range or a button the layout does not have.
eng::ui::Button* SkillLayer::getSkillButton(int slot) const {
    return slot >= 1 && slot <= 4 ? m_skillButtons[slot - 1] : nullptr;
}

eng::ui::Button* SkillLayer::getNamedButton(const std::string& name) const {
    if (m_hudNode == nullptr) return nullptr;
    return dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(m_hudNode, name));
}

std::string SkillLayer::getLabelText(const std::string& name) const {
    // In the arena the top display is searched first, except for "diamond" and "wave", which are
    // read from the player panel. A name not found at the top falls back to that panel as well.
    eng::Node* root = m_isArena && m_pvpTopNode != nullptr && name != "diamond" && name != "wave"
                          ? ScreenAdaptation::seekNodeByName(m_pvpTopNode, name)
                          : nullptr;
    if (root == nullptr) root = playerChild(name);
    auto* text = dynamic_cast<eng::ui::Text*>(root);
    if (text == nullptr) return {};
    std::string shown = text->getString();
    if (name == "wave" && text->getChildByName("endless") != nullptr &&
        text->getChildByName("endless")->isVisible()) {
        // The endless sign is a sprite and not part of the string, so it is added as a character:
        // wave 3 without a total reads "3/~".
        shown += "~";
    }
    return shown;
}

float SkillLayer::labelWidthLimit(float wide, float narrow) const {
    // A width of exactly 1000 still takes the narrow limit.
    return eng::Director::getInstance()->getVisibleSize().width > 1000.0f ? wide : narrow;
}

void SkillLayer::setLabel(eng::Node* node, const std::string& text, float maxWidth) {
    auto* label = dynamic_cast<eng::ui::Text*>(node);
    if (label == nullptr) return;
    label->setString(text);
    // Back to full size first, so that a label shrunk for a long text grows again when a shorter
    // one fits.
    label->setScale(1.0f);
    const float width = label->getContentSize().width;
    // A text 144 wide with a limit of 72 is drawn at half size; a limit of 0 turns the fitting
    // off.
    if (maxWidth > 0.0f && width > maxWidth) label->setScale(maxWidth / width);
}

void SkillLayer::stopQuickBtnAction() {
    if (eng::Node* quick = getNamedButton("quick")) quick->stopAllActions();
}

void SkillLayer::setUserGold(int n) {
    // With 0 the store is left alone and the call only redraws. The label shows the figure read
    // back from the store, not n.
    if (n != 0) UserDataManager::setUserGold(n, true);
    m_gold = UserDataManager::getUserGold();
    eng::Node* label = m_isArena && m_pvpTopNode != nullptr
                           ? ScreenAdaptation::seekNodeByName(m_pvpTopNode, "gold")
                           : playerChild("gold");
    setLabel(label, std::to_string(m_gold), labelWidthLimit(108.0f, 72.0f));
}

void SkillLayer::setUserDiamond(int n) {
    if (n != 0) UserDataManager::setUserDiamond(n, true);
    setLabel(playerChild("diamond"), std::to_string(UserDataManager::getUserDiamond()),
             labelWidthLimit(108.0f, 72.0f));
}

// Shows "wave/total", or the wave followed by the infinity sprite when total is 0. Both values are
// kept before the label is looked up, so a call made before the display exists is caught up by
// start.
void SkillLayer::setWave(int wave, int total) {
    m_wave = wave;
    m_waveTotal = total;
    auto* label = dynamic_cast<eng::ui::Text*>(playerChild("wave"));
    if (label == nullptr) return;
    label->setScale(1.0f);
    eng::Node* endless = label->getChildByName("endless");
    if (total > 0) {
        // The shown wave never passes the total: wave 12 of 10 reads "10/10".
        label->setString(std::to_string(std::min(wave, total)) + "/" + std::to_string(total));
        if (endless != nullptr) endless->setVisible(false);
    } else {
        label->setString(std::to_string(wave) + "/");
        // The sprite is made on first need and then found again by its name, so repeated calls
        // only show and move it.
        if (endless == nullptr) {
            endless = eng::Sprite::createWithSpriteFrameName("infinite.png");
            if (endless != nullptr) {
                endless->setAnchorPoint({0.0f, 0.5f});
                label->addChild(endless, 1, "endless");
            }
        }
        if (endless != nullptr) {
            endless->setVisible(true);
            // Placed after the new string is set, since the label's width changes with the number
            // of digits.
            endless->setPosition(label->getContentSize().width, label->getContentSize().height / 2);
        }
    }
    float width = label->getContentSize().width;
    // The sprite hangs outside the label's own size and has to be added by hand. A label of 50 and
    // a sprite of 30 make 80, which a limit of 65 scales to about 0.81; the sprite shrinks along
    // as a child.
    if (total == 0 && endless != nullptr) width += endless->getContentSize().width;
    const float limit = labelWidthLimit(80.0f, 65.0f);
    if (width > limit) label->setScale(limit / width);
}

void SkillLayer::setScore(int score) {
    m_score = score;
    setLabel(playerChild("score"), std::to_string(score), 0.0f);
}

void SkillLayer::setGameTime(int seconds) {
    m_gameTime = seconds;
    setLabel(playerChild("time"), std::to_string(seconds), 0.0f);
}

// Has two ways of being called. Normally hp is the new value; with an oldHp of -1 it is the damage
// to take from a count kept here. Otherwise oldHp is not used.
void SkillLayer::setHp(int oldHp, int hp, int baseHp) {
    if (oldHp == -1) {
        // An own count that starts at the player level's hit points.
        const int levelHp = SkillManager::getInstance()
                                ->getPlayerLevelData(UserDataManager::getUserLevel())
                                .Player_Hp;
        // A negative count means it has not started yet. With 500 hit points for the level, a
        // first call with 120 leaves 380 and a second with 50 leaves 330.
        if (m_ownHp < 0) m_ownHp = levelHp;
        m_ownHp = std::max(m_ownHp - hp, 0);
        hp = m_ownHp;
        baseHp = levelHp;
    }
    m_baseHp = baseHp;
    m_hp = std::max(hp, 0);
    float percent =
        baseHp > 0 ? 100.0f * static_cast<float>(hp) / static_cast<float>(baseHp) : 0.0f;
    if (hp <= 0) {
        percent = 0.0f;
        GameScene* battle = scene();
        // Asking isGameOver first keeps later calls with 0 hit points from ending the battle
        // again.
        if (battle != nullptr && !battle->isGameOver()) battle->onOver();
    }
    eng::Node* top = m_isArena ? m_pvpTopNode : nullptr;
    eng::Node* bar =
        top != nullptr ? ScreenAdaptation::seekNodeByName(top, "myHpBar") : playerChild("bloodBar");
    eng::Node* label = top != nullptr ? ScreenAdaptation::seekNodeByName(top, "myHpLabel")
                                      : playerChild("bloodPer");
    if (auto* loading = dynamic_cast<eng::ui::LoadingBar*>(bar)) {
        // Hit points above the base would give more than 100 percent, so the bar is held at full
        // while the label shows the real figure.
        loading->setPercent(std::clamp(percent, 0.0f, 100.0f));
    }
    setLabel(label, std::to_string(m_hp) + "/" + std::to_string(baseHp), 0.0f);
    GameScene* battle = scene();
    // The checks on the scene and its wall layer come before isShielded because either can be null
    // here.
    if (m_isArena && hp != baseHp && battle != nullptr && battle->getWallLayer() != nullptr &&
        battle->getWallLayer()->isShielded()) {
        setPodbotSkillYellow1(0.0f, true);
    }
}

void SkillLayer::setArenaCountDownTime(int seconds) {
    // Kept even when there is no top display yet, so that start can show it later.
    m_arenaCountdown = seconds;
    if (m_pvpTopNode == nullptr) return;
    setLabel(ScreenAdaptation::seekNodeByName(m_pvpTopNode, "countDown"), std::to_string(seconds),
             0.0f);
}

void SkillLayer::refresh() {
    const std::pair<const char*, int> counts[3] = {
        {"energy", m_energyProps}, {"refresh", m_refreshProps}, {"mushroom", m_mushroomProps}};
    for (const auto& [name, count] : counts) {
        eng::Node* button = getNamedButton(name);
        if (button == nullptr) continue;
        // A count wider than 20 units is shrunk to fit its button.
        setLabel(button->getChildByName("number"), std::to_string(count), 20.0f);
    }
}

bool SkillLayer::sealRandomFairySlot() {
    std::vector<int> open;
    for (int slot = 0; slot < 4; ++slot) {
        // Slots that were locked from the beginning are left out too, so a seal always covers a
        // fairy that could still be used.
        if (!m_sealed[slot] && !m_lockedSlots[slot]) open.push_back(slot);
    }
    // This also protects the remainder below, which would otherwise divide by zero.
    if (open.empty()) return false;
    // The list holds indexes from 0 while sealFairySlot counts from 1. With {0, 2, 3} open, a
    // random 7 picks entry 1, which is index 2 and so slot 3.
    return sealFairySlot(open[static_cast<size_t>(lrand48()) % open.size()] + 1);
}

bool SkillLayer::sealFairySlot(int slot) {
    // A sealed slot is locked as well, so sealing it a second time is refused here.
    if (slot < 1 || slot > 4 || m_lockedSlots[slot - 1]) return false;
    m_lockedSlots[slot - 1] = true;
    // Set besides the lock so that a sealed slot can be told from one locked because its fairy is
    // not owned.
    m_sealed[slot - 1] = true;
    eng::ui::Button* button = m_skillButtons[slot - 1];
    if (button != nullptr && button->getChildByName("seal") == nullptr) {
        if (eng::Sprite* seal = eng::Sprite::createWithSpriteFrameName("skeleton_marshal_22.png")) {
            seal->setPosition(button->getContentSize().width / 2,
                              button->getContentSize().height / 2);
            button->addChild(seal, 20, "seal");
        }
    }
    // The seal holds even if the button or its picture is missing; the result speaks of the slot's
    // state, not of the sprite.
    return true;
}

int SkillLayer::getPower(ELE_TYPE colour) const {
    // Using colour - 1 as the index relies on the four colours running from 1 to 4 in the same
    // order as the slots.
    return colour >= ELE_BLUE && colour <= ELE_RED ? m_power[colour - 1] : 0;
}

eng::Vec2 SkillLayer::getGoldCounterPosition() const {
    const eng::Node* gold = playerChild("gold");
    // This is the label's local origin turned into world coordinates, not its centre; without the
    // label the result is (0, 0).
    return gold != nullptr ? gold->convertToWorldSpace(eng::Vec2{0.0f, 0.0f}) : eng::Vec2{};
}

eng::Node* SkillLayer::getBloodBar() const {
    // Looks in the player panel in the arena too, although setHp draws to "myHpBar" there once the
    // top display exists.
    return playerChild("bloodBar");
}
