/*
 * Builds one fairy's card and turns touches on it into calls of openDetail. Setup fills the layout
 * by looking nodes up by name and passes over most that the layout lacks, but m_root is set first
 * in every case, since the later lookups and setBuyFairy start from it. Ownership is read once, at
 * creation, and decides the dark copy, the lock and whether a press is accepted; setBuyFairy later
 * changes the same card in place. A press is armed when the touch begins, may be disarmed by a
 * move, and acts only when the touch ends.
 */
#include "game/battle/FairyNode.h"

#include "engine/base/Log.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/player/UserDataManager.h"

#include <cmath>  // std::fabs for the horizontal move that cancels a press
#include <cstdio>

namespace {

// Indexed by colour minus 1, so the order must stay that of fairyColorType: blue, green, yellow,
// red.
const char* const kUpdateTitles[4] = {"skillBlue_update.png", "skillGreen_update.png",
                                      "skillYellow_update.png", "skillRed_update.png"};

}  // namespace

FairyNode* FairyNode::createWithType(fairyColorType colour, FAIRY_ID fairyId, bool inHall) {
    auto* card = new FairyNode();
    if (!card->initWithType(colour, fairyId, inHall)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

// Blue is also the answer for a value outside the enum, so there is a frame name for whatever
// number is cast to a colour.
std::string FairyNode::getBgTextureByType(fairyColorType colour) {
    switch (colour) {
        case FAIRY_COLOR_GREEN:
            return "Spirit_GreenFrame.png";
        case FAIRY_COLOR_YELLOW:
            return "Spirit_YellowFrame.png";
        case FAIRY_COLOR_RED:
            return "Spirit_RedFrame.png";
        default:
            return "Spirit_BlueFrame.png";
    }
}

bool FairyNode::initWithType(fairyColorType colour, FAIRY_ID fairyId, bool inHall) {
    // When the frame picture cannot be used, a plain sprite is tried instead; creation fails only
    // if both do.
    if (!eng::Sprite::initWithFile(getBgTextureByType(colour)) && !eng::Sprite::init()) {
        return false;
    }
    m_colour = colour;
    m_fairyId = fairyId;
    m_inHall = inHall;
    m_owned = UserDataManager::getUserHadFairy(fairyId);
    const int number = static_cast<int>(fairyId) - 100000;

    eng::Node* layout = ScreenAdaptation::createCsbNode("FairyNode.csb", false);
    if (layout != nullptr) {
        addChild(layout);
        m_root = ScreenAdaptation::seekNodeByName(layout, "rootNode");
    }
    if (m_root == nullptr) {
        // Without its layout the card still carries its pictures on a plain root.
        m_root = eng::Node::create();
        m_root->setName("rootNode");
        addChild(m_root);
    }
    // The two formats pad numbers below 10 to two digits: id 100007 gives number 7 and
    // "FailyName07.png", id 100012 gives "FailyName12.png".
    char picture[40];
    std::snprintf(picture, sizeof picture, number <= 9 ? "FailyName0%d.png" : "FailyName%d.png",
                  number);
    if (auto* name = dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(m_root, "name"))) {
        name->setTexture(picture);
    }
    auto* fairy = dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(m_root, "fairy"));
    const std::string fairyPicture = std::to_string(static_cast<int>(fairyId)) + ".png";
    // A picture made here gets the same name as the layout's own, because setBuyFairy looks it up
    // again as "fairy".
    if (fairy == nullptr) {
        fairy = eng::Sprite::create(fairyPicture);
        fairy->setName("fairy");
        m_root->addChild(fairy);
    } else {
        fairy->setTexture(fairyPicture);
    }
    if (!m_owned) {
        // A dark copy over the picture until the fairy is bought.
        auto* dark = eng::Sprite::create(fairyPicture);
        dark->setName("fairyDark");
        dark->setColor({60, 60, 60});
        dark->setPosition(fairy->getPosition());
        // One z-order above the picture, so the copy covers it. It is a direct child of m_root,
        // where setBuyFairy removes it by name.
        m_root->addChild(dark, fairy->getLocalZOrder() + 1);
    }
    if (eng::Node* lv = ScreenAdaptation::seekNodeByName(m_root, "Lv")) {
        if (auto* level =
                dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(lv, "level"))) {
            level->setString(std::to_string(UserDataManager::getUserFairyLevel(fairyId)));
        }
    }
    if (eng::Node* button = ScreenAdaptation::seekNodeByName(m_root, "updateOrBuy")) {
        button->setVisible(inHall);
        if (auto* widget = dynamic_cast<eng::ui::Button*>(button)) {
            // The flag is read at the moment of the click, so a later setTouchable governs the
            // button too. Ownership is not asked for here, unlike in onTouchBegan, as the button
            // also serves fairies still to be bought.
            widget->addClickEventListener([this](eng::Ref*) {
                if (m_touchable) openDetail();
            });
        }
    }
    if (inHall && !m_owned) {
        auto* lock = eng::Sprite::create("Battle_Lock.png");
        lock->setName("Lock");
        const eng::Size size = m_root->getContentSize();
        lock->setPosition(0.5f * size.width, 0.5f * size.height);
        m_root->addChild(lock, 10);
    }

    // The result of onTouchBegan decides whether this listener gets the rest of that touch: after
    // false, neither the move nor the end handler runs for it.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        return onTouchBegan(touch->getLocation());
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
        onTouchMoved(touch->getLocation());
    };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { onTouchEnded(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// The point comes in world coordinates and is converted only for the hit test, whose edges count
// as inside. m_touchStartX keeps the unconverted x, because onTouchMoved compares it with
// unconverted points; mixing the two would cancel presses wrongly.
bool FairyNode::onTouchBegan(const eng::Vec2& point) {
    if (!m_touchable || !m_owned) return false;
    const eng::Vec2 local = convertToNodeSpace(point);
    const eng::Size size = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    m_touchStartX = point.x;
    m_pressed = true;
    setScale(0.95f);
    return true;
}

// The distance is taken from where the touch began, not from the last move, and a cancelled press
// is not armed again. From a start at x = 100, a move to 100.8 keeps the press, 101.5 cancels it,
// and going back to 100 changes nothing. Vertical movement does not count.
void FairyNode::onTouchMoved(const eng::Vec2& point) {
    if (std::fabs(point.x - m_touchStartX) > 1.0f) m_pressed = false;
}

// The scale goes back to 1 for a cancelled press as well, since onTouchMoved leaves the card
// shrunk.
void FairyNode::onTouchEnded() {
    setScale(1.0f);
    if (m_pressed) openDetail();
    m_pressed = false;
}

void FairyNode::openDetail() {
    eng::log("FairyNode: FairyValue::create for fairy %d is not built; no detail view",
             static_cast<int>(m_fairyId));
}

// Works one way: false does nothing and cannot take a fairy away. It changes only the card and
// writes nothing to the player's data, which the caller must see to. Setting m_owned is what lets
// onTouchBegan accept presses from now on.
void FairyNode::setBuyFairy(bool bought) {
    if (!bought) return;
    m_owned = true;
    m_root->removeChildByName("Lock");
    m_root->removeChildByName("fairyDark");
    if (auto* fairy =
            dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(m_root, "fairy"))) {
        fairy->setTexture(std::to_string(static_cast<int>(m_fairyId)) + ".png");
    }
    if (eng::Node* button = ScreenAdaptation::seekNodeByName(m_root, "updateOrBuy")) {
        const int colour = static_cast<int>(m_colour);
        if (auto* title =
                dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(button, "title"))) {
            // Yellow, 3, picks index 2; a colour outside 1 to 4 falls back to the blue title
            // instead of reading past the table.
            title->setTexture(kUpdateTitles[(colour >= 1 && colour <= 4 ? colour : 1) - 1]);
        }
        // The button now stands for an upgrade, so the purchase price and its currency mark are
        // hidden.
        if (eng::Node* price = ScreenAdaptation::seekNodeByName(button, "price")) {
            price->setVisible(false);
        }
        if (eng::Node* type = ScreenAdaptation::seekNodeByName(button, "priceType")) {
            type->setVisible(false);
        }
    }
}

void FairyNode::setUpdateVisible(bool visible) {
    if (eng::Node* update = ScreenAdaptation::seekNodeByName(m_root, "update")) {
        update->setVisible(visible);
    }
}
