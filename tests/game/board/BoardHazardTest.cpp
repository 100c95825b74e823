// The hazards a stage lays on its deals: wood, ice and the mysterious gem.
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "tests/game/board/RecordingScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct StageBoard {
    eng::EngineHarness harness;
    RecordingScene* scene = nullptr;
    BoardLayer* board = nullptr;

    StageBoard(int type, int amount) {
        GameWorld::reset();
        srand48(11);
        ConfigCopyData stage;
        stage.id = 1;
        stage.type = type;
        stage.amount = amount;
        scene = RecordingScene::create();
        board = BoardLayer::create(5, false, stage, false, scene);
        scene->setPlayerBoard(board);
        harness.runScene(scene);
        harness.stepSeconds(0.5f);
    }
    ~StageBoard() { GameWorld::reset(); }

    int count(ELE_TYPE type) const {
        int n = 0;
        for (int slot = 0; slot < 42; ++slot)
            n += board->safeGetCellType(slot / 6, slot % 6) == type;
        return n;
    }
    int iced() const {
        int n = 0;
        for (int slot = 0; slot < 42; ++slot) n += board->indexHadIceSprite(slot) ? 1 : 0;
        return n;
    }
};

TEST(BoardStageHazards, WoodStageLaysItsWoodAgainOnReDeals) {
    StageBoard f(1, 3);
    EXPECT_EQ(f.count(ELE_WOOD), 3);
    EXPECT_EQ(f.board->getWoodCount(), 3);
    f.board->refresh(false);
    f.harness.stepSeconds(0.5f);
    EXPECT_EQ(f.count(ELE_WOOD), 3);
    f.board->refresh(true);  // a full re-deal lays no stage hazard
    f.harness.stepSeconds(0.5f);
    EXPECT_EQ(f.count(ELE_WOOD), 0);
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

TEST(BoardStageHazards, MoreWoodThanGemsEndsInOneFullReDeal) {
    // All 42 gems turn to wood: no deal has a move, so after the capped attempts one full
    // re-deal (which lays no stage hazard) gives a board to play.
    StageBoard f(1, 500);
    EXPECT_EQ(f.board->getWoodCount(), 42);
    EXPECT_EQ(f.count(ELE_WOOD), 0);
    int index = -1;
    EXPECT_TRUE(f.board->hasPossibleCombos(index));
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

TEST(BoardStageHazards, IceFreezesItsSlotAndStaysOnOrdinaryReDeals) {
    StageBoard f(2, 2);
    ASSERT_EQ(f.iced(), 2);
    for (int slot = 0; slot < 42; ++slot) {
        if (!f.board->indexHadIceSprite(slot)) continue;
        EXPECT_TRUE(f.board->gemRefusesTouch(f.board->safeGetCell(slot)));
        // A tap on the ice is taken by the ice: the gem under it is not selected.
        f.harness.tap(f.board->getGemPosition(slot / 6, slot % 6));
        EXPECT_EQ(f.board->safeGetCell(slot)->getChildByTag(GemCellEx::kSelectionTag), nullptr);
    }
    f.board->refresh(false);
    f.harness.stepSeconds(0.5f);
    EXPECT_EQ(f.iced(), 2);
    f.board->refresh(true);
    f.harness.stepSeconds(0.5f);
    EXPECT_EQ(f.iced(), 0);
}

TEST(BoardStageHazards, MysteriousStageLaysOneUntouchableGemAboveTheBottomRow) {
    StageBoard f(3, 0);
    ASSERT_EQ(f.count(ELE_MYSTERIOUS), 1);
    EXPECT_EQ(f.board->getMysteriousCount(), 1);
    for (int col = 0; col < 6; ++col) EXPECT_NE(f.board->safeGetCellType(0, col), ELE_MYSTERIOUS);
    for (int slot = 6; slot < 42; ++slot) {
        if (f.board->safeGetCellType(slot / 6, slot % 6) != ELE_MYSTERIOUS) continue;
        EXPECT_TRUE(f.board->gemRefusesTouch(f.board->safeGetCell(slot)));
    }
}

}  // namespace
