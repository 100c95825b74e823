// Swap validation, match marking and the special-gem shapes of the board model.
#include "game/board/BoardModel.h"

namespace {

// Cell k of a line: a row holds 6 cells from the left, a column 7 from the bottom.
int lineLength(ComboDirection direction) {
    return direction == COMBO_ROW ? BoardModel::kColumns : BoardModel::kVisibleRows;
}

// The test relies on ELE_BLUE to ELE_GOLD forming one unbroken range in ELE_TYPE; both run
// searches ask it before they accept three equal gems.
bool isOrdinary(ELE_TYPE type) {
    return type >= ELE_BLUE && type <= ELE_GOLD;
}

// Turns a matched gem into a special one that stays on the board. markRunGem has already set
// marked, so the mark has to come off here, while removeType keeps the value given there.
void makeSpecial(GemState* gem, GemCellModifier modifier) {
    gem->modifier = modifier;
    gem->invincible = true;
    gem->marked = false;
}

}  // namespace

// Tries the swap on the real cells, tests both gems at their new places and swaps back, so
// positions end as they began. The settled flags do not: a hit clears them on the gems that
// findComboInLine freezes.
bool BoardModel::findCombosIfSwitchGem(GemState* a, GemState* b) {
    if (a == nullptr || b == nullptr || a->marked || b->marked) return false;
    if (a->type > ELE_WOOD || b->type > ELE_WOOD) return false;
    exchangeGemCellPos(a, b);
    const bool foundA = findCombo(a);
    const bool foundB = findCombo(b);
    exchangeGemCellPos(a, b);
    return foundA || foundB;
}

// Searches the gem's whole column and row, so a run elsewhere in those lines counts too. The
// column goes first, and gems it freezes are no longer counted in the row.
bool BoardModel::findCombo(GemState* gem) {
    if (gem == nullptr || gem->marked) return false;
    const bool inColumn = findComboInLine(gem->col, COMBO_COLUMN);
    const bool inRow = findComboInLine(gem->row, COMBO_ROW);
    return inColumn || inRow;
}

bool BoardModel::findComboInLine(int line, ComboDirection direction) {
    const int length = lineLength(direction);
    auto cellAt = [&](int k) {
        return direction == COMBO_ROW ? safeGetCell(line, k) : safeGetCell(k, line);
    };
    GemStateList run;
    ELE_TYPE runType = ELE_NONE;
    bool haveRun = false;
    auto runStands = [&]() { return haveRun && isOrdinary(runType) && run.size() >= 3; };
    // The extra round at k == length has no gem and closes a run that reaches the last cell: a
    // column run in rows 4 to 6 is accepted at k = 7.
    for (int k = 0; k <= length; ++k) {
        GemState* gem = k < length ? cellAt(k) : nullptr;
        const bool sameType = gem != nullptr && haveRun && gem->type == runType;
        // Gems on both sides of a skipped one still join: blue, blue, unsettled blue, blue gives a
        // run of 3, which stands.
        if (sameType && (gem->marked || !gem->settled)) continue;  // skipped, run goes on
        if (sameType && gem->type < ELE_MYSTERIOUS) {
            run.push_back(gem);
            continue;
        }
        if (runStands()) {
            // Freeze the run and everything above it until the next gravity pass.
            for (GemState* member : run) {
                for (int row = member->row; row < kVisibleRows; ++row) {
                    if (GemState* above = board(row, member->col)) above->settled = false;
                }
            }
            return true;
        }
        run.clear();
        haveRun = gem != nullptr;
        runType = gem != nullptr ? gem->type : ELE_NONE;
        // A marked or unsettled gem sets the type of the new run but is not counted in it.
        if (gem != nullptr && !gem->marked && gem->settled && gem->type < ELE_MYSTERIOUS) {
            run.push_back(gem);
        }
    }
    return false;
}

bool BoardModel::markCombo() {
    if (userMove) {
        GemState* a = safeGetCell(swapIndexA);
        GemState* b = safeGetCell(swapIndexB);
        const bool cubeA = a != nullptr && a->isHypercube();
        const bool cubeB = b != nullptr && b->isHypercube();
        if (cubeA || cubeB) {
            GemState* other = cubeA ? b : a;
            // Two hypercubes get their colour from generateGemCellType, a single one takes its
            // partner's type. Without a partner there is no colour, and only the cube itself is
            // marked.
            const bool haveColour = (cubeA && cubeB) || other != nullptr;
            const ELE_TYPE colour = cubeA && cubeB ? generateGemCellType(ELE_NONE)
                                                   : (other != nullptr ? other->type : ELE_NONE);
            if (haveColour) {
                for (GemState* gem : m_cells) {
                    if (gem != nullptr && gem->type == colour) {
                        gem->marked = true;
                        gem->removeType = REMOVE_HYPERCUBE;
                    }
                }
            }
            if (cubeA) a->marked = true;
            if (cubeB) b->marked = true;
            return true;
        }
    }
    bool any = false;
    // The call stands before "|| any" so that a hit in one line does not keep the next from being
    // marked.
    for (int row = 0; row < kVisibleRows; ++row) any = markComboInLine(row, COMBO_ROW) || any;
    for (int col = 0; col < kColumns; ++col) any = markComboInLine(col, COMBO_COLUMN) || any;
    return any;
}

// Works on whole runs and, unlike findComboInLine, ignores marked and settled. With blue, blue,
// blue, red in cells 0 to 3, end stops at 3, n is 3, k goes from 1 to 3 and the search resumes at
// cell 3.
bool BoardModel::markComboInLine(int line, ComboDirection direction) {
    const int length = lineLength(direction);
    auto cellAt = [&](int k) {
        return direction == COMBO_ROW ? safeGetCell(line, k) : safeGetCell(k, line);
    };
    bool any = false;
    int start = 0;
    while (start < length) {
        GemState* first = cellAt(start);
        int end = start + 1;
        if (first != nullptr) {
            while (end < length && cellAt(end) != nullptr && cellAt(end)->type == first->type) {
                ++end;
            }
        }
        const int n = end - start;
        if (first != nullptr && n >= 3 && isOrdinary(first->type)) {
            for (int k = 1; k <= n; ++k) markRunGem(cellAt(start + k - 1), k, n, direction);
            any = true;
        }
        start = end;
    }
    return any;
}

void BoardModel::markRunGem(GemState* gem, int k, int n, ComboDirection direction) {
    gem->marked = true;
    gem->removeType = userMove ? REMOVE_MATCH : REMOVE_CASCADE;
    if (n == 5) {
        // Only the middle gem of five becomes special; the other four keep their mark.
        if (k == 3) makeSpecial(gem, MODIFIER_HYPERCUBE);
        return;
    }
    if (n != 3 && n != 4) return;  // runs of 6 and 7 make no special gem
    const bool crossed = direction == COMBO_ROW ? hasColumnCombo(gem->row, gem->col)
                                                : hasRowCombo(gem->row, gem->col);
    // The column pass marks a crossing gem again after the row pass made it special; passing this
    // test a second time takes that mark off.
    if (crossed && gem->modifier != MODIFIER_HYPERCUBE) {
        makeSpecial(gem, MODIFIER_ROW_COLUMN);
        return;
    }
    if (n != 4 || gem->modifier != MODIFIER_NONE) return;
    // After a move the explosive gem appears where the player swapped; in a cascade it is the
    // second gem, so a row run in columns 1 to 4 puts it in column 2.
    if (userMove) {
        const int slot = getGemIndex(gem->row, gem->col);
        if (slot == swapIndexA || slot == swapIndexB) makeSpecial(gem, MODIFIER_EXPLOSIVE);
    } else if (k == 2) {
        makeSpecial(gem, MODIFIER_EXPLOSIVE);
    }
}

bool BoardModel::hasLineCombo(int row, int col, int dRow, int dCol) {
    GemState* centre = safeGetCell(row, col);
    if (centre == nullptr || centre->type == ELE_NONE) return false;
    if (indexHadIceSprite(getGemIndex(row, col))) return false;
    if (centre->type > ELE_GOLD) return false;
    // Offsets of the two partners when the centre is the last, middle or first of three. For row 3
    // in a column they are rows 1 and 2, then 2 and 4, then 4 and 5.
    static constexpr int kWindows[3][2] = {{-2, -1}, {-1, 1}, {1, 2}};
    for (const auto& window : kWindows) {
        GemState* p = safeGetCell(row + window[0] * dRow, col + window[0] * dCol);
        GemState* q = safeGetCell(row + window[1] * dRow, col + window[1] * dCol);
        if (p == nullptr || q == nullptr || p->isHypercube() || q->isHypercube()) continue;
        if (p->type != centre->type || q->type != centre->type) continue;
        // A hit also overwrites the hint partners, so calls from markRunGem change them as well.
        hintPartnerA = getGemIndex(p->row, p->col);
        hintPartnerB = getGemIndex(q->row, q->col);
        return true;
    }
    return false;
}

bool BoardModel::hasRowCombo(int row, int col) {
    return hasLineCombo(row, col, 0, 1);
}

bool BoardModel::hasColumnCombo(int row, int col) {
    return hasLineCombo(row, col, 1, 0);
}
