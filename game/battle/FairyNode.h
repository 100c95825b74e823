#pragma once

#include "engine/scene/Sprite.h"
#include "game/content/SkillTypes.h"

#include <string>

namespace eng {
class Touch;
}  // namespace eng

// A fairy's colour as the fairy card knows it.
enum fairyColorType : int {
    FAIRY_COLOR_BLUE = 1,
    FAIRY_COLOR_GREEN = 2,
    FAIRY_COLOR_YELLOW = 3,
    FAIRY_COLOR_RED = 4,
};

// The card of one fairy in the fairy hall and the tutorial: its coloured frame, the layout
// "FairyNode.csb" filled with the fairy's name, picture and level, and, in the hall, the
// upgrade-or-buy button. A fairy the player does not own is shown dark (and locked in the
// hall) and cannot be pressed. Pressing an owned, touchable card opens the fairy's detail
// view; a horizontal move of more than 1 unit cancels the press (the list scrolls instead).
class FairyNode : public eng::Sprite {
public:
    static FairyNode* createWithType(fairyColorType colour, FAIRY_ID fairyId, bool inHall);
    // The frame picture of a colour ("Spirit_BlueFrame.png" ...).
    static std::string getBgTextureByType(fairyColorType colour);

    // Makes the card an owned one (after buying): no lock, no dark copy, the update title.
    void setBuyFairy(bool bought);
    // Shows or hides the child "update" of the layout.
    void setUpdateVisible(bool visible);

    bool isOwned() const { return m_owned; }
    bool isPressed() const { return m_pressed; }
    bool isTouchable() const { return m_touchable; }
    // The tutorial clears it.
    void setTouchable(bool touchable) { m_touchable = touchable; }
    FAIRY_ID getFairyId() const { return m_fairyId; }
    fairyColorType getColour() const { return m_colour; }
    eng::Node* getRootNode() const { return m_root; }

    // Touch handling (also called by tests with design points).
    bool onTouchBegan(const eng::Vec2& point);
    void onTouchMoved(const eng::Vec2& point);
    void onTouchEnded();

private:
    FairyNode() = default;
    bool initWithType(fairyColorType colour, FAIRY_ID fairyId, bool inHall);
    void openDetail();

    fairyColorType m_colour = FAIRY_COLOR_BLUE;
    FAIRY_ID m_fairyId = FAIRY_NONE;
    bool m_inHall = false;
    bool m_owned = false;
    bool m_touchable = true;
    bool m_pressed = false;
    float m_touchStartX = 0.0f;
    eng::Node* m_root = nullptr;  // the layout's "rootNode", a descendant
};
