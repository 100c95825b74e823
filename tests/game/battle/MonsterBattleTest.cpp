/*
 * Checks that monster skills reach the gem board in a complete battle, with the real scene, layers
 * and board working together. SkillBattle builds game data for a single skilled monster and starts
 * the stage. Each test then waits until that monster walks, lets enough time pass for its skill,
 * and looks at the board and at the monster.
 */
#include "MonsterFixture.h"

#include "game/battle/BattleRun.h"
#include "game/battle/GameScene.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardModel.h"
#include "game/content/SkillManager.h"

namespace {

// A real battle of stage 1 whose one wave brings one monster of kind 30 with the given skill,
// released every 2 s from the start of its walk.
struct SkillBattle {
    // Declared before the scene pointer, so the harness is ready when the constructor body runs
    // the scene on it.
    eng::testsupport::GameHarness harness;
    GameScene* scene = nullptr;

    explicit SkillBattle(int skillType) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(GEMWALL_TEST_ASSETS);
        files->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/gameData");
        // A fixed seed makes the random choices drawn from this generator the same in each run.
        srand48(5);
        harness.setClock(1700000000);
        const std::string skilled =
            "<item id=\"30\" name=\"Skilled\" move_tex=\"m_slime_move_%d.png\" move_num=\"8\" "
            "hp=\"5000\" aggression=\"9\" weight=\"100\" speed=\"60\" interval=\"3\" "
            "atk_pos=\"1\" skillType=\"" +
            std::to_string(skillType) + "\" skillTime=\"2\" skillAtk=\"30\"/>";
        const std::string xml = "<basedata><copy><item id=\"1\" map_id=\"1\"/></copy>" +
                                MonsterFixture::monsterRecords(skilled) + waveTables({"1:0:0:30"}) +
                                "</basedata>";
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(DataPool::getInstance()->loadFromXml(xml, false));
        BattleRun::loadBattleSheets();
        scene = GameScene::createForStage(1, false);
        harness.runScene(scene);
        harness.step();
    }

    // The first monster of the wave, once it walks.
    MonsterNode* monster() {
        // At most 2400 steps of 0.05 seconds, so 120 seconds of game time, before giving up with
        // null. The layer is asked for anew in each step because it does not exist at first.
        for (int i = 0; i < 2400; ++i) {
            MonsterLayer* layer = scene->getMonsterLayer();
            if (layer != nullptr && !layer->getAliveMonsters().empty()) {
                return layer->getAliveMonsters().front().get();
            }
            harness.step(0.05f);
        }
        return nullptr;
    }

    int countOnBoard(ELE_TYPE type) const {
        int count = 0;
        for (int row = 0; row < BoardModel::kRows; ++row) {
            for (int col = 0; col < BoardModel::kColumns; ++col) {
                if (scene->getPlayerBoard()->safeGetCellType(row, col) == type) ++count;
            }
        }
        return count;
    }
};

TEST(MonsterBoardSkills, TheVirusSkillInfectsAGemOfTheBoard) {
    SkillBattle battle(1);
    ASSERT_NE(battle.monster(), nullptr);
    EXPECT_FALSE(battle.scene->getPlayerBoard()->isVirusActive());
    battle.harness.stepSeconds(5.0f, 0.05f);  // spawn delay, two ticks, the 0.3 s flight
    EXPECT_TRUE(battle.scene->getPlayerBoard()->isVirusActive());
}

TEST(MonsterBoardSkills, TheTreeSkillTurnsARowToWood) {
    SkillBattle battle(8);
    ASSERT_NE(battle.monster(), nullptr);
    // Counted before the skill fires, so that wood already on the board is not taken for its
    // result.
    const int before = battle.countOnBoard(ELE_WOOD);
    battle.harness.stepSeconds(6.0f, 0.05f);  // and the wood pictures' 1.5 s
    EXPECT_GT(battle.countOnBoard(ELE_WOOD), before);
}

TEST(MonsterBoardSkills, TheJumperTurnsAGemToWoodAndLeavesTheBattle) {
    SkillBattle battle(13);
    // The reference keeps the node alive after it leaves the list of living monsters, so its state
    // can still be read below.
    eng::RefPtr<MonsterNode> node(battle.monster());
    ASSERT_NE(node, nullptr);
    const int id = node->getMonsterId();
    battle.harness.stepSeconds(7.0f, 0.05f);
    EXPECT_TRUE(node->isDead());
    EXPECT_TRUE(node->isPooled());
    EXPECT_TRUE(battle.scene->getMonsterLayer()->getAliveMonsters().empty());
    EXPECT_GE(battle.countOnBoard(ELE_WOOD), 1);
    EXPECT_NE(battle.scene->getMonsterLayer()->getMonsterNode(id), nullptr);  // pooled, hidden
}

}  // namespace
