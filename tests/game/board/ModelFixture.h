#pragma once

#include "game/board/BoardModel.h"
#include "game/board/BoardText.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

// A board model over plain gem records, loaded from rows of tokens, top row first; the last
// row given is row 0. Rows not given stay empty.
struct ModelFixture {
    std::deque<GemState> gems;
    BoardModel model;

    explicit ModelFixture(const std::vector<std::string>& rowsTopDown) {
        const int count = static_cast<int>(rowsTopDown.size());
        for (int i = 0; i < count; ++i) {
            const int row = count - 1 - i;
            std::istringstream in(rowsTopDown[i]);
            std::string token;
            int col = 0;
            while (in >> token) {
                bool empty = false;
                ELE_TYPE type = ELE_NONE;
                GemCellModifier modifier = MODIFIER_NONE;
                if (!BoardText::parseToken(token, empty, type, modifier)) {
                    ADD_FAILURE() << "bad token " << token;
                }
                if (!empty) {
                    gems.emplace_back(type);
                    gems.back().modifier = modifier;
                    model.setCell(row, col, &gems.back());
                }
                ++col;
            }
        }
    }

    GemState* at(int row, int col) const { return model.safeGetCell(row, col); }

    // Exchanges two gems as a played swap does and marks the wave.
    bool swapAndMark(int r1, int c1, int r2, int c2) {
        model.swapIndexA = BoardModel::getGemIndex(r1, c1);
        model.swapIndexB = BoardModel::getGemIndex(r2, c2);
        model.userMove = true;
        model.exchangeGemCellPos(at(r1, c1), at(r2, c2));
        return markWave();
    }

    bool markWave() {
        const bool marked = model.markCombo();
        if (marked) model.markExplosions();
        return marked;
    }

    // "row,col" of every gem of a report list.
    static std::string slots(const GemStateList& list) {
        std::string text;
        for (const GemState* gem : list) {
            if (!text.empty()) text += ' ';
            text += std::to_string(gem->row) + "," + std::to_string(gem->col);
        }
        return text;
    }

    // The rows as tokens, top first, of the visible board.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int row = BoardModel::kVisibleRows - 1; row >= 0; --row) {
            std::string line;
            for (int col = 0; col < BoardModel::kColumns; ++col) {
                if (col > 0) line += ' ';
                line += BoardText::token(at(row, col));
            }
            out.push_back(line);
        }
        return out;
    }
};
