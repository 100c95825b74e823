/*
 * Steps a monster layer through simulated seconds and checks how waves come, hold, repeat and end,
 * how monsters spread over lanes, how shots pick targets, what the fairy skills do and how the
 * boss challenge spawns. Wave tests share one path: build the tables, add the layer, let ticks
 * pass, then count living monsters or read the wave clock. A first wave needs two ticks, one to
 * start it and load its sheets and one to create its monsters, hence the frequent wait of 2.05 s.
 * The aiming and skill tests use empty wave tables and place monsters by hand instead.
 */
#include "MonsterFixture.h"

#include "game/content/SkillManager.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/support/CaseName.h"

#include <algorithm>

#include <set>
#include <vector>

namespace {

// Kills a monster outright and lets its death play out.
void kill(MonsterNode* node) {
    // The cover goes first so that it can't block the hit. The monster leaves the alive list
    // during this call, but its death animation needs later steps, so callers let time pass before
    // they look at the pool.
    node->cancelProtectiveCover();
    node->beAttacked(MonsterNode::kKillAllDamage, 10, 10, 20, 20, 0.0f, false, false);
}

TEST(MonsterWaves, AnEmptyFieldReleasesTheNextWaveAtOnceAndTheClockJumps) {
    // Wave 2 is due at 30 s, later than this test ever waits, so its arrival can only come from
    // the emptied field.
    MonsterFixture f(waveTables({"1:0:0:1", "2:30:0:1"}));
    MonsterLayer* layer = f.makeLayer(1);
    EXPECT_EQ(layer->getWaveCount(), 2);
    EXPECT_TRUE(layer->getAliveMonsters().empty());
    f.seconds(2.05f);  // tick 1: the field is empty, wave 1 starts; tick 2: its sheets are in
    ASSERT_EQ(layer->getAliveMonsters().size(), 1u);
    EXPECT_EQ(layer->getCurrentWave(), 2);
    f.seconds(10.0f);  // a monster lives and wave 2 is due at 30 s: nothing comes
    EXPECT_EQ(layer->getAliveMonsters().size(), 1u);
    EXPECT_LT(layer->getWaveClock(), 30.0f);
    kill(layer->getAliveMonsters().front().get());
    EXPECT_TRUE(layer->getAliveMonsters().empty());
    f.seconds(2.0f);  // the next tick starts wave 2 at once, the one after creates it
    ASSERT_EQ(layer->getAliveMonsters().size(), 1u);
    // The clock jumped to 30 as wave 2 began and ran one tick as it came.
    EXPECT_FLOAT_EQ(layer->getWaveClock(), 31.0f);
    EXPECT_EQ(layer->getCurrentWave(), 3);
}

TEST(MonsterWaves, ADueWaveStartsOnTheNextTickWhileMonstersLive) {
    // Nobody is killed here, so the field never empties after wave 1 and the second monster can
    // only come from the clock.
    MonsterFixture f(waveTables({"1:0:0:1", "2:5:0:1"}));
    MonsterLayer* layer = f.makeLayer(1);
    f.seconds(6.05f);
    // Wave 1 starts on tick 1 (clock 0) and comes on tick 2; the clock reaches 5 on tick 6.
    EXPECT_EQ(layer->getAliveMonsters().size(), 1u);
    f.seconds(1.0f);
    EXPECT_EQ(layer->getAliveMonsters().size(), 2u);
}

TEST(MonsterWaves, TheLastMonsterGoneEndsTheWavesAndStopsTheClock) {
    MonsterFixture f(waveTables({"1:0:0:1"}));
    MonsterLayer* layer = f.makeLayer(1);
    f.seconds(2.05f);
    ASSERT_EQ(layer->getAliveMonsters().size(), 1u);
    kill(layer->getAliveMonsters().front().get());
    // Two seconds hold both the tick that finds the field empty with no wave left and the death
    // flight that ends in the pool.
    f.seconds(2.0f);
    EXPECT_FALSE(layer->isScheduled("update"));
    EXPECT_EQ(layer->getDeadPoolSize(), 1u);
}

TEST(MonsterWaves, AWaveWhoseSheetsFailStillComes) {
    // Kind 99 has no sheet: the failed load counts as an answer and the wave goes on.
    MonsterFixture f(waveTables({"1:0:0:99,99"}), "",
                     "<item id=\"99\" name=\"Unseen\" move_tex=\"m_unseen_move_%d.png\" "
                     "move_num=\"8\" hp=\"60\" weight=\"100\" speed=\"20\" interval=\"3\"/>");
    MonsterLayer* layer = f.makeLayer(1);
    f.seconds(2.05f);
    EXPECT_EQ(layer->getAliveMonsters().size(), 2u);
    EXPECT_FALSE(layer->isLoading());
    EXPECT_TRUE(f.harness.hasLogLine("sheet Monster_99.png did not load"));
}

TEST(MonsterWaves, APauseWaveHoldsTheClockUntilTheFieldIsEmpty) {
    // The third number marks wave 1 as a pause wave. Wave 2 is due at 0, so without the hold the
    // clock would let it in right away.
    MonsterFixture f(waveTables({"1:0:1:1", "2:0:0:1"}));
    MonsterLayer* layer = f.makeLayer(1);
    f.seconds(2.05f);
    ASSERT_EQ(layer->getAliveMonsters().size(), 1u);
    EXPECT_TRUE(layer->isCleaning());
    f.seconds(5.0f);
    EXPECT_EQ(layer->getAliveMonsters().size(), 1u);
    kill(layer->getAliveMonsters().front().get());
    f.seconds(2.0f);  // one tick cleans up, the next releases wave 2
    EXPECT_FALSE(layer->isCleaning());
    EXPECT_EQ(layer->getAliveMonsters().size(), 1u);
}

TEST(MonsterWaves, ACyclicStageRepeatsWithFullHitPointsAndFreshIds) {
    MonsterFixture f(waveTables({"1:0:0:1"}), "cycle=\"1\"");
    MonsterLayer* layer = f.makeLayer(1);
    f.seconds(2.05f);
    ASSERT_EQ(layer->getAliveMonsters().size(), 1u);
    // The plain pointer stays usable through the wait because this monster is hurt but not killed,
    // and so remains in the alive list.
    MonsterNode* first = layer->getAliveMonsters().front().get();
    EXPECT_EQ(layer->getCurrentWave(), 1);
    // Set to -5 as the wave came; the same tick's clock step follows.
    EXPECT_FLOAT_EQ(layer->getWaveClock(), -4.0f);
    first->cancelProtectiveCover();
    // 30 damage plus the random 0 to 5 leaves 65 to 70 of 100 hit points. If the repeated wave
    // shared this monster's data, the second one would show that loss instead of a full 100.
    first->beAttacked(30, 10, 10, 20, 20, 0.0f, false, false);
    const int firstId = first->getMonsterId();
    f.seconds(6.0f);  // 5 s of wave clock later wave 1 comes again, beside the first monster
    ASSERT_EQ(layer->getAliveMonsters().size(), 2u);
    MonsterNode* second = layer->getAliveMonsters().back().get();
    EXPECT_NE(second->getMonsterId(), firstId);
    EXPECT_EQ(second->getMonsterData()->getHp(), 100);
    EXPECT_LT(first->getMonsterData()->getHp(), 100);
    EXPECT_EQ(layer->getMonsterNode(second->getMonsterId()), second);
}

TEST(MonsterWaves, EndlessReloadFoldsTheWavesIntoTheShownNumber) {
    // The tables are written for stage 0, the one marked infinite, to match the layer made below.
    MonsterFixture f(waveTables({"1:0:0:1", "2:0:0:1"}, 0));
    MonsterLayer* layer = f.makeLayer(0, false, MonsterLayer::kEndlessTag);
    // Each round gives a wave its two ticks, kills its monster and leaves 0.6 s for the death
    // flight of 0.5 s, so the field is clear before the next wave.
    for (int wave = 0; wave < 2; ++wave) {
        f.seconds(2.05f);
        ASSERT_EQ(layer->getAliveMonsters().size(), 1u);
        kill(layer->getAliveMonsters().front().get());
        f.seconds(0.6f);
    }
    f.seconds(1.0f);
    EXPECT_FALSE(layer->isScheduled("update"));  // unscheduled before the scene reloads
    layer->loadData();                           // what the scene's onMonsterOver does
    EXPECT_TRUE(layer->isScheduled("update"));
    // Two waves were fought before the reload, so the first wave of the new round shows as 2 + 1 =
    // 3. Once that wave has come, the number moves on to 4.
    EXPECT_EQ(layer->getShownWave(), 3);
    f.seconds(2.05f);
    EXPECT_EQ(layer->getAliveMonsters().size(), 1u);
    EXPECT_EQ(layer->getShownWave(), 4);
}

TEST(MonsterWaves, TheTutorialsLastWaveFillsTheFieldWithFreshMonsters) {
    MonsterFixture f(waveTables({"1:0:0:1,1"}, 2));
    MonsterLayer* layer = f.makeLayer(2);
    f.seconds(2.05f);
    const auto& alive = layer->getAliveMonsters();
    // Two monsters come from the table and five more are added by the layer, 2 + 5 = 7. The loop
    // skips the first two, because the fixed lane order 3, 2, 1, 0, 1 belongs to the added ones.
    ASSERT_EQ(alive.size(), 7u);
    std::vector<int> extraLanes;
    std::set<int> ids;
    for (size_t i = 0; i < alive.size(); ++i) {
        ids.insert(alive[i]->getMonsterId());
        if (i >= 2) extraLanes.push_back(alive[i]->getRowIndex());
    }
    EXPECT_EQ(extraLanes, (std::vector<int>{3, 2, 1, 0, 1}));
    EXPECT_EQ(ids.size(), 7u);  // each its own record: no shared hit points
}

TEST(MonsterLanes, TheFirstFourTakeFourLanesAndLaterOnesShare) {
    // Lanes depend on random draws, so one seed would prove little. A new fixture for each seed
    // keeps the rounds independent.
    for (long seed = 1; seed <= 20; ++seed) {
        MonsterFixture f(waveTables({"1:0:0:1,1,1,1,1,1"}), "", "", seed);
        MonsterLayer* layer = f.makeLayer(1);
        f.seconds(2.05f);
        const auto& alive = layer->getAliveMonsters();
        ASSERT_EQ(alive.size(), 6u);
        std::set<int> lanes;
        // Four different lanes among the first four monsters means that none of them shares;
        // monsters five and six have to double up, as there are only lanes 0 to 3.
        for (size_t i = 0; i < 4; ++i) lanes.insert(alive[i]->getRowIndex());
        EXPECT_EQ(lanes.size(), 4u) << "seed " << seed;
        for (const auto& node : alive) {
            // Lanes are 115 apart and start at 20, so lane 2 stands at 2 * 115 + 20 = 250. The end
            // position is 0.6 * 960 = 576 in every lane.
            EXPECT_FLOAT_EQ(node->getPositionY(), node->getRowIndex() * 115.0f + 20.0f);
            EXPECT_FLOAT_EQ(node->getEndPos().x, 0.6f * 960.0f);
        }
    }
}

struct BossLaneCase {
    const char* name;
    const char* monsters;
};

void PrintTo(const BossLaneCase& c, std::ostream* out) {
    *out << c.name;
}

class BossLanes : public ::testing::TestWithParam<BossLaneCase> {};

TEST_P(BossLanes, ABossNeverTakesLaneThreeAmongTheFirstFour) {
    for (long seed = 1; seed <= 30; ++seed) {
        MonsterFixture f(waveTables({std::string("1:0:0:") + GetParam().monsters}), "", "", seed);
        MonsterLayer* layer = f.makeLayer(1);
        f.seconds(2.05f);
        const auto& alive = layer->getAliveMonsters();
        // The rule covers the first four monsters. The cases hold exactly four each, and the bound
        // keeps the check right should a longer one be added.
        for (size_t i = 0; i < alive.size() && i < 4; ++i) {
            if (!alive[i]->getMonsterData()->isBoss()) continue;
            EXPECT_NE(alive[i]->getRowIndex(), 3) << GetParam().name << " seed " << seed;
        }
    }
}

// With lane 3 barred, four bosses have just lanes 0 to 2, so at least two of them must share. That
// case shows that the ban on lane 3 comes before the wish for separate lanes.
INSTANTIATE_TEST_SUITE_P(Waves, BossLanes,
                         ::testing::Values(BossLaneCase{"boss first", "2,1,1,1"},
                                           BossLaneCase{"boss last of four", "1,1,1,2"},
                                           BossLaneCase{"two bosses", "2,2,1,1"},
                                           BossLaneCase{"boss after boss at four", "1,2,2,2"},
                                           BossLaneCase{"four bosses", "2,2,2,2"}),
                         eng::testsupport::CaseName());

TEST(MonsterAiming, NearestFirstEachOnceThenANewRound) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    // All four share the end at 500, so the nearest is the one with the largest x: b at 300, then
    // c at 200, then a at 100. The one at -400 must be passed over.
    MonsterNode* a = f.placeMonster(1, 100.0f, 500.0f, 11);
    MonsterNode* b = f.placeMonster(1, 300.0f, 500.0f, 12);
    MonsterNode* c = f.placeMonster(1, 200.0f, 500.0f, 13);
    MonsterNode* off = f.placeMonster(1, -400.0f, 500.0f, 14);
    for (MonsterNode* node : {a, b, c, off}) {
        // No time is stepped in this test, so the on-screen flag is set by hand from the position.
        node->setOnScreen(node->getPositionX() > 0.0f);
    }
    std::vector<MonsterNode*> order;
    int counter = 0;
    MonsterLayer* l = f.layer;
    for (int shot = 0; shot < 4; ++shot) {
        order.push_back(l->getMonsterNear(0, false, counter, shot == 3));
        ++counter;
    }
    // The fourth shot finds every on-screen monster aimed at: a new round, not a lost bullet.
    EXPECT_EQ(order, (std::vector<MonsterNode*>{b, c, a, b}));
    // Off screen only: nothing to aim at.
    for (MonsterNode* node : {a, b, c}) node->setOnScreen(false);
    EXPECT_EQ(l->getMonsterNear(0, true, counter, false), nullptr);
    // The loop ended with an increment, and the test does not touch the counter again. The 0 is
    // therefore written by the call, which takes the counter by reference.
    EXPECT_EQ(counter, 0);
}

}  // namespace

namespace {

// Two monsters in lane 0, near at 300 and far at 100, both without cover and marked on screen so
// that skills can choose and hurt them. The layer is made first because placeMonster adds to it.
// The sender is a bare node in the scene that gives the skills a starting point.
struct FairySkillFixture : MonsterFixture {
    FairySkillFixture() : MonsterFixture(waveTables({})) {
        makeLayer(1);
        near = placeMonster(1, 300.0f, 500.0f, 21);
        far = placeMonster(1, 100.0f, 500.0f, 22);
        for (MonsterNode* node : {near, far}) {
            node->cancelProtectiveCover();
            node->setOnScreen(true);
        }
        sender = eng::Node::create();
        sender->setPosition(800.0f, 500.0f);
        scene->addChild(sender);
    }

    MonsterNode* near = nullptr;
    MonsterNode* far = nullptr;
    eng::Node* sender = nullptr;
};

TEST(MonsterFairySkills, OnAnEmptyFieldNothingHappens) {
    MonsterFixture f(waveTables({}));
    MonsterLayer* layer = f.makeLayer(1);
    EXPECT_FALSE(layer->onTouchSpriteCommon(SKILL_GREEN_1));
    // With no monster to aim at, the skills are called with a null sender and must still leave the
    // target list empty after 3 s.
    layer->onTouchGreenSpriteNum1(nullptr);
    layer->onTouchRedSpriteNum1(nullptr);
    layer->onTouchBlueSpriteNum4(nullptr);
    f.seconds(3.0f);
    EXPECT_TRUE(layer->getTargetList().empty());
}

TEST(MonsterFairySkills, ASingleTargetSkillHitsOneMonsterAfterItsAnimation) {
    FairySkillFixture f;
    f.layer->onTouchGreenSpriteNum1(f.sender);
    ASSERT_EQ(f.layer->getTargetList().size(), 1u);
    MonsterNode* target = f.layer->getTargetList().front().get();
    // Target and damage are settled by the touch itself, before any time passes; the blow follows
    // with the animation, between 0.7 s and 0.9 s.
    const int damage = f.layer->getSkillInteger();
    ASSERT_GT(damage, 0);
    f.seconds(0.7f);
    EXPECT_EQ(target->getMonsterData()->getHp(), 100);
    f.seconds(0.2f);
    // An upper limit, because a hit can add a few random points to the skill's number. It is held
    // at 0 in case the skill outweighs the 100 hit points.
    EXPECT_LE(target->getMonsterData()->getHp(), std::max(0, 100 - damage));
    // The sum of both minus the target is the other monster's hit points, whichever of the two was
    // chosen. 100 means it was not touched.
    const int others = f.near->getMonsterData()->getHp() + f.far->getMonsterData()->getHp() -
                       target->getMonsterData()->getHp();
    EXPECT_EQ(others, 100);
}

TEST(MonsterFairySkills, TheFreezeHoldsEveryMonsterThenLetsThemWalk) {
    FairySkillFixture f;
    f.near->runMonsterAction();
    f.far->runMonsterAction();
    f.layer->onTouchBlueSpriteNum4(f.sender);
    const float holdSec = 0.45f + f.layer->getSkillTime() + 0.3f;
    const float x = f.near->getPositionX();
    EXPECT_TRUE(f.near->isOnIce());
    EXPECT_TRUE(f.far->isOnIce());
    // This stops 0.1 s before the hold ends, where the monster must not have moved. The next 0.5 s
    // goes 0.4 s beyond it, where the ice must be gone.
    f.seconds(holdSec - 0.1f);
    EXPECT_FLOAT_EQ(f.near->getPositionX(), x);
    EXPECT_EQ(f.near->getMonsterData()->getHp(), 100);  // no damage
    f.seconds(0.5f);
    EXPECT_FALSE(f.near->isOnIce());
    f.seconds(1.0f);
    EXPECT_GT(f.near->getPositionX(), x);
}

TEST(MonsterFairySkills, TheSixVolleysReChooseTheirTargetsAndSkipTheDead) {
    FairySkillFixture f;
    // No time passes between this kill and the skill, so far is dead but its death flight has not
    // yet run when the volleys begin.
    f.far->beAttacked(MonsterNode::kKillAllDamage, 1, 1, 2, 2, 0.0f, false, false);
    f.layer->onTouchRedSpriteNum1(f.sender);
    f.seconds(2.0f);
    // Every volley went to the one monster left alive.
    EXPECT_LT(f.near->getMonsterData()->getHp(), 100);
}

TEST(MonsterBossChallenge, ABossEveryFiveSecondsInTheFirstThreeLanes) {
    MonsterFixture f(waveTables({}));
    // The id has to be stored before makeLayer, because the first boss is on the field as soon as
    // the layer is added, before any step.
    UserXmlEncryption::setUserDataIntegerForKey("challengeBossId", 2);
    MonsterLayer* layer = f.makeLayer(0, true);
    EXPECT_TRUE(layer->isActive());
    EXPECT_EQ(layer->getAliveMonsters().size(), 1u);
    // One boss at the start and one each at 5, 10, 15 and 20 s make five.
    f.seconds(20.05f);
    ASSERT_EQ(layer->getAliveMonsters().size(), 5u);
    std::set<int> ids;
    for (const auto& node : layer->getAliveMonsters()) {
        EXPECT_LE(node->getRowIndex(), 2);
        // Bosses of the challenge stand 50 above their lane's base, where monsters of the waves
        // stand 20 above it.
        EXPECT_FLOAT_EQ(node->getPositionY() - node->getRowIndex() * 115.0f, 50.0f) << "lane";
        ids.insert(node->getMonsterId());
    }
    EXPECT_EQ(ids.size(), 5u);
}

TEST(MonsterBossChallenge, EachChallengeCountsItsWavesFromOne) {
    MonsterFixture f(waveTables({}));
    UserXmlEncryption::setUserDataIntegerForKey("challengeBossId", 2);
    MonsterLayer* first = f.makeLayer(0, true);
    f.seconds(10.05f);
    // Bosses at 0, 5 and 10 s bring the counter to 3.
    EXPECT_EQ(MonsterLayer::getBossWaveCounter(), 3);
    // The counter is read through the class and so outlives this layer. Taking the layer out first
    // keeps it from adding bosses to the count while the second one runs. The pointer must not be
    // used after this.
    first->removeFromParent();
    // A second challenge in the same run starts again at wave 1.
    f.makeLayer(0, true);
    EXPECT_EQ(MonsterLayer::getBossWaveCounter(), 1);
    f.seconds(5.05f);
    EXPECT_EQ(MonsterLayer::getBossWaveCounter(), 2);
}

TEST(MonsterBossChallenge, AMissingBossRecordBringsNoBoss) {
    MonsterFixture f(waveTables({}));
    UserXmlEncryption::setUserDataIntegerForKey("challengeBossId", 77);
    MonsterLayer* layer = f.makeLayer(0, true);
    // Six seconds also cover the boss due at 5 s, so both the first spawn and the repeat are shown
    // to bring nothing.
    f.seconds(6.0f);
    EXPECT_TRUE(layer->getAliveMonsters().empty());
    EXPECT_TRUE(f.harness.hasLogLine("challenge boss 77 does not exist"));
}

}  // namespace
