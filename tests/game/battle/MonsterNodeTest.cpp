/*
 * Follows single monsters through walking, striking the wall, being hit, dying and using their
 * skills. Monsters are placed by hand in a layer without waves, so others join only if the test
 * adds them or a skill summons them. Hits enter through beAttacked, which here returns false while
 * the monster lives on and true when it dies or refuses the hit. A death takes the monster off the
 * alive list at once and into the layer's dead pool later. Attacks and skills count one-second
 * ticks, so the waits are chosen to fall just behind a certain tick.
 */
#include "MonsterFixture.h"

#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <set>

namespace {

// Counts plays since the events were last cleared, so tests call clearEvents just before the
// action they listen to.
int effectsPlayed(const std::string& file) {
    int count = 0;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        if (event.kind == eng::AudioEngine::EventKind::EFFECT_PLAY && event.file == file) ++count;
    }
    return count;
}

// A monster of a small table: hp 100, weight 100, speed 20, interval 3, plus what extra sets.
std::string skillMonster(int skillType, int skillTime, int skillAtk = 40) {
    // Passed to the fixture as extraMonsters; id 30 is free beside 1, 2 and 17. skillTime counts
    // ticks, so 2 lets the skill go on the second tick.
    return "<item id=\"30\" name=\"Skilled\" move_tex=\"m_slime_move_%d.png\" move_num=\"8\" "
           "hp=\"400\" aggression=\"9\" weight=\"100\" speed=\"20\" interval=\"3\" atk_pos=\"1\" "
           "skillType=\"" +
           std::to_string(skillType) + "\" skillTime=\"" + std::to_string(skillTime) +
           "\" skillAtk=\"" + std::to_string(skillAtk) + "\"/>";
}

TEST(MonsterWalk, TheWalkTakesSpeedScaledByTheDistanceAndTheSpeedUp) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, 0.0f, 400.0f);
    node->runMonsterAction();
    // speed 20 s for the whole way, run 1.2 times as fast: 16.7 s.
    f.seconds(16.0f);
    EXPECT_LT(node->getPositionX(), 400.0f);
    EXPECT_NE(node->getMonsterData()->getSituation(), SITUATION_AT_END);
    f.seconds(1.0f);
    EXPECT_TRUE(node->reachEndPos());
    EXPECT_EQ(node->getMonsterData()->getSituation(), SITUATION_AT_END);
}

struct WalkCase {
    const char* name;
    float fromX;
    float toX;
    float slow;
    float seconds;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

class WalkTimes : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkTimes, NeverDivideByZero) {
    const WalkCase& c = GetParam();
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, c.fromX, c.toX);
    // No node runs this action, so the RefPtr is what holds it while its duration is read.
    eng::RefPtr<eng::ActionInterval> move(node->getMoveAction({c.toX, 20.0f}, c.slow));
    EXPECT_NEAR(move->getDuration(), c.seconds, 1e-3f) << c.name;
}

// The time is the speed times the share of the way left, divided by 1 - slow. 20 * 200 / 400 gives
// 10 s, and a slow of 0.5 doubles that. A slow of 3 is held to 0.9, so 10 / 0.1 = 100 s. An end at
// x 0 can't give a share, so the plain 20 s stands. The walk's speed-up of 1.2 is not part of this
// duration.
INSTANTIATE_TEST_SUITE_P(
    Node, WalkTimes,
    ::testing::Values(WalkCase{"half way", 200.0f, 400.0f, 0.0f, 10.0f},
                      WalkCase{"slowed by half", 200.0f, 400.0f, 0.5f, 20.0f},
                      WalkCase{"slow held to 0.9", 200.0f, 400.0f, 3.0f, 100.0f},
                      WalkCase{"negative slow is none", 200.0f, 400.0f, -1.0f, 10.0f},
                      WalkCase{"end at x 0 takes speed", -100.0f, 0.0f, 0.0f, 20.0f}),
    eng::testsupport::CaseName());

TEST(MonsterAttack, AMonsterAtItsEndStrikesEveryIntervalPlusOneTicks) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, 400.0f, 400.0f);
    node->runMonsterAction();  // a walk of no distance: at the end at once
    f.seconds(0.1f);
    ASSERT_EQ(node->getMonsterData()->getSituation(), SITUATION_AT_END);
    f.seconds(3.5f);  // ticks 1..3 fill the timer to 3
    EXPECT_EQ(f.strikes(), 0);
    f.seconds(1.0f);  // tick 4 attacks; the blow lands as the attack frames end
    EXPECT_EQ(f.strikes(), 1);
    // Three ticks fill the timer again and the fourth strikes, so blows come 4 s apart at an
    // interval of 3. The 8 checked below is the aggression of record 1.
    f.seconds(4.0f);
    EXPECT_EQ(f.strikes(), 2);
    EXPECT_TRUE(f.harness.hasLogLine("strikes for 8"));
}

TEST(MonsterHit, TheSpawnCoverBlocksBulletsButNotForcelessHits) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, 100.0f, 400.0f);
    ASSERT_TRUE(node->isCovered());
    EXPECT_FALSE(node->beAttacked(20, 10, 10, 20, 20, 1.0f, false, false));
    EXPECT_EQ(node->getMonsterData()->getHp(), 100);
    // The only change from the blocked hit is the force, 0 instead of 1. Both calls return false
    // because the monster lives, so the result does not tell whether damage was done; the hit
    // points do.
    EXPECT_FALSE(node->beAttacked(20, 10, 10, 20, 20, 0.0f, false, false));
    const int hp = node->getMonsterData()->getHp();
    EXPECT_LE(hp, 80);
    EXPECT_GE(hp, 75);  // 20 plus 0..5
    // Force 1.9 and above pass the cover too.
    EXPECT_FALSE(node->beAttacked(20, 10, 10, 20, 20, 2.0f, false, false));
    EXPECT_LT(node->getMonsterData()->getHp(), hp);
}

TEST(MonsterHit, AForcefulHitKnocksBackByDamageOverWeight) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    // Start and end are the same point, so no walk toward the end mixes with the push that is
    // measured.
    MonsterNode* node = f.placeMonster(1, 300.0f, 300.0f);
    node->cancelProtectiveCover();
    node->beAttacked(50, 10, 10, 20, 20, 1.0f, false, false);
    // The random extra makes the damage 50 to 55, so the test reads it back and works out time and
    // distance from the real number.
    const int damage = node->getLastHitDamage();
    ASSERT_GE(damage, 50);
    // The shake (0.18 s) and the push (sqrt(d) * 600 / 100 / 180 s) end before 0.45 s.
    const float pushSec = std::sqrt(static_cast<float>(damage)) * 600.0f / 100.0f / 180.0f;
    // At the most, damage 55, the push takes 7.42 * 6 / 180 = 0.25 s, and 0.18 + 0.25 = 0.43 stays
    // under the limit.
    ASSERT_LT(0.18f + pushSec, 0.45f);
    f.harness.stepSeconds(0.18f + pushSec + 0.02f, 0.01f);
    // Damage 50 against weight 100 pushes back 50 / 100 * 10 = 5, from 300 to 295. The tolerance
    // of 0.6 leaves room for the walk that resumes in the last 0.02 s.
    EXPECT_NEAR(node->getPositionX(), 300.0f - damage / 100.0f * 10.0f, 0.6f);
    // Then it walks again toward its end.
    f.seconds(20.0f);
    EXPECT_TRUE(node->reachEndPos());
}

TEST(MonsterHit, BusyMonstersRefuseHitsExceptTheRevivalKillAll) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, 100.0f, 400.0f);
    node->cancelProtectiveCover();
    node->setBusy(true);
    EXPECT_TRUE(node->beAttacked(20, 10, 10, 20, 20, 1.0f, false, false));
    EXPECT_EQ(node->getMonsterData()->getHp(), 100);
    // Force and positions equal those of the refused hit, so it is the damage value kKillAllDamage
    // that gets through to a busy monster.
    EXPECT_TRUE(node->beAttacked(MonsterNode::kKillAllDamage, 10, 10, 20, 20, 1.0f, false, false));
    EXPECT_TRUE(node->isDead());
}

TEST(MonsterDeath, OneDeathOneSoundOnePooling) {
    MonsterFixture f(waveTables({}));
    MonsterLayer* layer = f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, 100.0f, 400.0f);
    node->runMonsterAction();
    node->cancelProtectiveCover();
    eng::AudioEngine::getInstance()->clearEvents();
    // 150 is more than the 100 hit points, so this one hit kills, and the alive list is empty
    // before any time has passed.
    EXPECT_TRUE(node->beAttacked(150, 600, 300, 100, 20, 1.0f, false, false));
    EXPECT_TRUE(layer->getAliveMonsters().empty());
    // Hits on a dead monster are refused and change nothing.
    EXPECT_TRUE(node->beAttacked(150, 600, 300, 100, 20, 1.0f, true, false));
    f.seconds(3.0f);  // the death flight (0.5 s), and ticks that see it dead
    EXPECT_EQ(layer->getDeadPoolSize(), 1u);
    // The dead monster is hidden and kept by the pool, so the pointer can still be read here.
    EXPECT_TRUE(node->isPooled());
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(effectsPlayed("ghostdie.mp3"), 1);
    // A second report of the same death must not pool the monster twice; the size stays at 1.
    layer->onMonsterDead(node);
    EXPECT_EQ(layer->getDeadPoolSize(), 1u);
}

TEST(MonsterDeath, TheBodyFliesOnAlongTheKillingShot) {
    MonsterFixture f(waveTables({}));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(1, 100.0f, 400.0f);
    node->cancelProtectiveCover();
    // The shot runs from (700, 300) to (100, 200), 100 down for 600 to the left. Flying on to x
    // -500 is 1200 to the left of the start, and so 200 down.
    node->beAttacked(500, 700, 300, 100, 200, 1.0f, false, false);
    // o = |200 - 300| * (700 + 500) / |100 - 700| = 200; from above, so 300 - 200.
    EXPECT_EQ(node->getDeathTarget(), eng::Vec2(-500.0f, 100.0f));
}

TEST(MonsterDeath, ThePoolFreesTheOldestHalfPastOneHundred) {
    MonsterFixture f(waveTables({}));
    MonsterLayer* layer = f.makeLayer(1);
    // The run ids rise from 1000 to 1100 in the order of pooling, so a lower id means an older
    // body.
    for (int i = 0; i < 101; ++i) {
        MonsterNode* node = f.placeMonster(1, 100.0f, 400.0f, 1000 + i);
        layer->onMonsterDead(node);
    }
    // The 101st body takes the pool over 100, and the newest 50 stay. The lookup by id also finds
    // pooled monsters, so 1100 is still found although it was reported dead, while 1000 is gone.
    EXPECT_EQ(layer->getDeadPoolSize(), 50u);
    EXPECT_EQ(layer->getMonsterNode(1000), nullptr);
    EXPECT_NE(layer->getMonsterNode(1100), nullptr);
}

// waitSec covers the whole skill: 0.1 s for those that are over at once, up to 1.6 s for the
// others. leavesField marks the explosion, which takes its own monster off the field.
struct SkillCase {
    const char* name;
    int skillType;
    float waitSec;  // after the skill fires
    bool leavesField;
};

void PrintTo(const SkillCase& c, std::ostream* out) {
    *out << c.name;
}

class MonsterSkills : public ::testing::TestWithParam<SkillCase> {};

TEST_P(MonsterSkills, EachSkillEndsAndFreesTheMonster) {
    const SkillCase& c = GetParam();
    MonsterFixture f(waveTables({}), "", skillMonster(c.skillType, 2));
    MonsterLayer* layer = f.makeLayer(1);
    MonsterNode* node = f.placeMonster(30, 100.0f, 400.0f);
    node->cancelProtectiveCover();
    node->runMonsterAction();
    f.seconds(2.05f);  // the second tick releases the skill
    // Two ticks have passed, so a count of 0 shows that the release set it back.
    EXPECT_EQ(node->getSkillTicks(), 0) << c.name;
    f.seconds(c.waitSec);
    if (c.leavesField) {
        EXPECT_TRUE(node->isDead()) << c.name;
        EXPECT_TRUE(layer->getAliveMonsters().empty()) << c.name;
    } else {
        EXPECT_FALSE(node->isDead()) << c.name;
        // A monster that stayed busy would go on refusing hits, so each skill has to clear the
        // flag when it ends, even if it found nothing to act on.
        EXPECT_FALSE(node->isBusy()) << c.name;
    }
}

// Without a board the board skills find no gem and end at once.
INSTANTIATE_TEST_SUITE_P(
    Node, MonsterSkills,
    ::testing::Values(SkillCase{"virus", 1, 0.1f, false}, SkillCase{"ice", 2, 1.6f, false},
                      SkillCase{"destroy specials", 3, 1.4f, false},
                      SkillCase{"destroy random", 4, 1.1f, false},
                      SkillCase{"ice one", 5, 0.1f, false},
                      SkillCase{"attack user", 7, 1.3f, false}, SkillCase{"tree", 8, 0.1f, false},
                      SkillCase{"seal", 10, 1.4f, false}, SkillCase{"blinding", 11, 1.5f, false},
                      SkillCase{"rebound", 12, 0.1f, false}, SkillCase{"jump", 13, 0.1f, false},
                      SkillCase{"summon", 9, 1.6f, false}, SkillCase{"explosion", 6, 0.6f, true}),
    eng::testsupport::CaseName());

TEST(MonsterSkill, ExplosionStrikesTheWallAndLeavesWithoutADeathFlight) {
    // With a skillTime of 0 the explosion takes the place of the normal attack. The monster is
    // placed at its end so that it gets to attack, and the strike carries the skillAtk of 90, not
    // the aggression of 9.
    MonsterFixture f(waveTables({}), "", skillMonster(6, 0, 90));
    MonsterLayer* layer = f.makeLayer(1);
    MonsterNode* node = f.placeMonster(30, 400.0f, 400.0f);
    node->runMonsterAction();
    eng::AudioEngine::getInstance()->clearEvents();
    f.seconds(5.0f);  // the attack on tick 4 is the explosion
    EXPECT_TRUE(node->isPooled());
    EXPECT_TRUE(f.harness.hasLogLine("strikes for 90"));
    EXPECT_EQ(f.strikes(), 1);
    // The monster gets into the pool without the usual death, so the death sound must not play.
    EXPECT_EQ(effectsPlayed("ghostdie.mp3"), 0);
    EXPECT_EQ(layer->getDeadPoolSize(), 1u);
}

TEST(MonsterSkill, SummonBringsFourSoldiersOneALane) {
    MonsterFixture f(waveTables({}), "", skillMonster(9, 2));
    MonsterLayer* layer = f.makeLayer(1);
    MonsterNode* node = f.placeMonster(30, 100.0f, 400.0f);
    node->runMonsterAction();
    // 2.05 s reach the second tick, which releases the skill, and 1.6 s let it finish.
    f.seconds(2.05f + 1.6f);
    ASSERT_EQ(layer->getAliveMonsters().size(), 5u);
    std::set<int> lanes;
    for (const auto& m : layer->getAliveMonsters()) {
        // The summoner stands in lane 0 itself. Leaving it out means lane 0 counts only if a
        // soldier took it.
        if (m.get() != node) lanes.insert(m->getRowIndex());
    }
    EXPECT_EQ(lanes, (std::set<int>{0, 1, 2, 3}));
}

TEST(MonsterSkill, ReboundSendsHitsToTheWallThenHeals) {
    MonsterFixture f(waveTables({}), "", skillMonster(12, 7));
    f.makeLayer(1);
    MonsterNode* node = f.placeMonster(30, 100.0f, 400.0f);
    node->cancelProtectiveCover();
    node->runMonsterAction();
    f.seconds(7.05f);
    ASSERT_TRUE(node->isRebound());
    // The walk from 100 to 400 takes 20 * 300 / 400 / 1.2 = 12.5 s, so at 7 s the monster is not
    // yet at its end and can't strike by itself. The one strike in the log is therefore the hit
    // sent on.
    node->beAttacked(20, 10, 10, 20, 20, 0.0f, false, false);
    EXPECT_EQ(f.strikes(), 1);
    // Read after the hit, so the 50 gained by the end of the rebound is the heal alone.
    const int hp = node->getMonsterData()->getHp();
    f.seconds(5.8f);
    EXPECT_FALSE(node->isRebound());
    EXPECT_EQ(node->getMonsterData()->getHp(), hp + 50);
}

}  // namespace
