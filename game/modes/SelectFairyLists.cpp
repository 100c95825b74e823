// The line-up's colour lists: the fairies, the jump to the chosen rows, the snap to a row, the
// names, the skill tips and the two skill toggles.
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/app/ScreenAdaptation.h"
#include "game/host/MakeGray.h"
#include "game/modes/SelectFairy.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/FairyValue.h"

#include <algorithm>
#include <cmath>  // std::fabs in the list position of an offset
#include <cstdio>

namespace {

// Indexed by colour - 1. Each name is the first half of a layout node name, so "blue" leads to
// "blueFairyName", "blueSkillName" and "blueDes".
const char* const kColourNames[SelectFairy::kColours] = {"blue", "green", "yellow", "red"};
constexpr float kSnapSec = 0.1f;
constexpr float kFairyNameWidth = 130.0f;
constexpr float kSkillNameWidth = 120.0f;
constexpr float kNarrowShift = 88.0f;

// Turns an id into a sprite frame name by its offset from 100000, padded to two digits:
// "SkillName" and 100007 give "SkillName07.png".
std::string twoDigitName(const char* stem, int fairyId) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%02d.png", stem, fairyId - 100000);
    return name;
}

// Names are scaled down to fit their width, never up.
void fitWidth(eng::Node* node, float width) {
    // The content size leaves the node's own scale out, so the result does not depend on an
    // earlier call. A 260 wide name with a limit of 130 gets scale 0.5.
    float own = node->getContentSize().width;
    if (own > width) node->setScale(width / own);
}

}  // namespace

int SelectFairy::colourOfFairy(int fairyId) {
    // The second "+ 4) % 4" keeps the remainder non-negative for ids below 100000. 100007 gives 3
    // (yellow); 100008 gives 0, which the next line turns into 4 (red).
    int colour = ((fairyId - 100000) % 4 + 4) % 4;
    return colour == 0 ? 4 : colour;
}

int SelectFairy::rowOfFairy(int fairyId) {
    for (int row = 0; row < kRows; ++row) {
        for (int colour = 0; colour < kColours; ++colour) {
            if (vFairyId2[row][colour] == fairyId) return row;
        }
    }
    // jumpToChosenRows takes -1 as "leave this list where it is".
    return -1;
}

float SelectFairy::percentOfRow(int row) {
    // With four rows the positions are 0, 33.3, 66.7 and 100.
    return static_cast<float>(row) / static_cast<float>(kRows - 1) * 100.0f;
}

float SelectFairy::percentOfOffset(float offsetY) {
    // The span is 270 x 3 = 810, the way from the first row to the last. Offset -810 is the top
    // (0), -540 is row 1 (33.3) and 0 is the bottom (100).
    float span = kCellHeight * static_cast<float>(kRows - 1);
    // The absolute value keeps a list pulled past its top on row 0: offset -850 gives 4.9 rather
    // than -4.9.
    return std::fabs((span + offsetY) / span) * 100.0f;
}

int SelectFairy::rowOfPercent(float percent) {
    for (int row = 0; row + 1 < kRows; ++row) {
        // The midpoints are about 16.7, 50 and 83.3, so 40 snaps to row 1. From the last midpoint
        // on, including values above 100, the loop falls through to the last row.
        if (percent < (percentOfRow(row) + percentOfRow(row + 1)) / 2.0f) return row;
    }
    return kRows - 1;
}

void SelectFairy::buildLists() {
    eng::Node* blackBg = ScreenAdaptation::seekNodeByName(m_root, "blackBg");
    for (int colour = 1; colour <= kColours; ++colour) {
        auto* list = dynamic_cast<eng::ui::ListView*>(
            ScreenAdaptation::seekNodeByName(blackBg, "ListView_" + std::to_string(colour)));
        // A list missing from the layout stays null here, and the jump, the snap and
        // onSelectFairyMove each test for that.
        m_lists[colour - 1] = list;
        if (list == nullptr) continue;
        for (int row = 0; row < kRows; ++row) {
            int fairyId = vFairyId2[row][colour - 1];
            // Every row gets a cell, even when its picture cannot be made, because the cell's
            // place in the list has to equal the row in vFairyId2 for the percentages to hold.
            auto* cell = eng::ui::Button::create();
            cell->setName("fairy" + std::to_string(fairyId));
            cell->setContentSize(eng::Size(kCellWidth, kCellHeight));
            std::string picture = std::to_string(fairyId) + ".png";
            bool owned = UserDataManager::getUserHadFairy(fairyId);
            eng::Sprite* face = owned ? eng::Sprite::createWithSpriteFrameName(picture)
                                      : MakeGray::createSprite(picture);
            if (face != nullptr) {
                face->setPosition(kCellWidth / 2, kCellHeight / 2);
                cell->addChild(face);
            }
            if (!owned) {
                if (auto* lock = eng::Sprite::createWithSpriteFrameName("Battle_Lock.png")) {
                    lock->setName("lock");
                    lock->setPosition(kCellWidth / 2, kCellHeight / 2);
                    cell->addChild(lock, 1);
                }
            }
            cell->addTouchEventListener(
                [this, colour](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                    // The list took the touch over: it settles on a row once the drag rests.
                    if (type == eng::ui::Widget::TouchEventType::CANCELED) {
                        // This just marks the list. The drag may still be moving it, so
                        // snapPendingLists does the work on a later frame.
                        m_snapPending[colour - 1] = true;
                    }
                });
            list->pushBackCustomItem(cell);
        }
        list->forceDoLayout();
        showNames(colour);
    }
    // The jump waits for the scheduler, so it runs after all four lists are filled and laid out.
    scheduleOnce([this](float) { jumpToChosenRows(); }, 0.0f, "jumpToChosen");
    schedule([this](float dtSec) { snapPendingLists(dtSec); }, "snapLists");
}

void SelectFairy::jumpToChosenRows() {
    for (int colour = 1; colour <= kColours; ++colour) {
        eng::ui::ListView* list = m_lists[colour - 1];
        int row = rowOfFairy(m_fairyIds[colour - 1]);
        if (list == nullptr || row < 0) continue;
        list->jumpToPercentVertical(percentOfRow(row));
        // Recording the new offset keeps the next frame from taking the jump for a movement.
        m_lastOffset[colour - 1] = list->getInnerContainerPosition().y;
    }
}

// A list whose drag took the touch from a fairy snaps once it has come to rest: no timed
// scroll running and the same offset as a frame ago.
void SelectFairy::snapPendingLists(float) {
    for (int colour = 1; colour <= kColours; ++colour) {
        eng::ui::ListView* list = m_lists[colour - 1];
        if (list == nullptr) continue;
        float offset = list->getInnerContainerPosition().y;
        // Exact comparison is intended: a list that nothing moves keeps the identical value from
        // one frame to the next.
        bool resting = offset == m_lastOffset[colour - 1] && !list->isAutoScrolling();
        // Stored before the early continue, so the comparison is with the previous frame even for
        // lists that have no snap pending.
        m_lastOffset[colour - 1] = offset;
        if (!m_snapPending[colour - 1] || !resting) continue;
        // Cleared before the scroll starts, so one drag leads to one snap and the snap's own
        // movement does not ask for another.
        m_snapPending[colour - 1] = false;
        // For example, offset -500 gives 310 / 810 = 38.3 percent, which is row 1, and the list
        // then scrolls to 33.3.
        int row = rowOfPercent(percentOfOffset(offset));
        list->scrollToPercentVertical(percentOfRow(row), kSnapSec, false);
        chooseFairy(colour, row);
    }
}

void SelectFairy::chooseFairy(int colour, int row) {
    // Both arrays below are indexed with these values, so anything out of range is dropped without
    // a change. The list itself is not moved; callers scroll it themselves.
    if (colour < 1 || colour > kColours || row < 0 || row >= kRows) return;
    m_fairyIds[colour - 1] = vFairyId2[row][colour - 1];
    showNames(colour);
}

// Can be called again at will: each name sprite is found by its own node name and replaced. The
// sprites are children of this layer, not of the layout, hence the position arithmetic below.
void SelectFairy::showNames(int colour) {
    if (m_root == nullptr) return;
    int fairyId = m_fairyIds[colour - 1];
    std::string stem = kColourNames[colour - 1];
    struct NamePlace {
        const char* node;
        const char* picture;
        float width;
    };
    // The node half and the picture half are used verbatim in separate lookups, so their spellings
    // are independent of each other.
    const NamePlace places[2] = {{"FairyName", "FailyName", kFairyNameWidth},
                                 {"SkillName", "SkillName", kSkillNameWidth}};
    for (const NamePlace& place : places) {
        std::string shownName = stem + place.node + "Shown";
        if (eng::Node* old = getChildByName(shownName)) old->removeFromParent();
        eng::Node* anchor = ScreenAdaptation::seekNodeByName(m_root, stem + place.node);
        if (anchor == nullptr) continue;
        auto* name = eng::Sprite::createWithSpriteFrameName(twoDigitName(place.picture, fairyId));
        if (name == nullptr) continue;
        fitWidth(name, place.width);
        // Names are placed as on a wide screen, the layout 88 points in, and 88 points further
        // left on a narrow one, where the layout starts at the left edge.
        eng::Vec2 at = anchor->getPosition();
        // With the visible origin at 0, an anchor at x = 100 puts the name at 188 on a wide screen
        // and at 100 on a narrow one.
        at.x += kNarrowShift - (m_narrow ? kNarrowShift : 0.0f) +
                eng::Director::getInstance()->getVisibleOrigin().x;
        // Adds the height of the root's bottom edge, taking the root as anchored at its middle: a
        // 640 high root at y = 320 adds 0.
        at.y += m_root->getPositionY() - m_root->getContentSize().height / 2;
        name->setPosition(at);
        addChild(name, 2, shownName);
    }
}

void SelectFairy::bindSkillTips() {
    eng::Node* tips = ScreenAdaptation::seekNodeByName(m_root, "SkillTips");
    for (int colour = 1; colour <= kColours; ++colour) {
        auto* area = dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(
            m_root, std::string(kColourNames[colour - 1]) + "Des"));
        // All four areas share the one tips node, so without it none of them gets a listener.
        if (area == nullptr || tips == nullptr) continue;
        area->addTouchEventListener([this, tips, colour](eng::Ref*,
                                                         eng::ui::Widget::TouchEventType type) {
            using Type = eng::ui::Widget::TouchEventType;
            if (type == Type::BEGAN) {
                // Read at the press rather than at binding, so the tip follows the fairy chosen
                // since.
                int fairyId = m_fairyIds[colour - 1];
                std::string text =
                    FairyValue::getSkillDes(fairyId, UserDataManager::getUserFairyLevel(fairyId));
                if (auto* line = dynamic_cast<eng::ui::Text*>(
                        ScreenAdaptation::seekNodeByName(tips, "tips"))) {
                    line->setString(text);
                }
                tips->setVisible(true);
            } else if (type == Type::ENDED || type == Type::CANCELED) {
                // A cancelled touch hides the tip too; otherwise it would stay up when the finger
                // slides off the area.
                tips->setVisible(false);
            }
        });
    }
}

void SelectFairy::bindToggles() {
    struct Toggle {
        const char* button;
        const char* key;
        bool byDefault;
    };
    // The last value is what a key not yet stored reads as, so the first tap on "skillClose"
    // stores false and hides its mark.
    const Toggle toggles[2] = {{"autoReleaseSkill", "IsAutoReleaseSkill", false},
                               {"skillClose", "IsSkillClose", true}};
    for (const Toggle& toggle : toggles) {
        auto* button =
            dynamic_cast<eng::ui::Button*>(ScreenAdaptation::seekNodeByName(m_root, toggle.button));
        if (button == nullptr) continue;
        eng::Node* mark = ScreenAdaptation::seekNodeByName(button, "select");
        // Copied because the click listener outlives the toggle table, which is local to this
        // method.
        std::string key = toggle.key;
        bool byDefault = toggle.byDefault;
        if (mark != nullptr) {
            mark->setVisible(UserXmlEncryption::getUserDataBoolForKey(key, byDefault));
        }
        button->addClickEventListener([key, byDefault, mark](eng::Ref*) {
            // The new state comes from the store and not from the mark, so the toggle works
            // without a mark node. The default must match the one used for the mark above, or the
            // first tap would seem to do nothing.
            bool on = !UserXmlEncryption::getUserDataBoolForKey(key, byDefault);
            UserXmlEncryption::setUserDataBoolForKey(key, on);
            if (mark != nullptr) mark->setVisible(on);
        });
    }
}

void SelectFairy::onSelectFairyMove(eng::Ref*) {
    int fairyId = UserXmlEncryption::getUserDataIntegerForKey("fiveFairy", 0);
    // The 16 ids fill the 4 x 4 table. The default of 0 for a key not stored falls out here as
    // well.
    if (fairyId < 100001 || fairyId > 100016) return;
    int colour = colourOfFairy(fairyId);
    if (eng::ui::ListView* list = m_lists[colour - 1]) {
        // This is percentOfRow(1), the same row that is chosen below. The stored id decides the
        // colour alone: 100006 moves the green list.
        list->scrollToPercentVertical(100.0f / 3.0f, kSnapSec, false);
    }
    chooseFairy(colour, 1);
}
