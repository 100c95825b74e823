#pragma once

#include "engine/scene/Layer.h"

#include <array>
#include <string>

namespace eng {
class Action;
class Ref;
class Sprite;
}  // namespace eng

class GameScene;

// Whether a wall number shows healing or damage.
enum hpChangeType : int {
    HP_CHANGE_HEAL = 0,
    HP_CHANGE_DAMAGE = 1,
};

// The player's wall: four segments, one per monster lane, which monsters strike. It holds the
// battle hit points (never below 0, never healed above the starting value), shows the picture
// for the hit points left ("railFirst01.png" down to "railFirst03.png"), the damage and healing
// numbers, carries the blue-3 healing and the yellow-1 shield, and reports every change to the
// scene (GameScene::onWallHpChanged); at 0 it asks the scene to end the battle as lost
// (GameScene::onOver). The scene that holds it is its parent.
class WallLayer : public eng::Layer {
public:
    static constexpr int kLanes = 4;
    static constexpr float kLaneHeight = 115.0f;

    static WallLayer* create(int hp);

    // The segment of lane 0..3, null for any other lane.
    eng::Sprite* getWallByRowIndex(int lane) const;

    // A hit on the wall. A shielded wall takes nothing. In the arena the damage is divided by 5
    // (integer). 0..5 is added at random; lane picks the segment that shakes (a lane outside
    // 0..3 still costs hit points). showNumber shows the damage, on the board when
    // numberOnBoard.
    void beAttacked(int damage, int lane, bool showNumber, bool numberOnBoard);
    // Healing up to the starting hit points; nothing for amount <= 0 or a full wall.
    void recovery(int amount, bool showNumber);
    // Shows the picture for hp hit points.
    void hpChangeForWallTexture(float hp);
    // The same frame on all four segments.
    void setWallImage(const std::string& frame);
    void addChangeHpLabel(hpChangeType type, int amount, int lane, bool onBoard);

    // Fairy skills, called by the scene's handlers of the same names.
    void onTouchBlueSpriteNum3(eng::Ref* sender);
    void onTouchYellowSpriteNum1(eng::Ref* sender);
    // Puts a looping shield ball "sp" on each segment for `seconds`.
    void addDenfenseBall(float seconds);
    eng::Action* getWallBeAttackAction();
    void createBeAttackSprite(int lane);

    int getHp() const { return m_hp; }
    int getRecoveryCap() const { return m_recoveryCap; }
    int getPictureReference() const { return m_pictureReference; }
    bool isShielded() const { return m_shielded; }
    // The frame the segments show now.
    const std::string& getWallImage() const { return m_wallImage; }
    // Raises the yellow-1 shield for `seconds` (the skill's timer; the first timer to run out
    // lowers it).
    void raiseShield(float seconds);
    // The picture for hp against the picture reference.
    static std::string wallImageFor(int hp, int pictureReference);

private:
    WallLayer() = default;
    bool initWithHp(int hp);
    GameScene* getGameScene() const;
    void reportChange(int oldHp);
    // Reads the level record of a fairy skill at the player's fairy level.
    bool readSkillValues(int skillType, int& integer, float& percent, float& timeSec) const;

    std::array<eng::Sprite*, kLanes> m_segments{};  // children
    int m_hp = 0;
    int m_recoveryCap = 0;
    int m_pictureReference = 0;
    bool m_shielded = false;
    int m_shieldTimers = 0;
    std::string m_wallImage;
};
