/*
 * Joins a gem's rule state to its sprite: it picks the picture from the type, turns touches into
 * calls on the board and shows the hazard overlays. The board is found through the parent node, so
 * a gem outside a BoardLayer ignores touches and decoration updates. A touch runs from
 * onTouchBegan(), which stores the start point, through onTouchMoved(), which reports a drag
 * direction, to onTouchEnded(), which tells the board whether a drag took place.
 */
#include "game/board/GemCellEx.h"

#include "engine/action/Actions.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "game/board/BoardArt.h"
#include "game/board/BoardLayer.h"

#include <cstdlib>  // std::abs for the drag distance

// Returns an autoreleased gem, or null when the sprite cannot be initialised; the caller must add
// it to a parent or retain it.
GemCellEx* GemCellEx::create(ELE_TYPE type, float cellSize) {
    auto* gem = new GemCellEx();
    if (!gem->initWithType(type, cellSize)) {
        delete gem;
        return nullptr;
    }
    gem->autorelease();
    return gem;
}

std::string GemCellEx::pictureName(ELE_TYPE type) {
    switch (type) {
        case ELE_BLUE:
            return "gem_blue.png";
        case ELE_GREEN:
            return "gem_green.png";
        case ELE_YELLOW:
            return "gem_yellow.png";
        case ELE_RED:
            return "gem_red.png";
        case ELE_MYSTERIOUS:
            return "gem_mysterious.png";
        case ELE_WOOD:
            return "gem_wood.png";
        case ELE_STONE:
            return "gem_stone.png";
        // Types without a case of their own, such as the hypercube, also get the gold picture.
        default:
            return "gem_gold.png";
    }
}

bool GemCellEx::initWithType(ELE_TYPE eleType, float size) {
    if (!eng::Sprite::init()) return false;
    // The types are set before the picture is chosen, because setTextureByEleType() reads
    // typeBeforeVirus for an infected gem.
    type = typeBeforeVirus = typeBeforeIce = eleType;
    cellSize = size;
    // Decorations stay visible on a hypercube, whose own picture is transparent.
    setCascadeOpacityEnabled(false);
    setTextureByEleType(eleType);
    const float widthPx = getContentSize().width;
    // Needs the picture's width, so it must follow setTextureByEleType(). An 80 wide picture in a
    // 40 cell gets scale 0.5; the width test prevents a division by zero.
    if (cellSize < 50.0f && widthPx > 0.0f) setScale(cellSize / widthPx);
    // Decided once, at creation: types 0 to 7 listen, including hypercubes and wood, while stone
    // and above do not. A gem that turns to wood later keeps its listener.
    if (eleType < ELE_STONE) {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // The callbacks hold a raw this, so the listener must not outlive the gem.
        listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) {
            return onTouchBegan(t, e);
        };
        listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }
    return true;
}

void GemCellEx::setTextureByEleType(ELE_TYPE eleType) {
    // An infected gem keeps the picture of its own colour under the virus overlay.
    const ELE_TYPE shown = eleType == ELE_VIRUS ? typeBeforeVirus : eleType;
    // If no frame is found, the sprite keeps the picture it already had.
    if (eng::SpriteFrame* frame = BoardArt::getFrame(pictureName(shown))) setSpriteFrame(frame);
    // Without its picture a gem still covers its cell, so it can be seen and touched.
    if (getContentSize().width <= 0.0f) setContentSize(eng::Size(cellSize, cellSize));
}

// type, modifier, infected and the overlay children are left alone, so a gem given a new type
// needs that set before this call for the right picture to appear.
void GemCellEx::backToNormal() {
    exploded = false;
    dragHandled = false;
    invincible = false;
    marked = false;
    removeType = REMOVE_MATCH;
    settled = true;
    setVisible(true);
    setTextureByEleType(type);
}

void GemCellEx::updateTex() {
    if (BoardLayer* board = getBoard()) board->applyModifierDecoration(this);
}

// Looks at the direct parent only: null when the gem is detached or sits under another kind of
// node.
BoardLayer* GemCellEx::getBoard() const {
    return dynamic_cast<BoardLayer*>(getParent());
}

bool GemCellEx::onTouchBegan(eng::Touch* touch, eng::Event*) {
    BoardLayer* board = getBoard();
    if (board == nullptr) return false;
    // The bounding box is in the parent's coordinates, so the touch is converted to board space,
    // not to the gem's own.
    touchStart = board->convertToNodeSpace(touch->getLocation());
    if (!getBoundingBox().containsPoint(touchStart)) return false;
    // The sound plays for a touch on the gem even when the board then refuses it.
    board->playTouchSound();
    if (board->gemRefusesTouch(this)) return false;
    dragHandled = false;
    board->onTouchDown(this);
    return true;
}

// The longer axis wins and must exceed 10 whole units after truncation: a move of (12.9, -15.2)
// becomes (12, -15) and gives DRAG_DOWN. An exact diagonal gives no direction. dragHandled is not
// tested here, so further moves past the threshold reach the board again.
void GemCellEx::onTouchMoved(eng::Touch* touch, eng::Event*) {
    BoardLayer* board = getBoard();
    if (board == nullptr) return;
    const eng::Vec2 point = board->convertToNodeSpace(touch->getLocation());
    const int dx = static_cast<int>(point.x - touchStart.x);
    const int dy = static_cast<int>(point.y - touchStart.y);
    DragDirection direction = DRAG_NONE;
    if (std::abs(dx) > std::abs(dy) && std::abs(dx) > 10) {
        direction = dx > 0 ? DRAG_RIGHT : DRAG_LEFT;
    } else if (std::abs(dy) > std::abs(dx) && std::abs(dy) > 10) {
        direction = dy > 0 ? DRAG_UP : DRAG_DOWN;
    }
    if (direction == DRAG_NONE) return;
    board->onTouchDrag(this, direction);
    dragHandled = true;
}

void GemCellEx::onTouchEnded(eng::Touch*, eng::Event*) {
    // A tap leaves the gem selected, so that a tap on a neighbour swaps the two; a touch that
    // dragged ends its selection, and a second tap on the selected gem deselects it.
    BoardLayer* board = getBoard();
    if (board != nullptr) board->onTouchUp(this, dragHandled);
}

// ---- hazard pictures ---------------------------------------------------------------------------

namespace {

// 15 frames of 0.1 s make the 1.5 s of the wood spell, used for the animation and for the plain
// delay that replaces it.
constexpr float kWoodFrameSec = 0.1f;
constexpr int kWoodFrames = 15;
const char* const kGrayName = "gray";

}  // namespace

void GemCellEx::addVirusSprite() {
    if (virusSprite != nullptr) return;
    eng::Sprite* overlay = BoardArt::createSprite("gem_poison.png");
    overlay->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    overlay->setScale(0.95f);
    // Order 5 puts the virus above the grey copy, which is added at 4, so both can show at once.
    addChild(overlay, 5);
    virusSprite = overlay;
}

void GemCellEx::removeVirusSrpite() {
    if (virusSprite == nullptr) return;
    virusSprite->removeFromParent();
    // Must be cleared with the child: addVirusSprite() and isAddVirusSPrite() take a non-null
    // pointer to mean the overlay is there.
    virusSprite = nullptr;
}

std::string GemCellEx::grayPictureName(const std::string& picture) {
    // Splits at the last dot, so "a.b.png" becomes "a.b_gray.png"; a name without a dot just gets
    // "_gray" at its end.
    const size_t dot = picture.rfind('.');
    if (dot == std::string::npos) return picture + "_gray";
    return picture.substr(0, dot) + "_gray" + picture.substr(dot);
}

// An existing grey copy is kept as it is, so after a change of type call removeGrayImage() first
// to get the new picture.
void GemCellEx::addGrayImage() {
    if (getChildByName(kGrayName) != nullptr) return;
    const ELE_TYPE shown = type == ELE_VIRUS ? typeBeforeVirus : type;
    eng::Sprite* gray = BoardArt::createSprite(grayPictureName(pictureName(shown)));
    gray->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(gray, 4, kGrayName);
}

void GemCellEx::removeGrayImage() {
    while (eng::Node* gray = getChildByName(kGrayName)) gray->removeFromParent();
}

void GemCellEx::turnToWoodAction(std::function<void()> done) {
    eng::Sprite* spell = BoardArt::createSprite("lich_king_2_01.png");
    spell->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(spell, 30);
    // The plain delay stands in when the animation cannot be made, so the change to wood still
    // happens at the same time.
    eng::FiniteTimeAction* play = eng::DelayTime::create(kWoodFrameSec * kWoodFrames);
    if (eng::Animation* animation = BoardArt::createAnimation(
            BoardArt::frameNames("lich_king_2_0%d.png", "lich_king_2_%d.png", 1, kWoodFrames),
            kWoodFrameSec)) {
        play = eng::Animate::create(animation);
    }
    spell->runAction(eng::Sequence::create(play, eng::CallFunc::create([this, done]() {
                                               // A marked gem keeps its type and done is not
                                               // called. The return leaves just this callback, so
                                               // the spell sprite is still removed by the next
                                               // step.
                                               if (marked) return;  // left the board meanwhile
                                               // The remembered types become wood too, so neither a
                                               // departing virus nor a thaw brings the old colour
                                               // back.
                                               type = typeBeforeVirus = typeBeforeIce = ELE_WOOD;
                                               setTextureByEleType(ELE_WOOD);
                                               if (done) done();
                                           }),
                                           eng::RemoveSelf::create(), nullptr));
}
