#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ClippingRectNode.h"
#include "game/board/BoardListener.h"
#include "game/board/BoardModel.h"
#include "game/board/GemCellEx.h"
#include "game/board/GemRemoveReport.h"
#include "game/content/ConfigCopy.h"

#include <array>
#include <map>
#include <vector>

// Sees the fairy skills a board carries out (the battle probe prints them).
class BoardSkillWatcher {
public:
    virtual ~BoardSkillWatcher() = default;
    // Gems a skill took: (row, col, new type) for conversions, (row, col, type) for
    // detonations.
    struct TakenGem {
        int row;
        int col;
        int type;
    };
    virtual void onSkillGems(int skill, bool converted, const std::vector<TakenGem>& gems) = 0;
    // The skill's pending counter changed to count.
    virtual void onSkillPending(int skill, int count) = 0;
    // Red marks were laid on or taken off; count is the number of marks now on the board.
    virtual void onRedMarks(int count) = 0;
};

// What a board has done since it was created; the board demo prints it.
struct BoardStats {
    int moves = 0;          // swaps that started a chain (the player's and automatic ones)
    int waves = 0;          // removal waves reported to the scene
    int gems = 0;           // gems removed by those waves
    int specialsMade = 0;   // special gems created
    int specialsFired = 0;  // special gems that fired
};

// The match-3 board of a battle: 6 columns by 7 visible rows of gems over a spawn area of 7
// more rows. It reads the player's taps and drags, plays a swap only when it makes a match,
// runs the removal chain wave by wave (marking, blasts, removal, report, refill, gravity),
// counts combos, shows the hint, plays automatic moves and re-deals when no move is left.
// It talks to the battle only through its BoardListener. The board is clipped to its frame
// (its content rectangle): gems waiting above it, rows pushed in below it and beams end there.
class BoardLayer : public eng::ClippingRectNode {
public:
    static constexpr float kCellSize = 68.0f;
    static constexpr int kRedealCap = 10;      // deals tried before one full re-deal
    static constexpr int kFrameZOrder = 1000;  // the frame picture, over everything else

    static BoardLayer* create(int colourCount, bool isMineral, const ConfigCopyData& stageData,
                              bool isArena, BoardListener* listener);
    bool init() override;
    // Deals the first board; a player board then runs update every 0.75 s (1.0 s in a
    // mineral stage). The opponent board is driven by the scene at autoMoveInterval.
    void start();
    // The opponent board's seconds between automatic moves: 3.0, or from the level of the
    // arena opponent stored for the player's "challengeRank" (level 50: 1.0 s, level 1: 4.76 s).
    static float opponentMoveIntervalSec();
    // The periodic update: automatic moves, hint ticks, the chain's grade picture.
    void update(float dtSec) override;

    // Deal or re-deal. newGame deals until the board has a move (see kRedealCap); refresh
    // also hides the hint first and resets the hint ticks.
    void newGame(bool all);
    void refresh(bool all);
    void resetBoard(bool all);
    void clearBoard(bool all);
    // Plays n automatic moves, one per settled chain. A request made while a chain runs is
    // kept and played when the board settles.
    void quickCombo(int moves);

    // Geometry (board units).
    eng::Vec2 getGemPosition(int row, int col) const;
    eng::Vec2 getGemPosition(const GemCellEx* gem) const;
    void setNodePostionToMid(eng::Node* node, const eng::Vec2& offset) const;
    eng::Size getBgSize() const { return m_bgSize; }

    // Grid access; null (type 0) off the grid or for an empty slot.
    static int getGemIndex(int row, int col) { return BoardModel::getGemIndex(row, col); }
    static bool cellInBoard(int row, int col) { return BoardModel::cellInBoard(row, col); }
    GemCellEx* safeGetCell(int index) const;
    GemCellEx* safeGetCell(int row, int col) const;
    GemCellEx* board(int row, int col) const { return safeGetCell(row, col); }
    ELE_TYPE safeGetCellType(int row, int col) const { return m_model.safeGetCellType(row, col); }
    void setCell(int row, int col, GemCellEx* gem) { m_model.setCell(row, col, gem); }
    // A push: the gem of row 6 in col leaves the board without a report, empty slots of rows
    // 0 to 5 get new gems, rows 0 to 5 move up by one and gem takes row 0.
    void setCell(int row, int col, GemCellEx* gem, bool push);
    void exchangeGemCellPos(GemCellEx* a, GemCellEx* b) { m_model.exchangeGemCellPos(a, b); }
    // The neighbour of the selected gem in a drag direction, or null.
    GemCellEx* getSideGemCell(DragDirection direction) const;
    bool isNeedShuffleDown() const { return m_model.isNeedShuffleDown(); }
    bool isNeedFillBoard() const { return m_model.isNeedFillBoard(); }

    // Input, from the gems.
    void onTouchDown(GemCellEx* gem);
    void onTouchDrag(GemCellEx* gem, DragDirection direction);
    void deselectCurrentGem(GemCellEx* gem);
    // The touch that began on gem ended; dragged when it produced a drag. A drag ends the
    // selection; a tap on the gem that was already selected deselects it.
    void onTouchUp(GemCellEx* gem, bool dragged);
    void selectedGem(GemCellEx* gem);
    // Whether a touch that began on gem is refused (not claimed). A running chain refuses no
    // touch by itself (gems can be selected meanwhile), but plays no swap until it settles.
    bool gemRefusesTouch(const GemCellEx* gem) const;
    // A chain, a swap or a destruction is running.
    bool isChainRunning() const;
    void playTouchSound();

    // Queries of other parts of the battle.
    bool isCanUseSkill(ELE_TYPE type) const { return m_model.isCanUseSkill(type); }
    bool hyperCubeUsed() const { return m_model.hyperCubeUsed(); }
    bool bothHyperCube() const { return m_model.bothHyperCube(); }
    bool hasPossibleCombos(int& index) { return m_model.hasPossibleCombos(index); }
    void showHint();
    void hideHint();
    bool isBusy() const { return m_busy; }
    bool isHintShown() const { return m_hintShown; }
    int getComboCount() const { return m_model.comboCount; }
    int getQuickCombosLeft() const { return m_quickCombosLeft; }
    float getAutoMoveInterval() const { return m_autoMoveInterval; }
    bool isArena() const { return m_isArena; }
    const BoardStats& getStats() const { return m_stats; }
    // The rules' view of the grid (tests and tools read it).
    BoardModel& getModel() { return m_model; }
    // True while nothing runs: no chain, no swap, no gem moving.
    bool isSettled() const;

    // Puts a new gem of type and modifier in the visible slot (row, col) at its cell, in place
    // of the gem there; an empty slot when empty is set. For fixed boards (the board probe,
    // fixtures); draws no random number.
    void putGem(int row, int col, bool empty, ELE_TYPE type, GemCellModifier modifier);
    // For fixed boards too: the gem in the visible slot (row, col) gets the virus (the
    // viruses become active), and ice is laid on or taken off a visible slot, at once.
    void putVirus(int row, int col);
    void putIce(int row, int col, bool on);

    // Gem creation.
    GemCellEx* createBlock(int row, int col, int startRow, bool refill, ELE_TYPE ele);
    static ELE_TYPE generateGemCellType(ELE_TYPE ele) {
        return BoardModel::generateGemCellType(ele);
    }
    // A stone of a mineral stage in (row, col), placed startRow rows up from the bottom (the
    // first deal's fall brings it to its cell).
    // With push, the stone enters row 0 from below and the column moves up (setCell).
    GemCellEx* createMineralBlock(int row, int col, int startRow, bool push);
    static ELE_TYPE generateGemCellMineralType() { return ELE_STONE; }

    // The chain.
    void removeAll();
    bool markCombo() { return m_model.markCombo(); }
    void shuffleDown();
    void shuffleAllDown();
    void fillBoard();
    void addCombo(bool cascade);
    void addComboImage(comboStaut grade);
    void cbGemMoveActionCallback();

    // Swaps.
    void exchangeAction(GemCellEx* a, GemCellEx* b);
    void exchangeGemAction(GemCellEx* a, GemCellEx* b);
    void exchangeGemAndReverseAction(GemCellEx* a, GemCellEx* b);

    // Removal waves.
    float beforeExplosiveAction();
    void removeCombo();
    void cbBeginExplosiveAction();
    void cbChangeGemModifierAction(GemCellEx* gem);
    // The decoration of the gem's modifier, without a grade picture.
    void applyModifierDecoration(GemCellEx* gem);
    void onGemExplosiveModifier(GemCellEx* gem);
    void onGemRowColumnRemoveModifier(GemCellEx* gem);
    void onGemHypercubeModifier(GemCellEx* gem);
    void resetInvincibleStatus() { m_model.resetInvincibleStatus(); }

    // Destruction by monster abilities: the gems play their destruction frames and leave
    // without firing or being reported; the board then refills once and the chain runs.
    void beDestoryGemRunRemoveAction(GemCellEx* gem, bool last);
    void destoryGemSpecial();
    void destoryGemRand(int count);

    // The stage's hazards on a fresh deal: wood gems (stage type 1), ice pictures (type 2, or
    // ice left from before) and one mysterious gem (type 3).
    void placeStageHazards();
    int getWoodCount() const { return m_model.woodCount; }
    int getMysteriousCount() const { return m_mysteriousCount; }

    // Hazard hooks of the removal wave.
    void removeIceSprite(const GemRemoveReport& report);
    bool indexHadIceSprite(int slot) const { return m_model.indexHadIceSprite(slot); }

    // Hazards planted by monster skills. Choosing operations draw with lrand48 and leave slot
    // at -1 (or return (0, 0)) when nothing qualifies.
    // slot -1: choose a gem to infect; position is then its world point (the projectile's
    // goal). slot >= 0: infect that gem with strength (nothing when it is gone or marked).
    void setVirusToGem(int& slot, eng::Vec2& position, int strength);
    // Freezes the row of a randomly chosen ordinary gem.
    void addIceSprite();
    // Ice flies from startWorld (0.3 s) onto one randomly chosen ordinary gem.
    void addIceSpriteRandOne(const eng::Vec2& startWorld);
    // slot -1: choose a gem; slot given: every ordinary gem of its row turns to wood.
    void addWoodGemcell(int& slot);
    // slot -1: choose a gem and return its world point; slot given: it turns to wood, (0, 0).
    eng::Vec2 addRandWoodGem(int& slot);
    // Greys every gem for 5 s; meanwhile each bounced swap strikes the wall.
    void addGaryImageToGem();
    // Ends the grey-out (the one-shot schedule "removeGrayImageFromGem" calls it after 5 s).
    void removeGrayImageFromGem();

    // Virus spreading, on the battle clock (the board's update calls it): from the virus gems
    // to one free neighbour; directly into a fresh gem when no virus gem is left.
    void addVirusSprite(bool immediate);
    // Every virus gem strikes the wall, then the gem at (row, col) is infected.
    void doVirusSpreadAnimation(int row, int col);
    // Drops one gem from the virus list (a gem destroyed by a monster ability).
    void gemRemoveFromVirus(GemCellEx* gem) { m_model.gemRemoveFromVirus(gem); }

    // Mineral stages: the stone clock (the board's update calls it every 1.0 s) and the push
    // of one stone row from below.
    void updateMineral(float dtSec);
    void boardAddMineral();

    // Hazard state, for the battle, the probe and tests.
    bool isVirusActive() const { return m_model.virusActive; }
    int getVirusStrength() const { return m_model.virusStrength; }
    const GemStateList& getVirusGems() const { return m_model.virusGems; }
    bool isGrayActive() const { return m_model.grayActive; }
    float getMineralTimer() const { return m_model.mineralTimer; }
    bool isTouchLocked() const { return m_touchLocked; }
    bool isMineral() const { return m_isMineral; }

    // Fairy skills that take gems. Fired (sender not null) a skill sets its pending counter to
    // its gem count (opponent: the arena opponent's fairy and level, else the player's) and,
    // on an idle board, takes up to that many gems of its type in slot order; on a busy board
    // it waits for the next settled step. Taken gems count the counter down; what is still
    // owed is taken after later settles (doSceondSkill). The board stays busy from the first
    // gem taken until the skill's chain step. Blue 1 turns blue gems green, green 4 green to
    // red, yellow 4 yellow to gold; red 2 detonates red gems, yellow 3 gold gems.
    void onTouchBlueSpriteNum1(eng::Ref* sender, bool opponent);
    void onTouchRedSpriteNum2(eng::Ref* sender, bool opponent);
    void onTouchYellowSpriteNum3(eng::Ref* sender, bool opponent);
    void onTouchGreenSpriteNum4(eng::Ref* sender, bool opponent);
    void onTouchYellowSpriteNum4(eng::Ref* sender, bool opponent);
    // At a settled step: starts the first pending skill (order blue 1, red 2, yellow 3,
    // green 4, yellow 4) that finds a gem; one per step.
    void doSceondSkill();
    // Red marks on every red gem (show) or none; active is kept for later swaps and deals.
    void onTouchRedSpriteNum4(bool show, bool active, bool unused);
    bool isRedMarkActive() const { return m_redMarkActive; }
    // The mushroom prop: one random plain gem (no mark, modifier or ice, type at most gold)
    // becomes a hypercube; returns its position, or (0, 0) when no gem qualifies.
    eng::Vec2 randConvertToMushroom();
    // Gems skill (1 blue 1, 8 red 2, 11 yellow 3, 14 green 4, 15 yellow 4) still owes; 0 for
    // any other skill.
    int getPendingSkillCount(int skill) const;
    // Who watches the board skills (the battle probe); null for none. Borrowed.
    void setSkillWatcher(BoardSkillWatcher* watcher) { m_skillWatcher = watcher; }

    // The tutorial's next step after a scripted move settled.
    void updateNoviceGuide(float delaySec);

private:
    BoardLayer() = default;
    bool initWithStage(int colourCount, bool isMineral, const ConfigCopyData& stageData,
                       bool isArena, BoardListener* listener);
    GemCellEx* gemAt(GemState* state) const { return static_cast<GemCellEx*>(state); }
    void takeOffBoard(GemCellEx* gem);
    void dealUntilPlayable(bool all);
    void animateFall(const GemStateList& gems, bool wholeGrid);
    void playQuickCombo(int moves);
    void settle();
    // Shows the grade of the chain that just settled and starts the next count at 0.
    void endComboCount();
    void releaseRemovedGems();
    void clearSwap();
    void addHintMarker(GemCellEx* gem);
    void runDestruction(const std::vector<GemCellEx*>& gems);
    void refillAfterDestruction();
    int drawStageSlot(bool allowIce) const;
    void addIcePicture(int slot);
    void addIceListener(eng::Node* ice);
    void removeIceAt(int slot);
    void refreshShownHint();
    bool infectGem(GemCellEx* gem);
    void cureGem(GemCellEx* gem);
    void spreadOnClock();
    void strikeWallWithVirus(GemCellEx* gem);
    void strikeWallForBouncedSwap();
    void turnToWood(GemCellEx* gem);
    void placeVirusesAgain(int count);
    void reportHazard(BoardHazardEvent::Kind kind, int row, int col, int type, bool on);
    // A picture that starts as firstPicture, plays frames (delaySec each) and removes itself.
    void addPictureAnimation(const std::string& firstPicture,
                             const std::vector<std::string>& frames, float delaySec,
                             const eng::Vec2& position, const eng::Vec2& anchor, int zOrder);
    bool isBoardRefreshUsed() const;
    void clearBoardRefreshUsed();
    // Index of a taking skill in m_pendingSkillCounts, or -1.
    static int pendingIndexOf(int skill);
    void fireTakingSkill(int skill, eng::Ref* sender, bool opponent);
    // Takes what skill still owes from the board; false (nothing changed) when no gem fits.
    bool takeSkillGems(int skill);
    void finishConversion(const std::vector<eng::RefPtr<GemCellEx>>& gems, ELE_TYPE to);
    void finishDetonation(int skill, const std::vector<eng::RefPtr<GemCellEx>>& gems);

    BoardModel m_model;
    std::vector<eng::RefPtr<GemCellEx>> m_allGems;
    int m_colourCount = 5;
    bool m_isMineral = false;
    ConfigCopyData m_stageData;
    bool m_isArena = false;
    BoardListener* m_scene = nullptr;  // borrowed: the listener (the scene) owns the board
    eng::Size m_bgSize;

    eng::RefPtr<GemCellEx> m_selectedGem;
    // The current touch began on the selected gem: its release without a drag deselects.
    bool m_deselectOnRelease = false;
    bool m_swapping = false;
    int m_lastComboCount = 0;
    bool m_busy = false;
    bool m_cascade = false;
    bool m_touchLocked = false;

    int m_hintTicks = 0;
    bool m_hintShown = false;
    std::vector<eng::RefPtr<GemCellEx>> m_hintGems;

    int m_quickCombosLeft = 0;
    float m_autoMoveInterval = 5.0f;
    bool m_firstDeal = true;
    bool m_suppressFirstChain = true;

    bool m_redMarkActive = false;
    std::array<int, 5> m_pendingSkillCounts{};  // blue 1, red 2, yellow 3, green 4, yellow 4
    // The detonating skill whose gems the next removal wave reports (0 none), and their count.
    int m_skillRemoval = 0;
    int m_skillRemovalCount = 0;
    BoardSkillWatcher* m_skillWatcher = nullptr;
    int m_tutorialStep = 0;
    std::map<int, eng::RefPtr<eng::Node>> m_iceSprites;  // slot -> ice picture
    int m_mysteriousCount = 0;

    // Destruction requests that arrived while a chain ran.
    bool m_pendingDestroySpecial = false;
    int m_pendingDestroyRand = 0;
    std::vector<eng::RefPtr<GemCellEx>> m_destroying;

    BoardStats m_stats;
};
