#pragma once

#include "game/board/GemState.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

// Gems of one removal report list, in the order the wave reached them.
using GemStateList = std::vector<GemState*>;

// What one removal wave did, as a value: the layer animates it and reports it to the scene.
struct RemovalWave {
    struct Merge {
        GemState* gem;   // slides into `into` and leaves the board
        GemState* into;  // the special gem being created
    };
    std::vector<Merge> merges;
    GemStateList mergeTargets;  // special gems created this wave, decorated 0.2 s later
    GemStateList decorated;     // special gems on the board when the removal ran
    GemStateList removed;       // marked gems that shrink and leave the board
    GemStateList brokenWood;    // wood broken by a removal next to it
    GemStateList cured;         // gems a removal next to them freed from a virus
    GemStateList stones;        // stones collected by removals next to them or by beams
    // The report: keys 3, 2, 1 when not empty, and the first non-empty one of 7, 6, 5, 4, 0.
    std::map<GemCellRemoveType, GemStateList> report;
    int multiplier = 1;
    int explosiveCount = 1;  // each count is at least 1
    int rowColumnCount = 1;
    int hypercubeCount = 1;
};

// A slot of the spawn area where a refill creates a gem before it falls.
struct SpawnSlot {
    int row;  // 7 + k for the k-th empty slot of the column, top down
    int col;
    int startRow;  // k
};

// The grid of a board and the rules played on it: matching, special-gem shapes, blasts, the
// removal wave, gravity, refill and the move search. No pictures, no timing. The grid does
// not own its gems; whoever puts a gem in a slot keeps it alive while it is there.
class BoardModel {
public:
    static constexpr int kColumns = 6;
    static constexpr int kVisibleRows = 7;
    static constexpr int kRows = 14;
    static constexpr int kSlots = kRows * kColumns;
    static constexpr int kVisibleSlots = kVisibleRows * kColumns;

    // Grid access. A coordinate is on the grid when 0 <= row <= 13 and 0 <= col <= 5.
    static int getGemIndex(int row, int col) { return row * kColumns + col; }
    static bool cellInBoard(int row, int col);
    GemState* safeGetCell(int index) const;
    GemState* safeGetCell(int row, int col) const;
    // Unchecked: row and col must be on the grid.
    GemState* board(int row, int col) const { return m_cells[getGemIndex(row, col)]; }
    // 0 when off the grid or empty.
    ELE_TYPE safeGetCellType(int row, int col) const;
    // Puts gem (may be null) in the slot and gives it the slot's row and column.
    void setCell(int row, int col, GemState* gem);
    // Exchanges the slots of two gems in the grid.
    void exchangeGemCellPos(GemState* a, GemState* b);
    // True when a visible slot is empty.
    bool isNeedFillBoard() const;
    bool isNeedShuffleDown() const { return isNeedFillBoard(); }
    // True when any of the 84 slots holds a gem of that type.
    bool isCanUseSkill(ELE_TYPE type) const;

    // Ice lying over slots (the gem under it keeps its type).
    bool indexHadIceSprite(int slot) const { return m_iceSlots.count(slot) != 0; }
    void addIce(int slot) { m_iceSlots.insert(slot); }
    void removeIce(int slot) { m_iceSlots.erase(slot); }
    void clearIce() { m_iceSlots.clear(); }
    const std::set<int>& iceSlots() const { return m_iceSlots; }

    // Swap validation: true when exchanging a and b makes a run. Leaves the grid as it was,
    // but the gems of the first run found (and those above them) become unsettled.
    bool findCombosIfSwitchGem(GemState* a, GemState* b);
    bool findCombo(GemState* gem);
    bool findComboInLine(int line, ComboDirection direction);

    // Marks one wave of matched gems and creates the special gems its shapes make. Returns
    // whether anything was marked.
    bool markCombo();
    bool markComboInLine(int line, ComboDirection direction);
    // A run of three through (row, col) along the row / the column; stores the two partner
    // slots of the matching window in hintPartnerA and hintPartnerB.
    bool hasRowCombo(int row, int col);
    bool hasColumnCombo(int row, int col);

    // Lets every marked special gem fire; blasts chain through the gems they reach.
    void markExplosions();
    void explodeGem(int row, int col, GemCellRemoveType kind);

    // Runs the removal of the marked gems: merges, removals, hazards next to removed gems and
    // the report. Slots of gems that leave are emptied.
    RemovalWave removeWave();
    // The hazards next to a removed gem: viruses cured, wood broken, stones collected.
    void addMinderalGem(int row, int col, RemovalWave& wave, bool onlyItself);
    // Drops one gem from the virus list (a gem destroyed by a monster ability).
    void gemRemoveFromVirus(GemState* gem);
    // Drops the reported virus gems from the virus list (virusActive stays as it is).
    void removeVirusGem(const std::map<GemCellRemoveType, GemStateList>& report);
    // Clears invincible, marked and exploded on every gem of the grid.
    void resetInvincibleStatus();

    // Gravity: every gem falls by the number of empty slots below it. Returns the gems that
    // moved (column by column, bottom up); every gem met becomes settled.
    GemStateList shuffleDown();
    // The same, but returns every gem of the grid (a deal animates all of them).
    GemStateList shuffleAllDown();
    // Where a refill creates its gems, column by column.
    std::vector<SpawnSlot> fillSlots() const;

    // The possible-move search. On success index is the slot of the gem to move and partner
    // the slot it swaps with; hintPartnerA and hintPartnerB hold the two other gems of the
    // match. A hypercube move clears partnerHintEnabled.
    bool hasPossibleCombos(int& index, int& partner);
    bool hasPossibleCombos(int& index) {
        int partner = -1;
        return hasPossibleCombos(index, partner);
    }
    // Exchanges two slots only when both hold gems of type at most 5 and neither has ice.
    bool swapGem(int slotA, int slotB);
    // The first neighbour (up, down, right, left) a hypercube at slot can be swapped with, or -1.
    int hypercubePartner(int slot) const;

    // Whether one / both gems of the last swap are hypercubes.
    bool hyperCubeUsed() const;
    bool bothHyperCube() const;

    // ---- hazards ----
    // Infects gem: its type is kept in typeBeforeVirus and becomes ELE_VIRUS, and it joins
    // virusGems. A missing, marked or already infected gem is left alone (false).
    bool infect(GemState* gem);
    // Gives an infected gem its type back and drops it from virusGems; virusActive clears
    // when the list becomes empty. False when the gem was not infected.
    bool cure(GemState* gem);
    // Where a monster's virus goes, or -1: any visible slot (row drawn first, then column)
    // while no gem is infected, else one of the visible unmarked gems of type at most 5.
    int chooseVirusSlot() const;
    // The slot a spread infects, or -1: virus gems are drawn as candidates and each tries its
    // neighbours in spreadOrder; a candidate with no free neighbour is dropped.
    int findSpreadTarget() const;
    // The neighbours a virus at (row, col) tries, in order: on the bottom and top rows toward
    // the middle, right, left; inside up, down, right, left; on the side columns toward the
    // middle, up, down.
    static std::vector<int> spreadOrder(int row, int col);
    // One virus strike: strength falls to a tenth (5 when that is 0) and is returned.
    int nextVirusStrike();
    // The gems viruses are placed on again after a deal: count picks, each among the visible
    // gems not picked yet (at most as many as there are).
    GemStateList drawVirusGems(int count) const;
    // Visible gems that ice or wood may take: present, unmarked, no modifier, type at most 5
    // (wood: below 6), and for ice no ice on the slot.
    GemStateList iceCandidates() const;
    GemStateList woodCandidates() const;
    // The visible slots of row that a row of ice covers: a gem of type at most 5, no ice.
    std::vector<int> iceRowSlots(int row) const;

    // The stone clock of a mineral stage, advanced by dtSec: kLock from 11.5 s on while the
    // board is full and idle, kPush at 12 s when it is also free of automatic moves (the timer
    // starts again); else the push waits for a later tick.
    enum class MineralStep { kNone, kLock, kPush };
    MineralStep updateMineral(float dtSec, bool busy, bool automaticMovesLeft);
    // Moves rows 0 to 5 of col up by one and puts stone in row 0; returns the gem that was in
    // row 6 (now off the grid), or null. Rows 0 to 5 must hold gems.
    GemState* pushColumn(int col, GemState* stone);

    // The gem type of a new gem: wood and mysterious when asked for, else one of the five
    // ordinary types drawn with lrand48.
    static ELE_TYPE generateGemCellType(ELE_TYPE ele);

    // Empty string when the grid is consistent, else what is wrong.
    std::string validate(bool requireFull) const;

    int swapIndexA = -1;
    int swapIndexB = -1;
    bool userMove = false;
    int comboCount = 0;
    int hintPartnerA = -1;
    int hintPartnerB = -1;
    bool partnerHintEnabled = true;
    int woodCount = 0;          // stage wood not yet broken
    GemStateList virusGems;     // infected gems, in the order they were infected
    bool virusActive = false;   // viruses spread on the battle clock
    int virusStrength = 0;      // of the last virus planted; falls as viruses strike the wall
    bool grayActive = false;    // the grey-out is on: bounced swaps strike the wall
    float mineralTimer = 0.0f;  // seconds since the last stone row

private:
    bool hasLineCombo(int row, int col, int dRow, int dCol);
    void markRunGem(GemState* gem, int k, int n, ComboDirection direction);
    void takeGem(GemState* gem);
    GemStateList collectMergeGroup(GemState* special) const;
    GemStateList gravity(bool collectAll);

    std::array<GemState*, kSlots> m_cells{};
    std::set<int> m_iceSlots;
};
