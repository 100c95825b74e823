/*
 * Drives the stage map through touches on its buttons and checks what it then shows, stores and
 * opens. Tests that need progress write it to the store before openMap, because the button states,
 * the unlocked count and the starting page are expected to follow from the stars found on opening.
 * Tables of cases cover stage states, mode buttons and touches. Single tests cover paging, mineral
 * mode, reward fairies, the way back to the menu and the texture cache.
 */
#include "engine/assets/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/modes/ChallengeBoos.h"
#include "game/modes/MapItem.h"
#include "game/modes/SelectFairy.h"
#include "game/modes/SelectMap.h"
#include "game/modes/SelectMode.h"
#include "game/player/UserXmlEncryption.h"
#include "tests/game/modes/ModesFixture.h"
#include "tests/support/CaseName.h"

class SelectMapTest : public ModesFixture {
protected:
    // Adds the map to a running empty scene and steps one frame, so callers get a map the scene
    // has already taken in. Tests that read the current page or touch stages run more frames
    // themselves when they need them.
    SelectMap* openMap() {
        eng::Scene* scene = runEmptyScene();
        SelectMap* map = SelectMap::create(1, 0);
        scene->addChild(map);
        engine().step();
        return map;
    }

    // ASSERT_NE leaves only this helper when the control is missing; the calling test carries on
    // with its own checks. The tap is followed by one frame, so callers can read the result at
    // once.
    void tapControl(SelectMap* map, const char* name) {
        auto* control = dynamic_cast<eng::ui::Button*>(map->getChildByName(name));
        ASSERT_NE(control, nullptr) << name;
        engine().tap(centreOf(control));
        engine().step();
    }

    // The picture a button shows: its state at a glance.
    static std::string stateOf(const MapItem* item) {
        // Grey is tested first, so a grey button counts as locked whatever else it shows. The
        // arrow then separates the one stage to play next from those already won.
        if (item->isGrey()) return "locked";
        if (item->hasChallengingarrow()) return "frontier";
        return "open";
    }
};

struct StateCase {
    const char* name;
    int won;  // stages 1..won have a star
    std::vector<std::pair<int, std::string>> states;
    // One more than the stars won, up to the last stage: 3 won gives 4, but 25 won stays at 25.
    int unlocked;
    // Counted from 0, so stage 23 is on page 1.
    long page;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface rather than TestWithParam, because the fixture already brings in the
// GoogleTest base class and TestWithParam would add it a second time.
class SelectMapStates : public SelectMapTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SelectMapStates, ButtonsAndPageFollowTheStars) {
    const StateCase& c = GetParam();
    winStages(c.won);
    SelectMap* map = openMap();
    // A second of frames passes before anything is read, so the page index below is the one the
    // map settles on.
    engine().stepSeconds(1.0f);
    // Stops here on a wrong number of buttons, before single stages are looked up.
    ASSERT_EQ(map->getItems().size(), static_cast<size_t>(kStages));
    for (const auto& [id, state] : c.states) {
        MapItem* item = map->getItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(stateOf(item), state) << c.name << ", stage " << id;
    }
    EXPECT_EQ(map->getUnlockedCount(), c.unlocked) << c.name;
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), c.page) << c.name;
}

// The cases sit at the edges. With 19 won the frontier is stage 20, still on page 0; with 22 won
// it is stage 23 on page 1. With 25 won no stage listed has the arrow, and the count does not run
// on to 26.
INSTANTIATE_TEST_SUITE_P(
    Modes, SelectMapStates,
    ::testing::Values(
        StateCase{"fresh", 0, {{1, "frontier"}, {2, "locked"}, {20, "locked"}}, 1, 0},
        StateCase{"three won", 3, {{1, "open"}, {3, "open"}, {4, "frontier"}, {5, "locked"}}, 4, 0},
        StateCase{
            "boss is the frontier", 19, {{19, "open"}, {20, "frontier"}, {21, "locked"}}, 20, 0},
        StateCase{"page two", 22, {{20, "open"}, {23, "frontier"}}, 23, 1},
        StateCase{"all won", 25, {{24, "open"}, {25, "open"}}, 25, 1}),
    eng::testsupport::CaseName());

// Stage 20 is the last one on page 0 and stage 21 the first on page 1, so the pair pins down the
// page border.
TEST_F(SelectMapTest, StagesSitOnTheirPagesAndBossesWearTheirPicture) {
    winStages(20);
    SelectMap* map = openMap();
    EXPECT_EQ(SelectMap::pageOfStage(20), 0);
    EXPECT_EQ(SelectMap::pageOfStage(21), 1);
    EXPECT_EQ(map->getPageView()->getPages().size(), 10u);
    MapItem* boss = map->getItem(20);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->isBossStage());
    EXPECT_EQ(boss->getLocalZOrder(), 10);
    EXPECT_NE(boss->getChildByName("stars"), nullptr);
    // Page tags start at 101: page 0 has 101 and page 1 has 102.
    EXPECT_EQ(boss->getParent()->getTag(), 101);
    EXPECT_EQ(map->getItem(21)->getParent()->getTag(), 102);
    EXPECT_EQ(map->getItem(21)->getName(), "stage21");
}

struct ModeButtonCase {
    const char* name;
    int won;
    const char* control;
    // Message number first. The second number differs by button under the same message 10023: 1
    // for the mineral refusal, 2 for the boss refusal.
    std::vector<std::pair<int, int>> toasts;
    bool mineralShown;
};

void PrintTo(const ModeButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectMapModeButtons : public SelectMapTest,
                             public ::testing::WithParamInterface<ModeButtonCase> {};

TEST_P(SelectMapModeButtons, NeedEnoughUnlockedStages) {
    const ModeButtonCase& c = GetParam();
    winStages(c.won);
    SelectMap* map = openMap();
    tapControl(map, c.control);
    EXPECT_EQ(toasts(), c.toasts) << c.name;
    EXPECT_EQ(map->isMineralShown(), c.mineralShown) << c.name;
    // The chosen mode is also stored, under this key. A refused tap must leave it false, or the
    // next map would open in a mode the player has not reached.
    EXPECT_EQ(UserXmlEncryption::getUserDataBoolForKey("difficultCopy", false), c.mineralShown);
}

// The mineral limit lies between the first two cases: 19 wins unlock 20 stages and are refused, 20
// wins unlock 21 and are let in. The boss button still refuses at 25.
INSTANTIATE_TEST_SUITE_P(
    Modes, SelectMapModeButtons,
    ::testing::Values(
        ModeButtonCase{"mineral with 20 unlocked", 19, "mineralItem", {{10023, 1}}, false},
        ModeButtonCase{"mineral with 21 unlocked", 20, "mineralItem", {}, true},
        ModeButtonCase{"boss with 25 unlocked", 25, "bossItem", {{10023, 2}}, false}),
    eng::testsupport::CaseName());

TEST_F(SelectMapTest, TheModeChecksUseTheNormalCountOfOpeningAndTheShownCountIsRebuilt) {
    winStages(22);
    SelectMap* map = openMap();
    EXPECT_EQ(map->getUnlockedCount(), 23);
    tapControl(map, "normalItem");
    // Tapping the mode already on display must rebuild the count. A count that was added to
    // instead would grow past 23 here.
    tapControl(map, "normalItem");
    EXPECT_EQ(map->getUnlockedCount(), 23);
    tapControl(map, "bossItem");
    EXPECT_EQ(toasts(), (std::vector<std::pair<int, int>>{{10023, 2}}));
    tapControl(map, "mineralItem");
    EXPECT_TRUE(map->isMineralShown());
    // No mineral stars are stored, so the shown count restarts at 1 with only the first stage
    // open, while the normal count keeps its 23.
    EXPECT_EQ(map->getUnlockedCount(), 1);
    EXPECT_EQ(map->getNormalUnlockedCount(), 23);
    EXPECT_TRUE(map->getItem(1)->isMineral());
    EXPECT_EQ(stateOf(map->getItem(2)), "locked");
}

TEST_F(SelectMapTest, OpensInMineralModeWhenStoredAndOnItsFrontierPage) {
    winStages(22);
    // Mineral stars stop one stage short of the normal ones. The expected count of 22 can
    // therefore only come from the mineral stars, as the normal ones would give 23.
    for (int id = 1; id <= 21; ++id) UserDataManager::setUserMinerCopyStar(id, 2);
    UserXmlEncryption::setUserDataBoolForKey("difficultCopy", true);
    SelectMap* map = openMap();
    engine().stepSeconds(1.0f);
    EXPECT_TRUE(map->isMineralShown());
    EXPECT_EQ(map->getUnlockedCount(), 22);
    EXPECT_EQ(stateOf(map->getItem(22)), "frontier");
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 1);
    // Mineral buttons carry no reward fairies.
    for (MapItem* item : map->getItems()) EXPECT_EQ(item->getChildByName("rewardFairy"), nullptr);
}

TEST_F(SelectMapTest, RewardFairiesHopOnStagesWhoseFairyIsNotOwned) {
    // Ownership is set before the map opens, and it alone keeps the fairy off stage 15. Stage 4
    // has none because it gives no fairy.
    UserDataManager::setUserHadFairy(100007, true);
    SelectMap* map = openMap();
    // copyReward.json: stage 8 gives 100002, stage 15 gives 100007, stage 24 gives 100004.
    EXPECT_NE(map->getItem(8)->getChildByName("rewardFairy"), nullptr);
    EXPECT_EQ(map->getItem(15)->getChildByName("rewardFairy"), nullptr);
    EXPECT_NE(map->getItem(24)->getChildByName("rewardFairy"), nullptr);
    EXPECT_EQ(map->getItem(4)->getChildByName("rewardFairy"), nullptr);
    eng::Node* fairy = map->getItem(8)->getChildByName("rewardFairy");
    EXPECT_GT(fairy->getNumberOfRunningActions(), 0u);
}

struct TouchCase {
    const char* name;
    int won;
    int stage;
    // Sideways distance in points between pressing and lifting the finger.
    float dragX;  // 0: a tap
    bool lineUp;
    std::vector<std::pair<int, int>> toasts;
};

void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << c.name;
}

class MapItemTouches : public SelectMapTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(MapItemTouches, OpenTheLineUpOnlyForAPlayableStage) {
    const TouchCase& c = GetParam();
    winStages(c.won);
    SelectMap* map = openMap();
    engine().stepSeconds(1.0f);
    MapItem* item = map->getItem(c.stage);
    ASSERT_NE(item, nullptr);
    eng::Vec2 at = centreOf(item);
    if (c.dragX == 0.0f) {
        engine().tap(at);
    } else {
        // A frame runs after the press and after the move, so the button handles each as a
        // separate event before the finger lifts at the moved position.
        engine().touchDown(at);
        engine().step();
        engine().touchMove(at + eng::Vec2(c.dragX, 0));
        engine().step();
        engine().touchUp(at + eng::Vec2(c.dragX, 0));
    }
    engine().step();
    auto* lineUp = dynamic_cast<SelectFairy*>(runningScene()->getChildByName("selFairy"));
    EXPECT_EQ(lineUp != nullptr, c.lineUp) << c.name;
    if (lineUp != nullptr) {
        EXPECT_EQ(lineUp->getCopyId(), c.stage);
    }
    EXPECT_EQ(toasts(), c.toasts) << c.name;
    // Holds for taps, refusals and drags alike: the button must not be left at a pressed size.
    EXPECT_FLOAT_EQ(item->getScale(), item->getRestScale());
}

// A normal stage that is already won refuses with a toast, while a won boss stage can be played
// again. A locked stage stays silent. A drag of 10 points still counts as a tap and 11 does not.
INSTANTIATE_TEST_SUITE_P(Modes, MapItemTouches,
                         ::testing::Values(TouchCase{"frontier tap", 0, 1, 0.0f, true, {}},
                                           TouchCase{"locked tap", 0, 2, 0.0f, false, {}},
                                           TouchCase{
                                               "won normal stage", 3, 2, 0.0f, false, {{10031, 0}}},
                                           TouchCase{"won boss stage", 20, 20, 0.0f, true, {}},
                                           TouchCase{"drag of 11 points", 0, 1, 11.0f, false, {}},
                                           TouchCase{"drag of 10 points", 0, 1, 10.0f, true, {}}),
                         eng::testsupport::CaseName());

TEST_F(SelectMapTest, ABossStageOpensItsLineUpAsABossStage) {
    winStages(20);
    SelectMap* map = openMap();
    // With 20 stages won the frontier is stage 21 on page 1, so the map is turned back to the page
    // that holds stage 20.
    map->getPageView()->setCurrentPageIndex(0);
    engine().tap(centreOf(map->getItem(20)));
    engine().step();
    auto* lineUp = dynamic_cast<SelectFairy*>(runningScene()->getChildByName("selFairy"));
    ASSERT_NE(lineUp, nullptr);
    // isBossStage and isBoss are separate answers: stage 20 opened from the normal map is a boss
    // stage, but the line-up is not in boss mode.
    EXPECT_TRUE(lineUp->isBossStage());
    EXPECT_FALSE(lineUp->isBoss());
    EXPECT_FALSE(lineUp->isMineral());
}

TEST_F(SelectMapTest, ReturnGoesBackToTheModeMenu) {
    MainScene* menu = MainScene::create(layerMode_SelectMap, 0);
    engine().runScene(menu);
    engine().step();
    std::vector<SelectMap*> maps = sceneChildren<SelectMap>();
    ASSERT_EQ(maps.size(), 1u);
    tapControl(maps[0], "return");
    engine().step();
    EXPECT_TRUE(sceneChildren<SelectMap>().empty());
    // The menu layer is looked up in the same scene object, so going back swaps layers and does
    // not replace the scene.
    EXPECT_NE(menu->getChildByName(MainScene::kSelectModeName), nullptr);
}

TEST_F(SelectMapTest, EnteringDropsTexturesNothingUses) {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    // Loaded without a sprite that uses it, so the cache alone holds this texture when the map
    // opens.
    ASSERT_NE(textures->addImage("battle_bg1.jpg"), nullptr);
    SelectMap* map = openMap();
    EXPECT_EQ(textures->getTextureForKey("battle_bg1.jpg"), nullptr);
    EXPECT_NE(textures->getTextureForKey("copy_scene_bg1.jpg"), nullptr) << "the map's own stay";
    EXPECT_NE(map, nullptr);
}
