#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/board/GemState.h"

#include <functional>
#include <string>

namespace eng {
class Event;
class Touch;
}  // namespace eng

class BoardLayer;

// One gem of a board: its picture, its decorations and its own touch handling. The rule state
// (type, modifier, flags, slot) is the GemState part the board model works on.
class GemCellEx : public eng::Sprite, public GemState {
public:
    // Action tags on a gem.
    static constexpr int kFallTag = 1;
    static constexpr int kSwapTag = 17;
    static constexpr int kBounceTag = 272;
    // Child tags.
    static constexpr int kSelectionTag = 1;
    static constexpr int kHintTag = 257;

    // A gem of type, its picture scaled to cellSize / picture width when cellSize is below 50.
    // Gems of a type below 8 listen to touches (claimed touches are swallowed).
    static GemCellEx* create(ELE_TYPE type, float cellSize);
    // The picture of a gem type.
    static std::string pictureName(ELE_TYPE type);

    void setTextureByEleType(ELE_TYPE eleType);
    // Clears exploded, dragHandled, invincible, marked and removeType, sets settled, shows the
    // gem and restores the picture of its type.
    void backToNormal();
    // Re-applies the decoration of the gem's modifier (through its board).
    void updateTex();

    // Hazard pictures. The board model changes the gem's type; these change what is shown.
    // The virus overlay "gem_poison.png" at the centre, scale 0.95 (once).
    void addVirusSprite();
    void removeVirusSrpite();
    bool isAddVirusSPrite() const { return virusSprite != nullptr; }
    // A child named "gray": the greyscale copy of the gem's picture (once).
    void addGrayImage();
    void removeGrayImage();
    // Plays the wood spell (1.5 s), then the gem is wood; done runs after that, while the gem
    // is still on its board.
    void turnToWoodAction(std::function<void()> done);
    // The greyscale copy of a picture name: "gem_red.png" -> "gem_red_gray.png".
    static std::string grayPictureName(const std::string& picture);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    float cellSize = 68.0f;
    eng::Vec2 touchStart;  // where the current touch began, board coordinates
    bool dragHandled = false;
    eng::Node* virusSprite = nullptr;  // the virus overlay child, or null

private:
    GemCellEx() = default;
    bool initWithType(ELE_TYPE eleType, float size);
    BoardLayer* getBoard() const;
};
