// Life cycle, dealing, touches, selection, swaps, the hint and the periodic update.
#include "game/board/BoardLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/app/SoundManger.h"
#include "game/board/BoardArt.h"
#include "game/online/RequestServer.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <utility>  // std::exchange

namespace {

// The fixed first deal of the tutorial, slot order (row 0 first), and its scripted refills.
constexpr int kGemMyType[BoardModel::kVisibleSlots] = {3, 3, 4, 4, 2, 2, 4, 4, 2, 2, 3, 3, 5, 1,
                                                       5, 4, 4, 2, 2, 1, 3, 3, 5, 5, 4, 4, 1, 2,
                                                       2, 3, 3, 5, 5, 1, 4, 4, 2, 2, 1, 3, 3, 5};
// Indexed by m_tutorialStep. createBlock stops reading it after step 12, which keeps the index
// inside the 15 entries.
constexpr int kGemComboType[15] = {1, 3, 1, 1, 1, 5, 1, 1, 5, 3, 2, 4, 5, 3, 2};
constexpr int kTutorialLastScriptedStep = 12;

constexpr int kSelectionPulseTag = 2;

// Depends on the order of ELE_TYPE: everything from ELE_MYSTERIOUS on refuses selection and swaps,
// with wood as the exception. A type added to the enum falls on one side or the other by its
// place.
bool isUntouchableType(ELE_TYPE type) {
    return type >= ELE_MYSTERIOUS && type != ELE_WOOD;
}

void removeChildTagged(eng::Node* node, int tag) {
    if (eng::Node* child = node->getChildByTag(tag)) child->removeFromParent();
}

}  // namespace

BoardLayer* BoardLayer::create(int colourCount, bool isMineral, const ConfigCopyData& stageData,
                               bool isArena, BoardListener* listener) {
    auto* layer = new BoardLayer();
    if (!layer->initWithStage(colourCount, isMineral, stageData, isArena, listener)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BoardLayer::initWithStage(int colourCount, bool isMineral, const ConfigCopyData& stageData,
                               bool isArena, BoardListener* listener) {
    // The stage settings are stored before init, because init already deals the first board and
    // the deal reads them.
    m_colourCount = colourCount;
    m_isMineral = isMineral;
    m_stageData = stageData;
    m_isArena = isArena;
    m_scene = listener;
    return init();
}

bool BoardLayer::init() {
    if (!eng::ClippingRectNode::init()) return false;
    eng::Sprite* bg = BoardArt::createSprite("battle_board.png");
    bg->setAnchorPoint(eng::Vec2(0, 0));
    bg->setPosition(0, 0);
    addChild(bg, -1, "bg");
    m_bgSize = bg->getContentSize();
    if (m_bgSize.width <= 0.0f) {
        // Without its picture the board still spans its cells and margins.
        m_bgSize = eng::Size(BoardModel::kColumns * kCellSize + 10.0f,
                             BoardModel::kVisibleRows * kCellSize + 20.0f);
    }
    setContentSize(m_bgSize);
    // Above every gem and effect of the board: what falls in from above or reaches the edge
    // passes under the frame and ends at the clip.
    eng::Sprite* frame = BoardArt::createSprite("battle_board_frame.png");
    frame->setAnchorPoint(eng::Vec2(0, 0));
    addChild(frame, kFrameZOrder, "frame");
    // Comes last: the deal adds gems as children and the content size must be known by then.
    start();
    return true;
}

// Deals the first board and sets its pace. An arena board only gets its move interval here; the
// other boards run update every 1.0 s on a mineral stage and every 0.75 s elsewhere.
void BoardLayer::start() {
    newGame(false);
    if (m_isArena) {
        m_autoMoveInterval = opponentMoveIntervalSec();
        return;
    }
    const float intervalSec = m_isMineral ? 1.0f : 0.75f;
    schedule([this](float dtSec) { update(dtSec); }, intervalSec, "update");
}

float BoardLayer::opponentMoveIntervalSec() {
    const int rank = UserXmlEncryption::getUserDataIntegerForKey("challengeRank", 0);
    if (rank == 0) return 3.0f;
    const auto& list = RequestServer::getInstance()->getArenaRankList();
    const auto entry = list.find(rank);
    // Without the opponent's record its pace stays the default one.
    if (entry == list.end()) return 3.0f;
    // Opponents are levels 1 to 50; a level from outside that range must not make the pace
    // zero or negative.
    const int level = std::clamp(entry->second.level, 1, 50);
    // The integer division cuts the pace to hundredths of a second. Level 1 gives 6200 / 13 = 476,
    // so 4.76 s; level 25 gives 2.92 s and level 50 gives 1.00 s. Higher levels move faster.
    return static_cast<float>((63 - level) * 100 / 13) / 100.0f;
}

// The centre of a cell, with row 0 at the bottom. The offsets 5 and 10 are the margins on one
// side, matching the 10 and 20 that init adds for both sides when the picture is missing.
eng::Vec2 BoardLayer::getGemPosition(int row, int col) const {
    return eng::Vec2(col * kCellSize + kCellSize / 2 + 5, row * kCellSize + kCellSize / 2 + 10);
}

eng::Vec2 BoardLayer::getGemPosition(const GemCellEx* gem) const {
    if (gem == nullptr) return eng::Vec2::ZERO;
    // A gem that is no longer in the cell it names has no position. The zero returned cannot be
    // mistaken for a cell, since the margins keep every centre away from it.
    if (safeGetCell(gem->row, gem->col) != gem) return eng::Vec2::ZERO;
    return getGemPosition(gem->row, gem->col);
}

void BoardLayer::setNodePostionToMid(eng::Node* node, const eng::Vec2& offset) const {
    if (node == nullptr) return;
    node->setPosition(eng::Vec2(m_bgSize.width / 2, m_bgSize.height / 2) + offset);
}

GemCellEx* BoardLayer::safeGetCell(int index) const {
    return gemAt(m_model.safeGetCell(index));
}

GemCellEx* BoardLayer::safeGetCell(int row, int col) const {
    return gemAt(m_model.safeGetCell(row, col));
}

GemCellEx* BoardLayer::getSideGemCell(DragDirection direction) const {
    const GemCellEx* gem = m_selectedGem.get();
    if (gem == nullptr) return nullptr;
    int row = gem->row, col = gem->col;
    switch (direction) {
        case DRAG_LEFT:
            --col;
            break;
        case DRAG_RIGHT:
            ++col;
            break;
        case DRAG_UP:
            ++row;
            break;
        case DRAG_DOWN:
            --row;
            break;
        default:
            return nullptr;
    }
    // Limited to the visible rows, so a drag up from the top visible row or down from row 0 finds
    // no partner.
    if (row < 0 || row >= BoardModel::kVisibleRows) return nullptr;
    return safeGetCell(row, col);
}

bool BoardLayer::isBoardRefreshUsed() const {
    return m_scene != nullptr && m_scene->isBoardRefreshUsed();
}

void BoardLayer::clearBoardRefreshUsed() {
    if (m_scene != nullptr) m_scene->clearBoardRefreshUsed();
}

// ---- dealing ---------------------------------------------------------------------------------

GemCellEx* BoardLayer::createBlock(int row, int col, int startRow, bool refill, ELE_TYPE ele) {
    if (!cellInBoard(row, col)) return nullptr;
    ELE_TYPE type = generateGemCellType(ele);
    // The tutorial overrides the drawn type. Refills follow the script and advance its step, while
    // the opening deal takes its type from the slot and leaves the step alone, so dealing does not
    // use up the script.
    if (m_scene != nullptr && m_scene->isTutorialActive() &&
        m_tutorialStep <= kTutorialLastScriptedStep) {
        if (refill) {
            type = static_cast<ELE_TYPE>(kGemComboType[m_tutorialStep]);
            ++m_tutorialStep;
        } else if (row < BoardModel::kVisibleRows) {
            type = static_cast<ELE_TYPE>(kGemMyType[getGemIndex(row, col)]);
        }
    }
    GemCellEx* gem = GemCellEx::create(type, kCellSize);
    if (gem == nullptr) return nullptr;
    // Only the column is final. The gem starts above the board, for startRow 2 at a height of 9
    // cells, while setCell already records the cell it belongs to. dealUntilPlayable ends with
    // shuffleAllDown for this reason.
    gem->setPosition(getGemPosition(row, col).x, (startRow + 7) * kCellSize);
    addChild(gem);
    setCell(row, col, gem);
    m_allGems.emplace_back(gem);
    return gem;
}

// Sets one visible cell directly, without a fall or a match check. The gem that was there is taken
// off first, and with empty set the cell then stays empty. Cells outside the visible board are
// ignored.
void BoardLayer::putGem(int row, int col, bool empty, ELE_TYPE type, GemCellModifier modifier) {
    if (row < 0 || row >= BoardModel::kVisibleRows || col < 0 || col >= BoardModel::kColumns) {
        return;
    }
    takeOffBoard(safeGetCell(row, col));
    if (empty) return;
    GemCellEx* gem = GemCellEx::create(type, kCellSize);
    if (gem == nullptr) return;
    gem->modifier = modifier;
    gem->setPosition(getGemPosition(row, col));
    addChild(gem);
    setCell(row, col, gem);
    m_allGems.emplace_back(gem);
    applyModifierDecoration(gem);
}

// Takes a gem out of play but leaves the node itself attached, hidden and marked. Code that still
// holds the gem can tell from the mark that it is leaving.
void BoardLayer::takeOffBoard(GemCellEx* gem) {
    if (gem == nullptr) return;
    // Cleared only if the cell still holds this very gem; otherwise a gem that has since moved in
    // would be lost.
    if (safeGetCell(gem->row, gem->col) == gem) setCell(gem->row, gem->col, nullptr);
    gem->marked = true;
    gem->setVisible(false);
    // Whatever refers to the gem forgets it at once: the virus list, the selection, the hint.
    m_model.gemRemoveFromVirus(gem);
    if (m_selectedGem.get() == gem) {
        gem->removeChildByTag(GemCellEx::kSelectionTag);
        m_selectedGem = nullptr;
    }
    m_hintGems.erase(
        std::remove_if(m_hintGems.begin(), m_hintGems.end(),
                       [gem](const eng::RefPtr<GemCellEx>& hinted) { return hinted.get() == gem; }),
        m_hintGems.end());
}

void BoardLayer::clearBoard(bool all) {
    deselectCurrentGem(m_selectedGem.get());
    // A used refresh prop clears as thoroughly as an explicit full re-deal.
    const bool everything = all || isBoardRefreshUsed();
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        GemCellEx* gem = safeGetCell(slot);
        if (gem == nullptr) continue;
        // Stones of a mineral stage survive an ordinary re-deal.
        if (everything || !(m_isMineral && gem->type == ELE_STONE)) takeOffBoard(gem);
    }
}

// Clears and fills the board once, without checking that a move exists; dealUntilPlayable does
// that and calls this again if needed.
void BoardLayer::resetBoard(bool all) {
    // The viruses on the board are placed again after the deal, as many as there were.
    const int virusCount = static_cast<int>(m_model.virusGems.size());
    // The count above has to be taken first, because takeOffBoard removes gems from the virus
    // list.
    clearBoard(all);
    if (all || isBoardRefreshUsed()) {
        while (!m_iceSprites.empty()) removeIceAt(m_iceSprites.begin()->first);
    }
    for (int row = 0; row < BoardModel::kVisibleRows; ++row) {
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            // The special bottom row is dealt only in the very first pass. m_firstDeal is false
            // for any further pass, even one within the same dealUntilPlayable.
            if (m_isMineral && m_firstDeal && row == 0) {
                createMineralBlock(0, col, -2, false);
                continue;
            }
            // On a mineral stage a cell may still hold a stone that clearBoard spared, and it must
            // not be dealt over.
            if (m_isMineral && safeGetCell(row, col) != nullptr) continue;
            GemCellEx* gem = createBlock(row, col, row, false, ELE_NONE);
            if (gem == nullptr) continue;
            // No ready-made three: redraw while the gem repeats both gems to its left or
            // both gems below it.
            auto repeats = [&]() {
                const ELE_TYPE t = gem->type;
                return (t == safeGetCellType(row, col - 1) && t == safeGetCellType(row, col - 2)) ||
                       (t == safeGetCellType(row - 1, col) && t == safeGetCellType(row - 2, col));
            };
            // Cells are filled from the bottom up and from left to right, so looking left and down
            // is enough: the neighbours to the right and above are not dealt yet.
            while (repeats()) {
                // The remembered earlier types change together with the type, so the rejected one
                // is not left behind in them.
                gem->type = gem->typeBeforeVirus = gem->typeBeforeIce =
                    generateGemCellType(ELE_NONE);
                gem->setTextureByEleType(gem->type);
            }
        }
    }
    m_firstDeal = false;
    const bool storyStage = m_scene != nullptr && m_scene->getCopyId() > 0 && !m_isArena;
    // A full re-deal and a used refresh prop give a board on which no stage hazards are placed and
    // no viruses come back.
    if (storyStage && !all && !isBoardRefreshUsed()) {
        placeStageHazards();
        placeVirusesAgain(virusCount);
    }
    // Cleared last, because clearBoard and the checks above all read it. A further pass then
    // counts as an ordinary deal unless all is set.
    clearBoardRefreshUsed();
}

// Makes at most kRedealCap ordinary deals, the one before the loop included. With a cap of 3 that
// is one deal and two retries, followed by one full deal if there is still no move.
void BoardLayer::dealUntilPlayable(bool all) {
    int index = -1;
    resetBoard(all);
    for (int attempt = 1; attempt < kRedealCap && !hasPossibleCombos(index); ++attempt) {
        resetBoard(all);
    }
    // Needed after the loop as well: when the cap ends the loop, the last deal has not been
    // checked yet.
    if (!hasPossibleCombos(index)) {
        // One full re-deal, as the refresh prop gives; if even that has no move the board
        // stays as it is.
        resetBoard(true);
        if (!hasPossibleCombos(index)) eng::log("BoardLayer: dealt a board without a move");
    }
    shuffleAllDown();
}

void BoardLayer::newGame(bool all) {
    m_suppressFirstChain = true;
    dealUntilPlayable(all);
}

void BoardLayer::refresh(bool all) {
    reportHazard(BoardHazardEvent::Kind::kRedeal, 0, 0, 0, all);
    // The hint goes before the deal takes the gems it points at off the board, and its tick count
    // restarts afterwards for the new ones.
    hideHint();
    newGame(all);
    if (m_redMarkActive) onTouchRedSpriteNum4(true, true, false);
    m_hintTicks = 0;
}

// ---- touches and selection -------------------------------------------------------------------

void BoardLayer::playTouchSound() {
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
}

// Tells whether a gem may take part in a touch right now. The first reason found decides.
// onTouchDrag also asks it about the neighbour, so a swap needs a partner that is at rest and
// free.
bool BoardLayer::gemRefusesTouch(const GemCellEx* gem) const {
    if (gem == nullptr) return true;
    // A gem above a hole or above a gem about to leave would swap into empty space.
    for (int row = 0; row < gem->row; ++row) {
        const GemCellEx* below = safeGetCell(row, gem->col);
        if (below == nullptr || below->marked) return true;
    }
    if (m_scene == nullptr || m_scene->isGameOver() || m_scene->isTouchBlocked()) return true;
    // A gem on any board other than the player's own cannot be touched.
    if (gem->getParent() != m_scene->getPlayerBoard()) return true;
    if (gem->marked || !gem->settled) return true;
    // While a gem falls or bounces, its picture is not where its cell is.
    if (gem->getActionByTag(GemCellEx::kFallTag) != nullptr) return true;
    if (gem->getActionByTag(GemCellEx::kBounceTag) != nullptr) return true;
    if (m_touchLocked) return true;
    if (indexHadIceSprite(getGemIndex(gem->row, gem->col))) return true;
    return isUntouchableType(gem->type);
}

// True from the moment a swap is accepted, through its animation, until no gem is left in
// destruction. Both touch handlers use it to keep a second swap from overwriting the swap slots.
bool BoardLayer::isChainRunning() const {
    return m_busy || m_swapping || !m_destroying.empty();
}

void BoardLayer::selectedGem(GemCellEx* gem) {
    if (gem == nullptr || isUntouchableType(gem->type)) return;
    if (gem == m_selectedGem.get()) return;
    // The old marker has to go before m_selectedGem changes, as the gem wearing it is found
    // through that pointer.
    if (m_selectedGem) removeChildTagged(m_selectedGem.get(), GemCellEx::kSelectionTag);
    m_selectedGem = gem;
    eng::Sprite* marker = BoardArt::createSprite("hinit.png");
    marker->setPosition(gem->getContentSize().width / 2, gem->getContentSize().height / 2);
    gem->addChild(marker, 1, GemCellEx::kSelectionTag);
    // Grows and shrinks the marker in beats of 0.4 s until the marker is removed.
    auto* pulse = eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.2f, 0.9090909f), nullptr));
    pulse->setTag(kSelectionPulseTag);
    marker->runAction(pulse);
}

// Drops the current selection, whichever gem is passed. The one exception is an untouchable gem
// that is not itself selected, which leaves the selection alone.
void BoardLayer::deselectCurrentGem(GemCellEx* gem) {
    if (gem != nullptr && isUntouchableType(gem->type) && gem != m_selectedGem.get()) return;
    if (m_selectedGem) removeChildTagged(m_selectedGem.get(), GemCellEx::kSelectionTag);
    m_selectedGem = nullptr;
}

void BoardLayer::onTouchUp(GemCellEx* gem, bool dragged) {
    // Reading the flag also clears it, so it lasts for one touch only. A second tap on a selected
    // gem sets it on the way down and deselects here on the way up.
    const bool tapOnSelected = std::exchange(m_deselectOnRelease, false);
    if (dragged || (tapOnSelected && gem == m_selectedGem.get())) deselectCurrentGem(gem);
}

// Returns the swap state to "no swap": -1 is not a slot, so nothing afterwards takes an old pair
// for the current one.
void BoardLayer::clearSwap() {
    m_swapping = false;
    m_model.userMove = false;
    m_model.swapIndexA = -1;
    m_model.swapIndexB = -1;
}

// The first tap selects a gem. A second tap then swaps with a direct neighbour, moves the
// selection to a distant gem, or prepares to deselect the same one.
void BoardLayer::onTouchDown(GemCellEx* gem) {
    m_deselectOnRelease = false;
    if (gem == nullptr) return;
    if (gem->type == ELE_MYSTERIOUS) {
        m_selectedGem = gem;  // selected without a marker; nothing else happens
        return;
    }
    // A gem with any action running ignores the tap, so its selection cannot disturb a movement.
    if (gem->getNumberOfRunningActions() > 0) return;
    GemCellEx* selected = m_selectedGem.get();
    if (selected != nullptr && safeGetCell(selected->row, selected->col) != selected) {
        deselectCurrentGem(selected);  // the old selection has left the board
        selected = nullptr;
    }
    if (selected == nullptr) {
        selectedGem(gem);
        return;
    }
    if (gem == selected) {
        // The selection stays for a drag that this touch may start; a plain tap deselects it
        // when the touch ends.
        m_deselectOnRelease = true;
        return;
    }
    // Exactly one step along a row or a column: (2,3) and (2,4) are neighbours, (2,3) and (3,4)
    // are not.
    const bool adjacent = (gem->row == selected->row && std::abs(gem->col - selected->col) == 1) ||
                          (gem->col == selected->col && std::abs(gem->row - selected->row) == 1);
    if (!adjacent) {
        deselectCurrentGem(selected);
        selectedGem(gem);
        return;
    }
    if (gem->invincible || selected->invincible) return;
    if (isChainRunning()) {
        // One chain at a time: the swap is not played, and the tapped gem becomes the
        // selection, ready for a swap once the board has settled.
        deselectCurrentGem(selected);
        selectedGem(gem);
        return;
    }
    // Recorded before the cases split, because a hypercube goes straight to removeAll without
    // passing through exchangeGemAction.
    m_model.swapIndexA = getGemIndex(selected->row, selected->col);
    m_model.swapIndexB = getGemIndex(gem->row, gem->col);
    m_swapping = true;
    m_model.userMove = true;
    const bool cubeA = selected->isHypercube();
    const bool cubeB = gem->isHypercube();
    if (!cubeA && !cubeB) {
        exchangeAction(selected, gem);
    } else if (cubeA != cubeB) {
        // Counted here because exchangeGemAction, which counts ordinary swaps, is skipped.
        ++m_stats.moves;
        removeAll();  // the hypercube fires in place
    } else {
        clearSwap();  // two hypercubes tapped together do nothing
    }
    deselectCurrentGem(m_selectedGem.get());
}

// Swaps the selected gem with its neighbour in the drag direction; the gem passed in is not used.
// Unlike a tap, dragging one hypercube onto another clears the visible board.
void BoardLayer::onTouchDrag(GemCellEx*, DragDirection direction) {
    if (direction == DRAG_NONE) return;
    // Holds its own reference, since removeAll and the deselection below may drop others while the
    // gem is still in use.
    eng::RefPtr<GemCellEx> selected = m_selectedGem;
    if (!selected || selected->invincible) return;
    GemCellEx* neighbour = getSideGemCell(direction);
    if (neighbour == nullptr || gemRefusesTouch(neighbour)) return;
    // One chain at a time: a drag while a chain runs plays no swap.
    if (isChainRunning()) return;
    m_model.swapIndexA = getGemIndex(selected->row, selected->col);
    m_model.swapIndexB = getGemIndex(neighbour->row, neighbour->col);
    m_swapping = true;
    m_model.userMove = true;
    // Cleared again when the swap or bounce animation of an ordinary exchange ends.
    neighbour->dragHandled = true;
    if (selected->isHypercube() || neighbour->isHypercube()) {
        if (selected->isHypercube() && neighbour->isHypercube()) {
            for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
                GemCellEx* gem = safeGetCell(slot);
                // Gems already marked keep the removal type they were given earlier.
                if (gem != nullptr && !gem->marked) {
                    gem->marked = true;
                    gem->removeType = REMOVE_HYPERCUBE;
                }
            }
        }
        // A hypercube move is one move, however many gems it removes.
        ++m_stats.moves;
        removeAll();
    } else {
        exchangeAction(selected.get(), neighbour);
    }
    deselectCurrentGem(m_selectedGem.get());
}

// ---- swaps -----------------------------------------------------------------------------------

void BoardLayer::exchangeAction(GemCellEx* a, GemCellEx* b) {
    // The outcome is settled in the model before anything moves on screen: a swap that makes a
    // match is played, any other is shown and taken back.
    if (m_model.findCombosIfSwitchGem(a, b)) {
        exchangeGemAction(a, b);
        return;
    }
    // A bounced swap is no move: the swap slots and the player's-move flag do not stay.
    clearSwap();
    strikeWallForBouncedSwap();
    exchangeGemAndReverseAction(a, b);
}

// Slides both gems to each other's cell over 0.1 s. The model keeps the old cells until the slide
// ends, and only then are the cells exchanged and the matches removed. m_swapping is left to the
// caller.
void BoardLayer::exchangeGemAction(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr) return;
    m_model.swapIndexA = getGemIndex(a->row, a->col);
    m_model.swapIndexB = getGemIndex(b->row, b->col);
    ++m_stats.moves;
    // Both targets are read before either gem moves, while each gem still stands in its own cell.
    const eng::Vec2 cellA = getGemPosition(a);
    const eng::Vec2 cellB = getGemPosition(b);
    a->stopActionByTag(GemCellEx::kSwapTag);
    b->stopActionByTag(GemCellEx::kSwapTag);
    auto* moveA = eng::EaseIn::create(eng::MoveTo::create(0.1f, cellB), 2.0f);
    moveA->setTag(GemCellEx::kSwapTag);
    a->runAction(moveA);
    // The callback runs after this function has returned, so these references keep both gems alive
    // until then.
    eng::RefPtr<GemCellEx> keepA = a;
    eng::RefPtr<GemCellEx> keepB = b;
    auto* moveB = eng::Sequence::create(eng::EaseIn::create(eng::MoveTo::create(0.1f, cellA), 2.0f),
                                        eng::CallFunc::create([this, keepA, keepB]() {
                                            // The cells must be exchanged before removeAll, which
                                            // would otherwise work on the board as it was before
                                            // the swap.
                                            exchangeGemCellPos(keepA.get(), keepB.get());
                                            keepA->dragHandled = false;
                                            keepB->dragHandled = false;
                                            if (m_redMarkActive)
                                                onTouchRedSpriteNum4(true, true, false);
                                            removeAll();
                                        }),
                                        nullptr);
    moveB->setTag(GemCellEx::kSwapTag);
    b->runAction(moveB);
}

// Shows a refused swap: 0.1 s out, a pause of 0.05 s and 0.1 s back. The cells in the model never
// change, so there is nothing to undo.
void BoardLayer::exchangeGemAndReverseAction(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr) return;
    const eng::Vec2 cellA = getGemPosition(a);
    const eng::Vec2 cellB = getGemPosition(b);
    for (GemCellEx* gem : {a, b}) {
        // Each gem goes to the other's cell and returns to its own.
        const eng::Vec2 own = gem == a ? cellA : cellB;
        const eng::Vec2 other = gem == a ? cellB : cellA;
        gem->stopActionByTag(GemCellEx::kBounceTag);
        auto* bounce = eng::Sequence::create(
            eng::EaseOut::create(eng::MoveTo::create(0.1f, other), 2.0f),
            eng::DelayTime::create(0.05f),
            eng::EaseOut::create(eng::MoveTo::create(0.1f, own), 2.0f),
            eng::CallFunc::create([gem]() { gem->dragHandled = false; }), nullptr);
        // gemRefusesTouch looks for this tag, so neither gem can be touched during the 0.25 s of
        // the bounce.
        bounce->setTag(GemCellEx::kBounceTag);
        gem->runAction(bounce);
    }
}
