// The hazards a stage lays on its deals (wood, ice, the mysterious gem), those monsters plant
// (viruses, ice, wood, the grey-out) and the stone rows of a mineral stage.
#include "engine/storage/UserDefault.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardRecorder.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct StageBoard {
    eng::testsupport::GameHarness harness;
    BoardRecorder* scene = nullptr;
    BoardLayer* board = nullptr;

    StageBoard(int type, int amount) {
        srand48(11);
        ConfigCopyData stage;
        stage.id = 1;
        stage.type = type;
        stage.amount = amount;
        scene = BoardRecorder::create();
        board = BoardLayer::create(5, false, stage, false, scene);
        scene->setPlayerBoard(board);
        harness.runScene(scene);
        harness.stepSeconds(0.5f);
    }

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

TEST(BoardStageHazards, UnknownTypeAndNegativeAmountAreLoggedAndPlaceNothing) {
    {
        StageBoard f(7, 3);
        EXPECT_TRUE(f.harness.hasLogLine("hazard type 7"));
        EXPECT_EQ(f.count(ELE_WOOD) + f.iced() + f.count(ELE_MYSTERIOUS), 0);
    }
    StageBoard f(2, -4);
    EXPECT_TRUE(f.harness.hasLogLine("amount of -4"));
    EXPECT_EQ(f.iced(), 0);
}

const std::vector<std::string> kCalm = {"B G Y B G Y", "G Y B G Y B", "Y B G Y B G", "B G Y B G Y",
                                        "G Y B G Y B", "Y B G Y B G", "B G Y B G Y"};

TEST(BoardVirusSkill, PlantedThenSpreadOnTheThirdSecondStrikingTheWall) {
    BoardFixture f(kCalm);
    int slot = -1;
    eng::Vec2 at;
    f.board->setVirusToGem(slot, at, 300);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(at, f.board->convertToWorldSpace(f.at(slot / 6, slot % 6) + eng::Vec2(-5, 5)));
    slot = 0;  // the monster's projectile arrives at (0,0)
    f.board->setVirusToGem(slot, at, 300);
    ASSERT_TRUE(f.board->isVirusActive());
    EXPECT_EQ(f.board->getVirusStrength(), 300);
    EXPECT_EQ(f.gem(0, 0)->type, ELE_VIRUS);
    EXPECT_TRUE(f.gem(0, 0)->isAddVirusSPrite());
    EXPECT_TRUE(f.board->gemRefusesTouch(f.gem(0, 0)));  // a virus cannot be touched

    f.scene->setBattleClockRunning(true);
    f.scene->setGameTime(2);
    f.harness.stepSeconds(1.0f);
    EXPECT_TRUE(f.scene->wallDamages.empty());  // second 2: no spread
    f.scene->setGameTime(3);
    f.harness.stepSeconds(0.8f);
    f.scene->setGameTime(4);
    f.settle();
    EXPECT_EQ(f.scene->wallDamages, std::vector<int>{30});
    EXPECT_EQ(f.gem(1, 0)->type, ELE_VIRUS);  // bottom left spreads up first
    EXPECT_EQ(f.board->getVirusGems().size(), 2u);
}

TEST(BoardVirusSkill, AVirusGemThatLeavesTheGridLeavesTheList) {
    BoardFixture f(kCalm);
    int slot = 14;
    eng::Vec2 at;
    f.board->setVirusToGem(slot, at, 50);
    ASSERT_EQ(f.board->getVirusGems().size(), 1u);
    f.board->refresh(true);  // a full re-deal places no virus again
    f.settle();
    EXPECT_TRUE(f.board->getVirusGems().empty());
    EXPECT_TRUE(f.board->isVirusActive());  // the next spread starts from a fresh gem
    f.board->addVirusSprite(false);
    EXPECT_LE(f.board->getVirusGems().size(), 1u);
}

TEST(BoardVirusSkill, AnOrdinaryReDealPlacesTheVirusesAgain) {
    BoardFixture f(kCalm);
    for (int slot : {3, 14, 20}) {
        int s = slot;
        eng::Vec2 at;
        f.board->setVirusToGem(s, at, 50);
    }
    f.board->refresh(false);
    f.settle();
    EXPECT_EQ(f.board->getVirusGems().size(), 3u);
    int overlays = 0;
    for (int slot = 0; slot < 42; ++slot) overlays += f.gem(slot / 6, slot % 6)->isAddVirusSPrite();
    EXPECT_EQ(overlays, 3);
}

TEST(BoardIceSkill, ARowFreezesAndItsGemsCannotBeTouched) {
    BoardFixture f(kCalm);
    srand48(4);
    f.board->addIceSprite();
    int row = -1;
    for (int slot = 0; slot < 42; ++slot) {
        if (f.board->indexHadIceSprite(slot)) row = slot / 6;
    }
    ASSERT_GE(row, 0);
    for (int col = 0; col < 6; ++col) {
        EXPECT_TRUE(f.board->indexHadIceSprite(row * 6 + col));
        EXPECT_TRUE(f.board->gemRefusesTouch(f.gem(row, col)));
    }
    f.harness.stepSeconds(2.5f);  // the freezing frames and the wall of ice end
    EXPECT_NE(f.board->getChildByTag(row * 6), nullptr);
}

TEST(BoardIceSkill, OneShardArrivingOnIceAddsNoSecondPicture) {
    BoardFixture f(kCalm);
    srand48(9);
    f.board->addIceSpriteRandOne(eng::Vec2(900, 600));
    f.harness.stepSeconds(0.1f);
    // Freeze the whole board while the shard flies.
    for (int slot = 0; slot < 42; ++slot) {
        if (!f.board->indexHadIceSprite(slot)) f.board->getModel().addIce(slot);
    }
    f.harness.stepSeconds(0.5f);
    int pictures = 0;
    for (eng::Node* child : f.board->getChildren()) pictures += child->getLocalZOrder() == 100;
    EXPECT_EQ(pictures, 0);
}

TEST(BoardWoodSkill, ARowTurnsToWoodAfterTheSpell) {
    BoardFixture f(kCalm);
    f.board->putGem(2, 3, false, ELE_RED, MODIFIER_EXPLOSIVE);
    int slot = -1;
    srand48(6);
    f.board->addWoodGemcell(slot);
    ASSERT_GE(slot, 0);
    slot = 2 * 6;  // row 2
    f.board->addWoodGemcell(slot);
    EXPECT_EQ(f.board->safeGetCellType(2, 0), ELE_GREEN);  // the spell takes 1.5 s
    f.settle();
    for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(f.board->safeGetCellType(2, col), col == 3 ? ELE_RED : ELE_WOOD) << col;
    }
    EXPECT_EQ(f.board->getWoodCount(), 0);  // monster wood is not the stage's
}

TEST(BoardGrayOut, BouncedSwapsStrikeTheWallForFiveSecondsAndASecondBlindingRestartsThem) {
    BoardFixture f(kCalm);
    f.board->addGaryImageToGem();
    EXPECT_TRUE(f.board->isGrayActive());
    EXPECT_NE(f.gem(3, 3)->getChildByName("gray"), nullptr);
    f.drag(0, 0, 30, 0);  // no match: bounces
    f.settle();
    EXPECT_EQ(f.scene->count("onMonsterAttackWall 0"), 1);
    f.harness.stepSeconds(4.0f);
    f.board->addGaryImageToGem();
    f.harness.stepSeconds(4.0f);
    EXPECT_TRUE(f.board->isGrayActive());
    int grays = 0;
    for (eng::Node* child : f.gem(3, 3)->getChildren()) grays += child->getName() == "gray";
    EXPECT_EQ(grays, 1);
    f.harness.stepSeconds(1.1f);
    EXPECT_FALSE(f.board->isGrayActive());
    EXPECT_EQ(f.gem(3, 3)->getChildByName("gray"), nullptr);
    f.drag(0, 0, 30, 0);
    f.settle();
    EXPECT_EQ(f.scene->count("onMonsterAttackWall 0"), 1);
}

TEST(BoardMineralStage, FirstDealHasAStoneRowAndAPushEveryTwelveSeconds) {
    eng::testsupport::GameHarness harness;
    srand48(3);
    BoardRecorder* scene = BoardRecorder::create();
    BoardLayer* board = BoardLayer::create(5, true, ConfigCopyData{}, false, scene);
    scene->setPlayerBoard(board);
    harness.runScene(scene);
    harness.stepSeconds(1.0f);
    int stones = 0;
    for (int slot = 0; slot < 42; ++slot) {
        stones += board->safeGetCellType(slot / 6, slot % 6) == ELE_STONE;
    }
    EXPECT_EQ(stones, 6);
    for (int col = 0; col < 6; ++col) EXPECT_EQ(board->safeGetCellType(0, col), ELE_STONE);
    EXPECT_EQ(board->getModel().validate(true), "");
    const ELE_TYPE topBefore = board->safeGetCellType(6, 0);
    harness.stepSeconds(11.0f);  // 12 update ticks of 1.0 s
    EXPECT_FLOAT_EQ(board->getMineralTimer(), 0.0f);
    harness.stepSeconds(0.5f);
    for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(board->safeGetCellType(0, col), ELE_STONE);
        EXPECT_EQ(board->safeGetCellType(1, col), ELE_STONE);
    }
    EXPECT_NE(topBefore, ELE_NONE);
    EXPECT_FALSE(board->isTouchLocked());  // cleared when the push's fall ended
    EXPECT_EQ(board->getModel().validate(true), "");
}

TEST(BoardIce, AnIcedGemCannotBeSwappedButGoesWithItsIceInARunAndIceStaysOnItsSlot) {
    // R at (1,2) down makes R R R in row 0 through the iced red at (0,1); ice also lies on
    // (2,0), above the run.
    BoardFixture f({"B G Y B G Y", "G Y B G Y B", "Y B G Y B G", "B G Y B G Y", "G Y B G Y B",
                    "Y B R O B G", "R R O B G Y"});
    f.board->putIce(0, 1, true);
    f.board->putIce(2, 0, true);
    f.drag(0, 1, 0, 30);  // the iced gem itself: refused
    f.settle();
    EXPECT_EQ(f.board->getStats().moves, 0);
    GemCellEx* fallsOut = f.gem(2, 0);
    GemCellEx* fallsIn = f.gem(3, 0);
    f.drag(1, 2, 0, -30);
    f.settle();
    ASSERT_FALSE(f.scene->explosions.empty());
    EXPECT_EQ(f.scene->explosions.front().report.at(REMOVE_MATCH).size(), 3u);
    EXPECT_FALSE(f.board->indexHadIceSprite(1));  // gone with the gem under it
    EXPECT_TRUE(f.board->indexHadIceSprite(12));  // on its slot still
    EXPECT_EQ(f.gem(1, 0), fallsOut);
    EXPECT_FALSE(f.board->gemRefusesTouch(fallsOut));  // fell out of the ice: free
    EXPECT_EQ(f.gem(2, 0), fallsIn);
    EXPECT_TRUE(f.board->gemRefusesTouch(fallsIn));  // fell into it: frozen
    EXPECT_EQ(f.board->getModel().validate(true), "");
}

}  // namespace
