// The skill bar: building, charging, release, the button rules, props and the display.
#include "SkillFixture.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/app/ScreenAdaptation.h"
#include "game/battle/PodbotData.h"
#include "game/host/MobClickCpp.h"
#include "tests/support/CaseName.h"

namespace {

// Slots run from 1 to 4. A bar that is absent or of another type gives -1, so it cannot pass for
// an empty bar at 0.
float barPercent(SkillLayer* skills, int slot) {
    static const char* const kBars[4] = {"BarB", "BarG", "BarY", "BarR"};
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(
        skills->getSkillButton(slot)->getChildByName(kBars[slot - 1]));
    return bar != nullptr ? bar->getPercent() : -1.0f;
}

}  // namespace

// The fixture first makes fairies 5, 3 and 16 owned, then the hook takes 100003 back. Slot 2 is
// locked for having no fairy and slot 3 for a fairy not owned, while slots 1 and 4 stay open for
// comparison.
TEST(SkillLayer, BuildsTheLineUpAndLocksWhatThePlayerDoesNotOwn) {
    SkillBattle battle({5, 0, 3, 16}, 1, false, false, [] {
        UserDataManager::setUserHadFairy(100003, false);  // yellow: in the line-up, not owned
    });
    for (int slot = 1; slot <= 4; ++slot) ASSERT_NE(battle.skills->getSkillButton(slot), nullptr);
    EXPECT_FALSE(battle.skills->isSlotLocked(1));
    EXPECT_TRUE(battle.skills->isSlotLocked(2));  // no fairy: only the lock, no grey copy
    EXPECT_EQ(battle.skills->getSkillButton(2)->getChildByName("gray"), nullptr);
    EXPECT_NE(battle.skills->getSkillButton(2)->getChildByName("lock"), nullptr);
    EXPECT_TRUE(battle.skills->isSlotLocked(3));  // not owned: the grey copy carries the lock
    EXPECT_NE(battle.skills->getSkillButton(3)->getChildByName("gray"), nullptr);
    EXPECT_FALSE(battle.skills->getSkillButton(3)->isEnabled());
    EXPECT_FALSE(battle.skills->isSlotLocked(4));
    EXPECT_EQ(battle.skills->getLabelText("bloodPer"), "1000/1000");
}

// Charges blue in both ways the layer accepts: by a colour with no gems, then by gems with
// ELE_NONE. 95 plus 10 would pass 100, so the power is capped there. The sound count is taken at
// 95, which leaves out anything played earlier.
TEST(SkillLayer, AFullBarSoundsOnceAndMorePowerChangesNothing) {
    SkillBattle battle({1, 2, 3, 4});
    battle.skills->addEnergy(95, {}, ELE_BLUE);
    const int before = battle.effectsPlayed("battle_fury_full.mp3");
    battle.skills->addEnergy(10, gemList({ELE_BLUE, ELE_BLUE, ELE_BLUE}), ELE_NONE);
    EXPECT_EQ(battle.skills->getPower(ELE_BLUE), 100);
    EXPECT_EQ(battle.effectsPlayed("battle_fury_full.mp3"), before + 1);
    EXPECT_EQ(battle.skillLog.count("full 1"), 1);
    EXPECT_FLOAT_EQ(barPercent(battle.skills, 1), 100.0f);
    EXPECT_TRUE(battle.skills->getSkillButton(1)->getChildByName("sp")->isVisible());
}

// The amount is not shared out among the colours in the list: blue and green both get the full 30.
// Green's slot is locked, so its bar stays at 0, and even another 100 brings no "full 2" line.
TEST(SkillLayer, GoldGemsChargeNothingAndLockedSlotsGatherUnseen) {
    SkillBattle battle({1, 2, 3, 4}, 1, false, false,
                       [] { UserDataManager::setUserHadFairy(100002, false); });
    battle.skills->addEnergy(30, gemList({ELE_GOLD, ELE_BLUE, ELE_GOLD, ELE_GREEN}), ELE_NONE);
    EXPECT_EQ(battle.skills->getPower(ELE_BLUE), 30);
    EXPECT_EQ(battle.skills->getPower(ELE_GREEN), 30);  // gathered, though locked
    EXPECT_EQ(battle.skills->getPower(ELE_GOLD), 0);
    EXPECT_FLOAT_EQ(barPercent(battle.skills, 2), 0.0f);  // never shown
    battle.skills->addEnergy(100, {}, ELE_GREEN);
    EXPECT_EQ(battle.skillLog.count("full 2"), 0);
}

// Steps to just before and just after the two release times, counted from the moment the bars
// fill. The clock stands at 0.95 s, 1.05 s, 3.40 s and 3.55 s, so blue must fire between the first
// two and red between the last two.
TEST(SkillLayer, AutomaticReleaseFiresAtOneAndThreeAndAHalfSeconds) {
    SkillBattle battle({5, 6, 3, 4}, 1, true, false);
    battle.skills->addEnergy(100, gemList({ELE_BLUE, ELE_RED}), ELE_NONE);
    battle.harness.stepSeconds(0.95f, 0.05f);
    EXPECT_EQ(battle.skills->getReleasedCount(1), 0);
    battle.harness.stepSeconds(0.1f, 0.05f);
    EXPECT_EQ(battle.skills->getReleasedCount(1), 1);
    EXPECT_EQ(battle.skills->getPower(ELE_BLUE), 0);
    battle.harness.stepSeconds(2.35f, 0.05f);
    EXPECT_EQ(battle.skills->getReleasedCount(4), 0);
    battle.harness.stepSeconds(0.15f, 0.05f);
    EXPECT_EQ(battle.skills->getReleasedCount(4), 1);
}

// With the reveal on, blue's release pauses the scene, and it is counted once the further 1.6 s
// have passed. Red may take up to 6 s more, since the test fixes the outcome and not the moment.
// The log names the fairy number, so "release 4" is red 1 here.
TEST(SkillLayer, AReleaseDueDuringARevealFiresAfterIt) {
    SkillBattle battle({5, 6, 3, 4}, 1, true, true);
    battle.skills->addEnergy(100, gemList({ELE_BLUE, ELE_RED}), ELE_NONE);
    battle.harness.stepSeconds(1.05f, 0.05f);
    EXPECT_TRUE(battle.scene->isGameScenePaused());  // the blue reveal runs 1.6 s
    battle.harness.stepSeconds(1.6f, 0.05f);
    EXPECT_EQ(battle.skills->getReleasedCount(1), 1);
    EXPECT_TRUE(battle.until([&] { return battle.skills->getReleasedCount(4) == 1; }, 6.0f));
    EXPECT_EQ(battle.skillLog.count("release 4 paused"), 0);
}

// Calls the release directly instead of pressing the button, so the refusal must come from the
// release itself. Power still at 100 shows that nothing was spent. The scene resumes before the
// slot is sealed; otherwise the second result could be "paused" instead of "locked".
TEST(SkillLayer, AReleaseWhilePausedOrLockedDoesNothing) {
    SkillBattle battle({5, 6, 3, 4});
    battle.skills->addEnergy(100, {}, ELE_BLUE);
    battle.skills->addEnergy(100, {}, ELE_GREEN);
    battle.scene->setGameScenePause();
    battle.skills->doSKillAnimation(100005, battle.skills->getSkillButton(1), nullptr, ELE_BLUE);
    EXPECT_EQ(battle.skills->getPower(ELE_BLUE), 100);
    battle.scene->setGameSceneResume();
    ASSERT_TRUE(battle.skills->sealFairySlot(2));
    battle.skills->doSKillAnimation(100006, battle.skills->getSkillButton(2), nullptr, ELE_GREEN);
    EXPECT_EQ(battle.skills->getPower(ELE_GREEN), 100);
    EXPECT_TRUE(battle.skillLog.has("release 5 paused"));
    EXPECT_TRUE(battle.skillLog.has("release 6 locked"));
    EXPECT_NE(battle.skills->getSkillButton(2)->getChildByName("seal"), nullptr);
}

// Presses slot 2 but watches slot 1's button afterwards, which shows that one release disables the
// other buttons too. The score is read before the press, so the 200 points are measured as a
// difference.
TEST(SkillLayer, AReleaseScoresAndAnnouncesTheSkill) {
    SkillBattle battle({5, 6, 3, 4});
    const float score = battle.scene->getScore();
    battle.skills->addEnergy(100, {}, ELE_GREEN);
    battle.pressSkill(2);
    EXPECT_EQ(battle.skills->getReleasedCount(2), 1);
    EXPECT_FLOAT_EQ(battle.scene->getScore(), score + 200.0f);
    EXPECT_TRUE(battle.scene->isDrainActive());
    EXPECT_NE(battle.skills->getSkillButton(2)->getChildByName("releaseHint"), nullptr);
    EXPECT_EQ(battle.effectsPlayed("FairySkill_06.mp3"), 1);
    // Locked for 0.7 s, then pressable again.
    EXPECT_FALSE(battle.skills->getSkillButton(1)->isEnabled());
    battle.harness.stepSeconds(0.75f, 0.05f);
    EXPECT_TRUE(battle.skills->getSkillButton(1)->isEnabled());
}

// A full bar releases at 100 whatever the table's Skill_NeedPower, and never below it.
TEST(SkillLayer, ReleaseNeedsAFullBarOfHundred) {
    SkillBattle battle({5, 6, 3, 4});
    battle.skills->addEnergy(60, {}, ELE_RED);
    battle.pressSkill(4);
    // Refusals carry the button's name, skillR for slot 4, while release lines carry the fairy
    // number.
    EXPECT_TRUE(battle.skillLog.has("refused skillR"));
    // A refused press takes no power, so the player keeps the 60 gathered so far.
    EXPECT_EQ(battle.skills->getPower(ELE_RED), 60);
    EXPECT_NE(battle.skills->getSkillButton(4)->getChildByName("refuseHint"), nullptr);
}

// One press on one slot with a given power and board. boardHoldsType has no effect for a fairy
// without a wanted type, because the board is then left as the battle dealt it.
struct ButtonCase {
    const char* name;
    std::array<int, 4> lineup;
    int slot;
    int power;
    bool boardHoldsType;  // the board has a gem of the skill's wanted type
    bool released;
};

// GoogleTest finds this overload by argument type and prints the name on a failure, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class SkillButtonRules : public ::testing::TestWithParam<ButtonCase> {};

// Checks both sides of a press: a release must leave no refused line, and a refusal must leave
// exactly one and no release.
TEST_P(SkillButtonRules, ReleaseOrRefuse) {
    const ButtonCase& c = GetParam();
    SkillBattle battle(c.lineup);
    // Indexed by fairy number, with entry 0 standing for no fairy. The wanted type need not be the
    // slot's own colour: fairy 11 sits in slot 3 with the yellow fairies but wants gold.
    static const ELE_TYPE kWanted[17] = {
        ELE_NONE, ELE_BLUE, ELE_NONE, ELE_NONE, ELE_NONE, ELE_NONE,  ELE_NONE,   ELE_NONE, ELE_RED,
        ELE_NONE, ELE_NONE, ELE_GOLD, ELE_NONE, ELE_NONE, ELE_GREEN, ELE_YELLOW, ELE_RED};
    const int number = c.lineup[c.slot - 1];
    // Passing the same type twice clears it from the whole board and then puts back one gem at
    // (0,0) or none. The outcome then hangs on boardHoldsType and not on the random deal.
    if (kWanted[number] != ELE_NONE) {
        battle.fixBoard(kWanted[number], kWanted[number],
                        c.boardHoldsType ? std::vector<std::pair<int, int>>{{0, 0}}
                                         : std::vector<std::pair<int, int>>{});
    }
    // Relies on slots 1 to 4 having the same values as blue, green, yellow and red in ELE_TYPE.
    battle.skills->addEnergy(c.power, {}, static_cast<ELE_TYPE>(c.slot));
    battle.pressSkill(c.slot);
    EXPECT_EQ(battle.skills->getReleasedCount(c.slot), c.released ? 1 : 0) << c.name;
    EXPECT_EQ(battle.skillLog.count("refused "), c.released ? 0 : 1) << c.name;
}

// The names count fairies within a colour, and the number is the slot plus four for each step.
// Blue 2 is 1 + 4 = 5, yellow 3 is 3 + 8 = 11 and red 4 is 4 + 12 = 16. The pair at 100 and 99
// marks the exact power limit.
INSTANTIATE_TEST_SUITE_P(
    SkillLayer, SkillButtonRules,
    ::testing::Values(ButtonCase{"blue 2 full", {5, 6, 3, 4}, 1, 100, false, true},
                      ButtonCase{"blue 2 at 99", {5, 6, 3, 4}, 1, 99, false, false},
                      ButtonCase{"blue 1 with a blue gem", {1, 6, 3, 4}, 1, 100, true, true},
                      ButtonCase{"blue 1 without one", {1, 6, 3, 4}, 1, 100, false, false},
                      ButtonCase{"green 4 without green", {5, 14, 3, 4}, 2, 100, false, false},
                      ButtonCase{"yellow 3 with gold", {5, 6, 11, 4}, 3, 100, true, true},
                      ButtonCase{"yellow 3 without gold", {5, 6, 11, 4}, 3, 100, false, false},
                      ButtonCase{"red 2 with red", {5, 6, 3, 8}, 4, 100, true, true},
                      ButtonCase{"red 4 without red", {5, 6, 3, 16}, 4, 100, false, false},
                      ButtonCase{"red 3 full", {5, 6, 3, 12}, 4, 100, false, true}),
    eng::testsupport::CaseName());

// Removes the other reasons for a dead button before the second press: the bar is filled again,
// and 0.75 s outlasts the 0.7 s lock that follows a release. What remains is the running boost,
// which must suppress even the click sound.
TEST(SkillLayer, RedButtonIsIgnoredWhileRedFourRuns) {
    SkillBattle battle({5, 6, 3, 16});
    // Fairy 16 releases only with a red gem on the board, so one is planted at (0,0).
    battle.fixBoard(ELE_RED, ELE_RED, {{0, 0}});
    battle.skills->addEnergy(100, {}, ELE_RED);
    battle.pressSkill(4);
    ASSERT_TRUE(battle.scene->isRedBoost());
    battle.skills->addEnergy(100, {}, ELE_RED);
    battle.harness.stepSeconds(0.75f, 0.05f);
    const int clinks = battle.effectsPlayed("buttonClink.mp3");
    battle.pressSkill(4);
    EXPECT_EQ(battle.effectsPlayed("buttonClink.mp3"), clinks);
    EXPECT_EQ(battle.skills->getReleasedCount(4), 1);
    // The boost ends after its time, and the marks go with it.
    const float seconds = battle.scene->getSkillValues(16, false).Skill_Time;
    battle.harness.stepSeconds(seconds + 0.1f, 0.05f);
    EXPECT_FALSE(battle.scene->isRedBoost());
    EXPECT_FALSE(battle.board()->isRedMarkActive());
}

// All four bars are filled first, which leaves the energy prop nothing to fill. The prop count is
// compared in the layer and in the store, and the diamonds stay at 5, so a refused press costs
// nothing in either place.
TEST(SkillLayer, PropsAreRefusedWhenTheyCannotHelp) {
    SkillBattle battle({5, 6, 3, 4}, 1, false, false, [] {
        UserDataManager::setUserProNumber(0, 2);
        UserDataManager::setUserDiamond(5, false);
    });
    for (ELE_TYPE colour : {ELE_BLUE, ELE_GREEN, ELE_YELLOW, ELE_RED}) {
        battle.skills->addEnergy(100, {}, colour);
    }
    battle.press(battle.skills->getNamedButton("energy"));
    EXPECT_TRUE(battle.skillLog.has("refused energy"));
    EXPECT_EQ(battle.skills->getEnergyProps(), 2);
    EXPECT_EQ(UserDataManager::getUserProNumber(0), 2);
    battle.harness.stepSeconds(0.75f, 0.05f);
    battle.press(battle.skills->getNamedButton("quick"));
    EXPECT_TRUE(battle.skillLog.has("refused quick"));
    EXPECT_EQ(UserDataManager::getUserDiamond(), 5);
}

// Entry 0 of the prop store is the energy count. One press must lower it from 2 to 1 in the layer,
// the store and the button's label alike.
TEST(SkillLayer, AnEnergyPropFillsAColourAndIsOneFewerInTheStore) {
    SkillBattle battle({5, 6, 3, 4}, 1, false, false,
                       [] { UserDataManager::setUserProNumber(0, 2); });
    // Drops the events reported while the battle was set up, so a match found below comes from the
    // press.
    umeng::MobClickCpp::clearEvents();
    battle.press(battle.skills->getNamedButton("energy"));
    EXPECT_EQ(battle.skills->getEnergyProps(), 1);
    EXPECT_EQ(UserDataManager::getUserProNumber(0), 1);
    // The store is written through: a fresh start reads the same count from disk.
    eng::UserDefault::destroyInstance();
    EXPECT_EQ(UserDataManager::getUserProNumber(0), 1);
    // The prefix has no colour number, so this accepts whichever colour the prop chose but insists
    // that just one was filled.
    EXPECT_EQ(battle.skillLog.count("full "), 1);
    bool reported = false;
    for (const auto& event : umeng::MobClickCpp::getEvents()) {
        reported = reported || (event.text == "902" && event.price == 200.0);
    }
    EXPECT_TRUE(reported);
    auto* number = dynamic_cast<eng::ui::Text*>(
        battle.skills->getNamedButton("energy")->getChildByName("number"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "1");
}

struct WaveCase {
    int wave;
    int total;
    const char* shown;
};

void PrintTo(const WaveCase& c, std::ostream* out) {
    *out << "wave " << c.wave << " of " << c.total;
}

class SkillLayerWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SkillLayerWave, ShowsWaveOfTotal) {
    SkillBattle battle({5, 6, 3, 4});
    battle.skills->setWave(GetParam().wave, GetParam().total);
    EXPECT_EQ(battle.skills->getLabelText("wave"), GetParam().shown);
}

// A wave beyond the total is shown as the total, so 12 of 10 reads "10/10". A total of 0 is shown
// as "~" while the wave number stays.
INSTANTIATE_TEST_SUITE_P(SkillLayer, SkillLayerWave,
                         ::testing::Values(WaveCase{12, 10, "10/10"}, WaveCase{3, 0, "3/~"},
                                           WaveCase{2, 5, "2/5"}),
                         eng::testsupport::CaseName());

// The last argument is the base that the percentage divides by, so 0 needs its own answer: the bar
// shows 0 percent. The label still prints both numbers as they are.
TEST(SkillLayer, AHitPointBaseOfZeroShowsZeroPercent) {
    SkillBattle battle({5, 6, 3, 4});
    battle.skills->setHp(0, 10, 0);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(battle.skills->getBloodBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    EXPECT_EQ(battle.skills->getLabelText("bloodPer"), "10/0");
}
