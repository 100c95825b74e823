// The hazards' rules: viruses, ice and wood candidates, the stone clock and the push.
#include "game/board/BoardModel.h"

#include <algorithm>
#include <cstdlib>  // lrand48, the game's one random source

namespace {

constexpr float kMineralLockSec = 11.5f;
constexpr float kMineralPushSec = 12.0f;

// A hypercube whose colour was wiped to ELE_NONE still passes the type test, so the callers check
// the modifier separately.
bool isOrdinary(const GemState* gem) {
    return gem != nullptr && !gem->marked && gem->type <= ELE_GOLD;
}

}  // namespace

// Refusing a gem that is already infected protects typeBeforeVirus: a second infection would store
// ELE_VIRUS there and the real colour would be lost. virusActive is left to the caller.
bool BoardModel::infect(GemState* gem) {
    if (gem == nullptr || gem->marked || gem->infected) return false;
    gem->typeBeforeVirus = gem->type;
    gem->type = ELE_VIRUS;
    gem->infected = true;
    virusGems.push_back(gem);
    return true;
}

bool BoardModel::cure(GemState* gem) {
    if (gem == nullptr || !gem->infected) return false;
    gem->infected = false;
    gem->type = gem->typeBeforeVirus;
    // The gem has to leave the list before the empty test, or curing the last one would not clear
    // virusActive.
    gemRemoveFromVirus(gem);
    if (virusGems.empty()) virusActive = false;
    return true;
}

int BoardModel::chooseVirusSlot() const {
    if (virusGems.empty()) {
        // The first virus is placed without looking at the slot's contents. Drawing row and column
        // in separate statements fixes the order of the random calls; row 2 and column 3 give slot
        // 15.
        const int row = static_cast<int>(lrand48() % kVisibleRows);
        return row * kColumns + static_cast<int>(lrand48() % kColumns);
    }
    std::vector<int> slots;
    for (int slot = 0; slot < kVisibleSlots; ++slot) {
        const GemState* gem = m_cells[slot];
        if (isOrdinary(gem) && gem->modifier != MODIFIER_HYPERCUBE) slots.push_back(slot);
    }
    // Also keeps the modulo below from dividing by zero.
    if (slots.empty()) return -1;
    return slots[lrand48() % slots.size()];
}

std::vector<int> BoardModel::spreadOrder(int row, int col) {
    std::vector<int> order;
    auto add = [&order](int r, int c) {
        if (r >= 0 && r < kVisibleRows && c >= 0 && c < kColumns) order.push_back(r * kColumns + c);
    };
    // Corners take this branch and not the side-column one. Row 0, column 0 gives slots 6 and 1;
    // row 3, column 0 falls to the last branch and gives 19, 24 and 12.
    if (row == 0 || row == kVisibleRows - 1) {
        add(row == 0 ? 1 : kVisibleRows - 2, col);
        if (col < kColumns - 1) add(row, col + 1);
        if (col > 0) add(row, col - 1);
    } else if (col > 0 && col < kColumns - 1) {
        add(row + 1, col);
        add(row - 1, col);
        add(row, col + 1);
        add(row, col - 1);
    } else {
        add(row, col == 0 ? 1 : kColumns - 2);
        add(row + 1, col);
        add(row - 1, col);
    }
    return order;
}

int BoardModel::findSpreadTarget() const {
    // Works on a copy, so virusGems keeps its gems and order. Each failed source is dropped, which
    // guarantees that the loop ends.
    GemStateList candidates = virusGems;
    while (!candidates.empty()) {
        const size_t pick = lrand48() % candidates.size();
        const GemState* source = candidates[pick];
        for (int slot : spreadOrder(source->row, source->col)) {
            const GemState* gem = m_cells[slot];
            if (gem != nullptr && !gem->marked && !gem->infected) return slot;
        }
        candidates.erase(candidates.begin() + static_cast<long>(pick));
    }
    return -1;
}

int BoardModel::nextVirusStrike() {
    // Integer division: 120 falls to 12, then 1, then 0, which becomes 5, and it stays at 5 from
    // there.
    virusStrength /= 10;
    if (virusStrength == 0) virusStrength = 5;
    return virusStrength;
}

// Each picked slot leaves the pool, so no gem is drawn twice. The gems are only chosen here, not
// infected.
GemStateList BoardModel::drawVirusGems(int count) const {
    std::vector<int> remaining;
    for (int slot = 0; slot < kVisibleSlots; ++slot) {
        if (m_cells[slot] != nullptr) remaining.push_back(slot);
    }
    GemStateList picked;
    for (int i = 0; i < count && !remaining.empty(); ++i) {
        const size_t pick = lrand48() % remaining.size();
        picked.push_back(m_cells[remaining[pick]]);
        remaining.erase(remaining.begin() + static_cast<long>(pick));
    }
    return picked;
}

GemStateList BoardModel::iceCandidates() const {
    GemStateList gems;
    for (int slot = 0; slot < kVisibleSlots; ++slot) {
        GemState* gem = m_cells[slot];
        if (isOrdinary(gem) && gem->modifier == MODIFIER_NONE && !indexHadIceSprite(slot)) {
            gems.push_back(gem);
        }
    }
    return gems;
}

GemStateList BoardModel::woodCandidates() const {
    GemStateList gems;
    for (int slot = 0; slot < kVisibleSlots; ++slot) {
        GemState* gem = m_cells[slot];
        // Unlike ice, wood may take a gem whose slot is already iced.
        if (isOrdinary(gem) && gem->modifier == MODIFIER_NONE) gems.push_back(gem);
    }
    return gems;
}

std::vector<int> BoardModel::iceRowSlots(int row) const {
    std::vector<int> slots;
    if (row < 0 || row >= kVisibleRows) return slots;
    for (int col = 0; col < kColumns; ++col) {
        const int slot = getGemIndex(row, col);
        const GemState* gem = m_cells[slot];
        // Marked gems and special gems are accepted here, unlike in iceCandidates.
        if (gem != nullptr && gem->type <= ELE_GOLD && !indexHadIceSprite(slot)) {
            slots.push_back(slot);
        }
    }
    return slots;
}

BoardModel::MineralStep BoardModel::updateMineral(float dtSec, bool busy, bool automaticMovesLeft) {
    mineralTimer += dtSec;
    const bool full = !isNeedFillBoard();
    // Tested before the lock, whose condition also holds at 12 s. A blocked push keeps the timer
    // running: at 12.1 s with automatic moves left the result is kLock, and the first tick without
    // them pushes.
    if (mineralTimer >= kMineralPushSec && full && !busy && !automaticMovesLeft) {
        mineralTimer = 0.0f;
        return MineralStep::kPush;
    }
    if (mineralTimer >= kMineralLockSec && full && !busy) return MineralStep::kLock;
    return MineralStep::kNone;
}

GemState* BoardModel::pushColumn(int col, GemState* stone) {
    if (col < 0 || col >= kColumns) return nullptr;
    GemState* out = m_cells[getGemIndex(kVisibleRows - 1, col)];
    // Goes from the top down so that each gem is read before its slot is overwritten; upward, the
    // gem of row 0 would be copied through the whole column. Ice stays on its slots while the gems
    // move.
    for (int row = kVisibleRows - 1; row > 0; --row) setCell(row, col, board(row - 1, col));
    setCell(0, col, stone);
    return out;
}
