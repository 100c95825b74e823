/*
 * Stores the gems in one row-major array where row 0 is the bottom, rows 0 to 6 are visible and
 * rows 7 to 13 are the spawn area. setCell keeps a gem's own row and column equal to its slot, and
 * swaps, the hypercube search and validate depend on that agreement. A refill places gems in the
 * slots named by fillSlots, and gravity then drops them into the holes. The move search tries each
 * swap on the live grid and undoes it before going on, so nothing else may read the grid in
 * between.
 */
#include "game/board/BoardModel.h"

#include <algorithm>
#include <cstdlib>  // lrand48, the game's one random source
#include <unordered_set>

bool BoardModel::cellInBoard(int row, int col) {
    return row >= 0 && row < kRows && col >= 0 && col < kColumns;
}

GemState* BoardModel::safeGetCell(int index) const {
    if (index < 0 || index >= kSlots) return nullptr;
    return m_cells[index];
}

// Both coordinates are tested because the index alone cannot show an overrun: row 0, column 6
// would give index 6, which is row 1, column 0.
GemState* BoardModel::safeGetCell(int row, int col) const {
    if (!cellInBoard(row, col)) return nullptr;
    return m_cells[getGemIndex(row, col)];
}

ELE_TYPE BoardModel::safeGetCellType(int row, int col) const {
    GemState* gem = safeGetCell(row, col);
    return gem == nullptr ? ELE_NONE : gem->type;
}

// Clears neither the slot the gem came from nor the row and column of a gem it replaces; a caller
// that moves a gem must empty the old slot itself.
void BoardModel::setCell(int row, int col, GemState* gem) {
    if (!cellInBoard(row, col)) return;
    m_cells[getGemIndex(row, col)] = gem;
    if (gem != nullptr) {
        gem->row = row;
        gem->col = col;
    }
}

void BoardModel::exchangeGemCellPos(GemState* a, GemState* b) {
    if (a == nullptr || b == nullptr) return;
    // The first setCell overwrites a's row and column, so they are saved; otherwise b would be
    // written back over a and a would be lost from the grid.
    const int rowA = a->row, colA = a->col;
    setCell(b->row, b->col, a);
    setCell(rowA, colA, b);
}

bool BoardModel::isNeedFillBoard() const {
    // Row-major order puts the visible rows in indexes 0 to 41, so gaps in the spawn rows do not
    // count.
    for (int i = 0; i < kVisibleSlots; ++i) {
        if (m_cells[i] == nullptr) return true;
    }
    return false;
}

bool BoardModel::isCanUseSkill(ELE_TYPE type) const {
    // An infected gem counts as ELE_VIRUS and not as its former colour, because infect overwrites
    // the type.
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [type](const GemState* gem) { return gem != nullptr && gem->type == type; });
}

ELE_TYPE BoardModel::generateGemCellType(ELE_TYPE ele) {
    if (ele == ELE_WOOD || ele == ELE_MYSTERIOUS) return ele;
    return static_cast<ELE_TYPE>(lrand48() % 5 + 1);
}

void BoardModel::resetInvincibleStatus() {
    for (GemState* gem : m_cells) {
        if (gem == nullptr) continue;
        gem->invincible = false;
        gem->marked = false;
        gem->exploded = false;
    }
}

// One upward pass per column counts the holes met so far. With gems in rows 0, 2 and 5, the first
// stays, the second falls 1 to row 1 and the third falls 3 to row 2.
GemStateList BoardModel::gravity(bool collectAll) {
    GemStateList moved;
    for (int col = 0; col < kColumns; ++col) {
        int empty = 0;
        for (int row = 0; row < kRows; ++row) {
            GemState* gem = board(row, col);
            if (gem == nullptr) {
                ++empty;
                continue;
            }
            gem->settled = true;
            if (empty > 0) {
                // The target is free because everything below is already packed. The old slot must
                // be emptied here, or the gem would stand in two slots.
                setCell(row, col, nullptr);
                setCell(row - empty, col, gem);
            }
            if (empty > 0 || collectAll) moved.push_back(gem);
        }
    }
    return moved;
}

GemStateList BoardModel::shuffleDown() {
    return gravity(false);
}

GemStateList BoardModel::shuffleAllDown() {
    return gravity(true);
}

// Each hole gets one spawn row, so the next fall fills the column exactly. Holes in rows 6, 5 and
// 2 give spawn rows 7, 8 and 9, whose gems land in rows 4, 5 and 6. The spawn rows are taken to be
// empty.
std::vector<SpawnSlot> BoardModel::fillSlots() const {
    std::vector<SpawnSlot> slots;
    for (int col = 0; col < kColumns; ++col) {
        int k = 0;
        for (int row = kVisibleRows - 1; row >= 0; --row) {
            if (board(row, col) != nullptr) continue;
            slots.push_back({kVisibleRows + k, col, k});
            ++k;
        }
    }
    return slots;
}

bool BoardModel::swapGem(int slotA, int slotB) {
    GemState* a = safeGetCell(slotA);
    GemState* b = safeGetCell(slotB);
    // An empty slot is never part of a move: swapping into it would show a match that the
    // player cannot make.
    if (a == nullptr || b == nullptr) return false;
    // Ice belongs to the slot and not to the gem, so a second identical call passes the same tests
    // and undoes the first.
    if (indexHadIceSprite(slotA) || indexHadIceSprite(slotB)) return false;
    if (a->type > ELE_GOLD || b->type > ELE_GOLD) return false;
    exchangeGemCellPos(a, b);
    return true;
}

int BoardModel::hypercubePartner(int slot) const {
    GemState* cube = safeGetCell(slot);
    if (cube == nullptr) return -1;
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : kSteps) {
        const int row = cube->row + step[0];
        const int col = cube->col + step[1];
        // The limit is the visible rows, not the whole grid, so a gem still in the spawn area is
        // never offered as a partner.
        if (row < 0 || row >= kVisibleRows || col < 0 || col >= kColumns) continue;
        GemState* other = board(row, col);
        const int otherSlot = getGemIndex(row, col);
        if (other != nullptr && other->type <= ELE_GOLD && !indexHadIceSprite(otherSlot)) {
            return otherSlot;
        }
    }
    return -1;
}

// Scans from the bottom left and stops at the first move. Looking only right and up tries each
// adjacent pair once. When nothing is found, index and partner keep their values.
bool BoardModel::hasPossibleCombos(int& index, int& partner) {
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const int slot = getGemIndex(row, col);
            if (indexHadIceSprite(slot)) continue;
            GemState* gem = board(row, col);
            if (gem != nullptr && gem->isHypercube() && gem->type <= ELE_GOLD && gem->settled) {
                const int other = hypercubePartner(slot);
                if (other >= 0) {
                    index = slot;
                    partner = other;
                    partnerHintEnabled = false;
                    return true;
                }
            }
            // The right neighbour, then the one above: swap, test both ends, swap back.
            const int neighbours[2][2] = {{row, col + 1}, {row + 1, col}};
            const bool inRange[2] = {col < kColumns - 1, row < kVisibleRows - 1};
            for (int n = 0; n < 2; ++n) {
                if (!inRange[n]) continue;
                const int otherRow = neighbours[n][0], otherCol = neighbours[n][1];
                const int otherSlot = getGemIndex(otherRow, otherCol);
                if (!swapGem(slot, otherSlot)) continue;
                bool found = false;
                // After the swap the gem at (row, col) is the one that came from otherSlot, so
                // that is the gem to move. If the other end matches too, its result replaces this
                // one.
                if (hasRowCombo(row, col) || hasColumnCombo(row, col)) {
                    index = otherSlot;
                    partner = slot;
                    found = true;
                }
                if (hasRowCombo(otherRow, otherCol) || hasColumnCombo(otherRow, otherCol)) {
                    index = slot;
                    partner = otherSlot;
                    found = true;
                }
                swapGem(slot, otherSlot);
                if (found) return true;
            }
        }
    }
    return false;
}

// An index of -1 reads as an empty slot, so before a swap is recorded the answer is false. The
// slots are read as they are now, not as they were at the swap.
bool BoardModel::hyperCubeUsed() const {
    GemState* a = safeGetCell(swapIndexA);
    GemState* b = safeGetCell(swapIndexB);
    return (a != nullptr && a->isHypercube()) || (b != nullptr && b->isHypercube());
}

bool BoardModel::bothHyperCube() const {
    GemState* a = safeGetCell(swapIndexA);
    GemState* b = safeGetCell(swapIndexB);
    return a != nullptr && b != nullptr && a->isHypercube() && b->isHypercube();
}

// Reports the first fault in slot order. A gem held in slots 3 and 9 that names row 0, column 3
// passes at slot 3 and is reported as a duplicate at slot 9.
std::string BoardModel::validate(bool requireFull) const {
    std::unordered_set<const GemState*> seen;
    for (int slot = 0; slot < kSlots; ++slot) {
        const GemState* gem = m_cells[slot];
        if (gem == nullptr) {
            if (requireFull && slot < kVisibleSlots) {
                return "empty visible slot " + std::to_string(slot);
            }
            continue;
        }
        if (!seen.insert(gem).second) return "gem in two slots, second " + std::to_string(slot);
        if (getGemIndex(gem->row, gem->col) != slot) {
            return "gem in slot " + std::to_string(slot) + " names row " +
                   std::to_string(gem->row) + " column " + std::to_string(gem->col);
        }
    }
    return {};
}
