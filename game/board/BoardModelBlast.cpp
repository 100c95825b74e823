// Blast propagation and the removal wave of the board model.
#include "game/board/BoardModel.h"

#include <algorithm>
#include <cstdlib>  // lrand48, the game's one random source

// Starts the chains from gems that are already marked. A gem that an earlier blast in this scan
// has fired is met again here, but its exploded flag makes the second call stop.
void BoardModel::markExplosions() {
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            GemState* gem = board(row, col);
            if (gem == nullptr || !gem->marked) continue;
            if (gem->modifier == MODIFIER_EXPLOSIVE || gem->modifier == MODIFIER_ROW_COLUMN) {
                // The modifier and the removal kind share their numbers, so the gem's own modifier
                // can be passed as the kind of blast.
                explodeGem(row, col, static_cast<GemCellRemoveType>(gem->modifier));
            }
        }
    }
}

// Recurses through the special gems a blast reaches; a plain gem is only marked. A position off
// the grid or empty ends the call, so the callers below need no edge tests.
void BoardModel::explodeGem(int row, int col, GemCellRemoveType kind) {
    GemState* gem = safeGetCell(row, col);
    if (gem == nullptr) return;
    // This must stay ahead of the exploded test, or a second blast would return before it could
    // draw another colour.
    if (gem->isHypercube()) {
        // Every blast that reaches a hypercube makes it take one more random colour.
        const auto colour = static_cast<ELE_TYPE>(lrand48() % 5 + 1);
        for (int slot = 0; slot < kVisibleSlots; ++slot) {
            GemState* other = m_cells[slot];
            if (other != nullptr && other->type == colour && !other->marked) {
                // These gems are marked without a call to explodeGem, so a special gem among them
                // does not fire at this point.
                other->marked = true;
                other->removeType = REMOVE_HYPERCUBE;
            }
        }
    }
    // Special gems made in this wave are never blown up.
    if (gem->exploded || gem->invincible) return;
    // Set before the blast spreads. Two explosive gems side by side would otherwise keep calling
    // each other without end.
    gem->exploded = true;
    gem->marked = true;
    // A special gem is filed under its own kind and not under the blast that hit it: a row-column
    // gem caught in an explosive square gets REMOVE_ROW_COLUMN.
    gem->removeType =
        gem->modifier != MODIFIER_NONE ? static_cast<GemCellRemoveType>(gem->modifier) : kind;
    if (gem->modifier == MODIFIER_EXPLOSIVE) {
        static constexpr int kSquare[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                              {0, 1},   {1, -1}, {1, 0},  {1, 1}};
        // In the corner at row 0, column 0, five of the eight steps leave the grid and return at
        // once.
        for (const auto& step : kSquare) {
            explodeGem(row + step[0], col + step[1], REMOVE_EXPLOSIVE);
        }
    } else if (gem->modifier == MODIFIER_ROW_COLUMN) {
        for (int c = 0; c < kColumns; ++c) {
            if (c != col) explodeGem(row, c, REMOVE_ROW_COLUMN);
        }
        // The beam stops at the top visible row, so gems waiting in the spawn rows are not hit.
        for (int r = 0; r < kVisibleRows; ++r) {
            if (r != row) explodeGem(r, col, REMOVE_ROW_COLUMN);
        }
    }
}

// Empties the slot only while it still holds this very gem. The object itself lives on, since the
// wave's lists keep pointing at it, and the mark keeps infect and the candidate searches from
// picking it.
void BoardModel::takeGem(GemState* gem) {
    if (safeGetCell(gem->row, gem->col) == gem) setCell(gem->row, gem->col, nullptr);
    gem->marked = true;
}

// Walks outward up to two steps each way and stops at the first gem that does not belong. A
// special gem in the middle of a row of five collects two on each side.
GemStateList BoardModel::collectMergeGroup(GemState* special) const {
    GemStateList group;
    static constexpr int kDirections[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (const auto& direction : kDirections) {
        for (int step = 1; step <= 2; ++step) {
            GemState* gem =
                safeGetCell(special->row + direction[0] * step, special->col + direction[1] * step);
            if (gem == nullptr || !gem->marked || gem->invincible || gem->type != special->type) {
                break;
            }
            group.push_back(gem);
        }
    }
    return group;
}

void BoardModel::addMinderalGem(int row, int col, RemovalWave& wave, bool onlyItself) {
    if (onlyItself) {
        // Beam case: only a stone in the slot itself is collected, and the neighbours are left
        // alone.
        GemState* gem = safeGetCell(row, col);
        if (gem != nullptr && gem->type == ELE_STONE) {
            wave.stones.push_back(gem);
            takeGem(gem);
        }
        return;
    }
    static constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kNeighbours) {
        GemState* gem = safeGetCell(row + step[0], col + step[1]);
        if (gem == nullptr) continue;
        // Curing comes first and ends the chain for this gem, so infected wood only gets its type
        // back here and needs a further removal beside it to break.
        if (cure(gem)) {
            wave.cured.push_back(gem);
        } else if (gem->type == ELE_WOOD) {
            woodCount = std::max(0, woodCount - 1);
            wave.brokenWood.push_back(gem);
            // Emptying the slot at once keeps another removed gem next to the same wood from
            // counting it twice.
            takeGem(gem);
        } else if (gem->type == ELE_STONE) {
            wave.stones.push_back(gem);
            takeGem(gem);
        }
    }
}

// Works on the flags left by the marking and blast steps, so those must have run. Merging comes
// before the general removal for two reasons: merged gems must be gone when marked gems are
// counted, and collectMergeGroup compares colours, which the second pass wipes from hypercubes.
RemovalWave BoardModel::removeWave() {
    RemovalWave wave;
    std::map<GemCellRemoveType, GemStateList> lists;

    // Phase A: the gems of a special-making match merge into the new special gem.
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            GemState* special = board(row, col);
            if (special == nullptr || !special->invincible) continue;
            // The modifier is 1 to 3 past this test, so adding it to REMOVE_CASCADE (4) gives the
            // merge keys 5 to 7.
            if (special->modifier < MODIFIER_EXPLOSIVE || special->modifier > MODIFIER_HYPERCUBE) {
                continue;
            }
            // The whole group is gathered before any gem is taken, because takeGem leaves gaps and
            // the walk stops at a gap.
            GemStateList group = collectMergeGroup(special);
            if (group.empty()) continue;
            // A later special gem of the same kind replaces the group of an earlier one.
            lists[static_cast<GemCellRemoveType>(static_cast<int>(REMOVE_CASCADE) +
                                                 special->modifier)] = group;
            // The new special gem stays on the board, yet the hazards around it are hit as if it
            // had been removed.
            addMinderalGem(special->row, special->col, wave, false);
            for (GemState* gem : group) {
                wave.merges.push_back({gem, special});
                addMinderalGem(gem->row, gem->col, wave, false);
                takeGem(gem);
            }
            wave.mergeTargets.push_back(special);
        }
    }

    // Phase B: every special gem shows its decoration again; marked gems leave.
    int explosive = 0, rowColumn = 0, hypercube = 0;
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            GemState* gem = board(row, col);
            if (gem == nullptr) continue;
            // Collected ahead of the marked test, so special gems that leave in this same pass are
            // listed too.
            if (gem->modifier != MODIFIER_NONE) {
                wave.decorated.push_back(gem);
                if (gem->isHypercube()) gem->type = ELE_NONE;  // a hypercube shows no colour
            }
            if (!gem->marked || gem->invincible) continue;
            // Dropping the cascade bit turns 5 into 1, while 4 and 0 both become 0 and reach the
            // default case.
            const int kind = gem->removeType & ~REMOVE_CASCADE;
            switch (kind) {
                case REMOVE_EXPLOSIVE:
                    if (gem->modifier == MODIFIER_EXPLOSIVE) ++explosive;
                    lists[REMOVE_EXPLOSIVE].push_back(gem);
                    addMinderalGem(row, col, wave, false);
                    break;
                case REMOVE_ROW_COLUMN:
                    // Only the row-column gems themselves are counted; a plain gem caught in the
                    // beam joins the list but not the count.
                    if (gem->modifier == MODIFIER_ROW_COLUMN) ++rowColumn;
                    lists[REMOVE_ROW_COLUMN].push_back(gem);
                    addMinderalGem(row, col, wave, true);
                    break;
                case REMOVE_HYPERCUBE:
                    if (gem->modifier == MODIFIER_HYPERCUBE) ++hypercube;
                    lists[REMOVE_HYPERCUBE].push_back(gem);
                    addMinderalGem(row, col, wave, false);
                    break;
                default: {
                    if (gem->modifier == MODIFIER_ROW_COLUMN) ++rowColumn;
                    // From the second combo on, plain matches are filed as cascades as well.
                    const bool cascade = gem->removeType == REMOVE_CASCADE || comboCount > 1;
                    lists[cascade ? REMOVE_CASCADE : REMOVE_MATCH].push_back(gem);
                    addMinderalGem(row, col, wave, false);
                    // Recomputed as the lists grow, so the last value stands. Five gems leave the
                    // multiplier at 1, six or seven give 2 and nine give 3. If both lists pass
                    // five, the cascade list decides.
                    const size_t plain = lists[REMOVE_MATCH].size();
                    const size_t chained = lists[REMOVE_CASCADE].size();
                    if (plain > 5) wave.multiplier = static_cast<int>(plain / 3);
                    if (chained > 5) wave.multiplier = static_cast<int>(chained / 3);
                    break;
                }
            }
            wave.removed.push_back(gem);
            takeGem(gem);
        }
    }

    // Phase C happened as the stones were collected: their slots are empty already.

    // Phase D: the report.
    for (GemCellRemoveType key : {REMOVE_HYPERCUBE, REMOVE_ROW_COLUMN, REMOVE_EXPLOSIVE}) {
        // Reading lists with [] adds empty entries, so the test keeps them out of the report.
        if (!lists[key].empty()) wave.report[key] = lists[key];
    }
    // A wave that creates a row-column gem and also clears a plain match reports key 6 and leaves
    // out key 0.
    for (GemCellRemoveType key : {REMOVE_MERGE_HYPERCUBE, REMOVE_MERGE_ROW_COLUMN,
                                  REMOVE_MERGE_EXPLOSIVE, REMOVE_CASCADE, REMOVE_MATCH}) {
        if (!lists[key].empty()) {
            wave.report[key] = lists[key];
            break;
        }
    }
    wave.explosiveCount = std::max(explosive, 1);
    wave.rowColumnCount = std::max(rowColumn, 1);
    wave.hypercubeCount = std::max(hypercube, 1);
    return wave;
}

// Keeps the order of the remaining gems and does nothing when gem is not in the list.
void BoardModel::gemRemoveFromVirus(GemState* gem) {
    virusGems.erase(std::remove(virusGems.begin(), virusGems.end(), gem), virusGems.end());
}

// Reads the type of each reported gem, so it must run while those gems are still alive. Cured gems
// have their old type back and were already dropped by cure.
void BoardModel::removeVirusGem(const std::map<GemCellRemoveType, GemStateList>& report) {
    for (const auto& entry : report) {
        for (GemState* gem : entry.second) {
            if (gem->type == ELE_VIRUS) gemRemoveFromVirus(gem);
        }
    }
}
