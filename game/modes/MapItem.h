#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"

#include <string>

class CopyData;

// A stage button of the world map, normal or mineral. A tap opens the line-up of its stage
// (as "selFairy" on the running scene) unless the touch moved more than 10 points sideways,
// the stage is locked in the button's mode, or it is a won stage that is not a boss stage
// (toast 10031: a won stage is not played again).
class MapItem : public eng::Sprite {
public:
    static constexpr float kMoveLimit = 10.0f;
    static constexpr int kToastAlreadyWon = 10031;

    // picture: a frame of the map's sheet. grey marks a locked button.
    static MapItem* createWithFile(const std::string& picture, bool isMineral, bool grey);
    bool initWithFile(const std::string& picture, bool isMineral, bool grey);

    // The stage the button stands for; borrowed, it lives as long as the map's data.
    void setCopyData(CopyData* data);
    CopyData* getCopyData() const { return m_copyData; }
    int getCopyId() const { return m_copyId; }
    bool isMineral() const { return m_isMineral; }
    bool isGrey() const { return m_grey; }
    // The bouncing arrow of the frontier stage, above the button.
    void addChallengingarrow();
    bool hasChallengingarrow() const { return m_arrow != nullptr; }
    // Locked in the button's mode.
    bool isStageLocked() const;
    // Stars of the stage in the button's mode.
    int getStageStars() const;
    bool isBossStage() const;
    // The scale a button rests at (960/1136 on wide screens).
    float getRestScale() const { return m_wide ? 0.85f : 1.0f; }

private:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded();

    int m_copyId = 0;
    CopyData* m_copyData = nullptr;
    bool m_isMineral = false;
    bool m_grey = false;
    float m_beganX = 0.0f;
    bool m_moved = false;
    bool m_wide = false;
    eng::Node* m_arrow = nullptr;
    eng::RefPtr<eng::EventListenerTouchOneByOne> m_listener;
};
