#pragma once

#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardRecorder.h"
#include "game/board/BoardText.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

// A real board in a recording scene, driven headless with touches and stepped time. The board
// sits at the scene's origin, so board and design coordinates are the same.
struct BoardFixture {
    eng::testsupport::GameHarness harness;
    BoardRecorder* scene = nullptr;
    BoardLayer* board = nullptr;

    // rowsTopDown: the 7 visible rows, top first (see BoardText); empty keeps the deal.
    explicit BoardFixture(const std::vector<std::string>& rowsTopDown = {}, long seed = 1) {
        // The store opens in this harness's writable directory, empty.
        eng::FileUtils::getInstance()->addSearchPath(GEMWALL_TEST_ASSETS);
        srand48(seed);
        harness.setClock(1700000000);
        scene = BoardRecorder::create();
        board = BoardLayer::create(5, false, ConfigCopyData{}, false, scene);
        scene->setPlayerBoard(board);
        harness.runScene(scene);
        harness.step();
        settle();
        if (!rowsTopDown.empty()) load(rowsTopDown);
        scene->calls.clear();
    }

    void load(const std::vector<std::string>& rowsTopDown) {
        ASSERT_EQ(rowsTopDown.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            std::istringstream in(rowsTopDown[i]);
            std::string token;
            for (int col = 0; col < 6; ++col) {
                ASSERT_TRUE(in >> token) << rowsTopDown[i];
                bool empty = false;
                ELE_TYPE type = ELE_NONE;
                GemCellModifier modifier = MODIFIER_NONE;
                ASSERT_TRUE(BoardText::parseToken(token, empty, type, modifier)) << token;
                board->putGem(6 - i, col, empty, type, modifier);
            }
        }
        harness.step();
    }

    eng::Vec2 at(int row, int col) const { return board->getGemPosition(row, col); }
    GemCellEx* gem(int row, int col) const { return board->safeGetCell(row, col); }

    // Steps until no chain runs and no gem moves, at most 30 s.
    void settle() {
        for (int frame = 0; frame < 30 * 60 && !board->isSettled(); ++frame) harness.step();
    }

    void tap(int row, int col) { harness.tap(at(row, col)); }
    // Touch (row, col) and drag by (dx, dy) units, then release.
    void drag(int row, int col, float dx, float dy) {
        harness.drag(at(row, col), at(row, col) + eng::Vec2(dx, dy));
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int row = 6; row >= 0; --row) {
            std::string line;
            for (int col = 0; col < 6; ++col) {
                line += (col > 0 ? " " : "") + BoardText::token(gem(row, col));
            }
            out.push_back(line);
        }
        return out;
    }
};
