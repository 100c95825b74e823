// The closing screens without rewards, the intro, the pause menu, the help pages and the
// stage star badge.
#include "EndFixture.h"
#include "game/online/RequestServer.h"
#include "tests/support/CaseName.h"

#include <algorithm>  // std::count of the submissions

namespace {

using namespace endtest;

// --- Closing screens without rewards ----------------------------------------------------

struct EndlessCase {
    // The stored best is set before the screen is built, and newBest tells whether a score of 50
    // must replace it.
    const char* name;
    int best;
    bool newBest;
};

void PrintTo(const EndlessCase& c, std::ostream* out) {
    *out << c.name;
}

class EndlessScreen : public ::testing::TestWithParam<EndlessCase> {};

// Each case plays the same single match worth 50 points and varies only the stored best. Building
// the screen is enough to compare, store and submit the score; no frame is stepped before the
// checks.
TEST_P(EndlessScreen, ANewBestOnlyAboveTheStoredOne) {
    const EndlessCase& c = GetParam();
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.scene->onGemExplode(makeReport(REMOVE_MATCH, {ELE_BLUE, ELE_BLUE, ELE_BLUE}), 1,
                               battle.scene->getPlayerBoard(), 1, 1, 1);
    const int score = static_cast<int>(battle.scene->getScore());
    // The case table is written around this score, so another value would make its expectations
    // meaningless.
    ASSERT_EQ(score, 50);
    UserDataManager::setUserInfiniteScore(c.best);
    battle.harness.clearLog();
    eng::RefPtr<OnOver> over(OnOver::create(overView_DarkCave, false));
    ASSERT_TRUE(over);
    for (const char* name : {"newScore", "rankUp", "rankUpBg"}) {
        EXPECT_EQ(ScreenAdaptation::seekNodeByName(over.get(), name)->isVisible(), c.newBest)
            << c.name << " " << name;
    }
    auto text = [&](const char* name) {
        return dynamic_cast<eng::ui::TextBMFont*>(
                   ScreenAdaptation::seekNodeByName(over.get(), name))
            ->getString();
    };
    // The label keeps the old best even when it has just been beaten: with 20 stored, the screen
    // shows 20 while the store already holds 50.
    EXPECT_EQ(text("maxScore"), std::to_string(c.best));
    EXPECT_EQ(text("score"), "50");
    EXPECT_EQ(UserDataManager::getUserInfiniteScore(), c.newBest ? 50 : c.best);
    const std::vector<std::string>& sent = RequestServer::getInstance()->getRequestNames();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "commitInfiniteScore"), c.newBest ? 1 : 0)
        << c.name << ": only a new best is submitted";
    if (c.newBest) {
        // The gain over the old best, 50 - 20 = 30 in the one case that gets here.
        EXPECT_EQ(text("rankUp"), std::to_string(50 - c.best));
    }
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(over.get(), "goldMiner")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(OnOver, EndlessScreen,
                         ::testing::Values(EndlessCase{"a new best", 20, true},
                                           EndlessCase{"equal to the best", 50, false},
                                           EndlessCase{"below the best", 80, false}),
                         eng::testsupport::CaseName());

TEST(OnOver, GoldMinerReportsItsTakeAndCountsTheRun) {
    EndFixture battle;
    // The result is handed over through a static call, so it has to be set before the screen is
    // created.
    OnOver::setGoldMinerResult(300, 0);
    eng::RefPtr<OnOver> over(OnOver::create(overView_GoldMiner, false));
    ASSERT_TRUE(over);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(over.get(), "goldMiner")->isVisible());
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("finishGoldeMine", false));
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("KingOfGoldMine", 0), 1);
    // The fixture clears the reported events when it is built, so the list holds only what this
    // screen reported.
    EXPECT_EQ(battle.bonusCodes(), std::vector<std::string>{"502"});
    // The result is static and would otherwise carry over into later tests.
    OnOver::setGoldMinerResult(0, 0);
}

// Builds the screen once for a victory and once for a defeat from the same stored ranks. A victory
// shows the challenged rank 7, a defeat the player's own rank 12, and the best rank 3 appears in
// both.
TEST(OnOver, ArenaDefeatSwapsThePicturesAndMovesTheTitle) {
    EndFixture battle;
    UserXmlEncryption::setUserDataIntegerForKey("challengeRank", 7);
    UserDataManager::setUserBestArenaRank(3);
    UserDataManager::setUserArenaRank(12);
    for (const bool won : {true, false}) {
        eng::RefPtr<OnOver> over(OnOver::create(overView_Arena, won));
        ASSERT_TRUE(over);
        eng::Node* panel = ScreenAdaptation::seekNodeByName(over.get(), "arena");
        // The title bears the same name as the panel around it, so it is looked up as a child of
        // the panel rather than by another search from the root.
        eng::Node* title = panel->getChildByName("arena");
        const eng::Vec2 src = title->getChildByName("src")->getPosition();
        EXPECT_FLOAT_EQ(src.x, won ? 180.0f : 55.0f);
        EXPECT_FLOAT_EQ(src.y, won ? 45.0f : -5.0f);
        auto text = [&](const char* name) {
            return dynamic_cast<eng::ui::TextBMFont*>(
                       ScreenAdaptation::seekNodeByName(over.get(), name))
                ->getString();
        };
        EXPECT_EQ(text("bestRank"), "3");
        EXPECT_EQ(text("nowRank"), won ? "7" : "12");
    }
}

// --- Intro, pause and help --------------------------------------------------------------

TEST(ReadyGo, ShowsReadyThenGoAndLeavesAfterOnePointTwo) {
    EndFixture battle;
    // Held here: the intro removes itself at the end.
    eng::RefPtr<ReadyGo> intro(ReadyGo::create());
    ASSERT_TRUE(intro);
    battle.scene->addChild(intro.get(), 30);
    // The sound has to start as soon as the intro is added, before any frame is stepped.
    EXPECT_TRUE(battle.played("ready.mp3"));
    auto* go = intro->getChildByName("go");
    auto* ready = intro->getChildByName("ready");
    ASSERT_NE(go, nullptr);
    ASSERT_NE(ready, nullptr);
    // Brackets the change of pictures: at 0.65 s the first has faded out and the second is still
    // hidden, at 0.75 s the second shows, and by 1.25 s the intro has left its parent.
    battle.harness.stepSeconds(0.65f, 0.05f);
    EXPECT_FALSE(go->isVisible());
    EXPECT_EQ(ready->getOpacity(), 0);
    battle.harness.stepSeconds(0.1f, 0.05f);
    EXPECT_TRUE(go->isVisible());
    battle.harness.stepSeconds(0.5f, 0.05f);
    EXPECT_EQ(intro->getParent(), nullptr);
}

TEST(GameScene, APauseDuringTheIntroHoldsTheMonstersBack) {
    EndFixture battle;
    // The fixture's scene is one frame old: its intro is still playing.
    battle.scene->setGameScenePause();
    // Longer than the whole intro, so without the pause the monster layer would exist by now.
    // After resuming, a single step must be enough to create it.
    battle.seconds(3.0f);
    EXPECT_EQ(battle.scene->getMonsterLayer(), nullptr);
    battle.scene->setGameSceneResume();
    battle.harness.step();
    EXPECT_NE(battle.scene->getMonsterLayer(), nullptr);
}

// One button press and its expected outcome: the sound played, whether the battle runs on, and
// whether the main scene takes over.
struct PauseCase {
    const char* button;
    bool musicOn;
    const char* sound;
    bool resumed;
    bool toMenu;
};

// The same button occurs with music on and off, so the button alone would not tell the cases
// apart.
void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << (c.musicOn ? "music on, " : "music off, ") << c.button;
}

class PauseButtons : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseButtons, DoWhatTheyAreNamedFor) {
    const PauseCase& c = GetParam();
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    UserXmlEncryption::setUserDataBoolForKey("bgmON", c.musicOn);
    battle.scene->setGameScenePause();
    GamePause* pause = GamePause::create(battle.scene);
    ASSERT_NE(pause, nullptr);
    battle.scene->addChild(pause, 21);
    battle.harness.step();
    // Cleared after the pause menu is up, so that only sounds caused by the click are counted.
    eng::AudioEngine::getInstance()->clearEvents();
    battle.scene->setBattleObserver(nullptr);
    // The exit button puts another scene in place of the battle. This reference keeps the battle
    // alive for the checks that read it after the click.
    eng::RefPtr<GameScene> keep(battle.scene);
    battle.click(pause, c.button);
    battle.harness.step();
    EXPECT_TRUE(battle.played(c.sound)) << c.button;
    bool musicResumed = false;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        musicResumed |= event.kind == eng::AudioEngine::EventKind::MUSIC_RESUME;
    }
    // The help button leaves the battle paused, so the music setting says nothing about it. The
    // others must resume the music exactly when it is switched on.
    if (std::string(c.button) != "help") {
        EXPECT_EQ(musicResumed, c.musicOn) << c.button;
    }
    EXPECT_EQ(!battle.scene->isGameScenePaused(), c.resumed) << c.button;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    EXPECT_EQ(dynamic_cast<MainScene*>(running) != nullptr, c.toMenu) << c.button;
    // This button opens the shop layer on top of the battle, which stays paused beneath it.
    if (std::string(c.button) == "help") {
        bool shop = false;
        for (eng::Node* child : battle.scene->getChildren())
            shop |= dynamic_cast<ShopLayer*>(child) != nullptr;
        EXPECT_TRUE(shop);
    }
    // After an exit the fixture's pointer would outlive the scene once the local reference is
    // released, so it is cleared here.
    if (running != battle.scene) battle.scene = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    GamePause, PauseButtons,
    ::testing::Values(PauseCase{"continue", true, "buttonClink.mp3", true, false},
                      PauseCase{"continue", false, "buttonClink.mp3", true, false},
                      PauseCase{"close", true, "switch_turnoff.mp3", true, false},
                      PauseCase{"help", true, "buttonClink.mp3", false, false},
                      PauseCase{"exit", false, "buttonClink.mp3", false, true}),
    eng::testsupport::CaseName());

TEST(GamePause, AsItsOwnSceneItReturnsToTheSameBattle) {
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    // The pause scene takes the battle's place as the running scene, so the battle needs an owner
    // until it returns.
    eng::RefPtr<GameScene> keep(battle.scene);
    battle.scene->setGameScenePause();
    const int clock = battle.scene->getGameTime();
    eng::Scene* pauseScene = GamePause::createScene(eng::Sprite::create(), battle.scene);
    ASSERT_NE(pauseScene, nullptr);
    battle.harness.runScene(pauseScene);
    battle.harness.step();
    battle.seconds(2.0f);
    battle.click(pauseScene, "continue");
    battle.harness.step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), battle.scene);
    EXPECT_FALSE(battle.scene->isGameScenePaused());
    battle.seconds(2.5f);
    // A lower bound only: 2.5 s after the return, the clock must have gained at least 2, which
    // shows that it runs again.
    EXPECT_GE(battle.scene->getGameTime(), clock + 2);
}

// Walks forward through the pages, presses on past the last one, then walks back past the first.
// Pages 1 to 4 show two pictures and a text, while page 5 hides the first picture and adds a node
// named "prop".
TEST(GameHelp, FivePagesAndTheClosingPictureAddedOnce) {
    EndFixture battle;
    ASSERT_NE(battle.monsterOnScreen(), nullptr);
    battle.scene->setGameScenePause();
    GameHelp* help = GameHelp::create(battle.scene);
    ASSERT_NE(help, nullptr);
    battle.scene->addChild(help, 21);
    battle.seconds(1.0f);
    auto shows = [&](const char* name, const char* frame) {
        return showsFrame(ScreenAdaptation::seekNodeByName(help, name), frame);
    };
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(help->getPage(), page);
        char one[32], two[32], text[32];
        // Each page takes the next two pictures: page 3 shows frames 05 and 06 with text 03.
        std::snprintf(one, sizeof one, "Help_Frame%02d.png", 2 * page - 1);
        std::snprintf(two, sizeof two, "Help_Frame%02d.png", 2 * page);
        std::snprintf(text, sizeof text, "Help_Text%02d.png", page);
        EXPECT_TRUE(shows("help_1", one)) << page;
        EXPECT_TRUE(shows("help_2", two)) << page;
        EXPECT_TRUE(shows("helpSrc", text)) << page;
        battle.click(help, "next");
    }
    EXPECT_EQ(help->getPage(), 5);
    EXPECT_FALSE(ScreenAdaptation::seekNodeByName(help, "help_1")->isVisible());
    // Pressing on at the last page must neither move the page nor add the closing picture a second
    // time.
    battle.click(help, "next");
    EXPECT_EQ(help->getPage(), 5);
    int props = 0;
    for (eng::Node* child : help->getChildren()) props += child->getName() == "prop";
    EXPECT_EQ(props, 1);
    battle.click(help, "previous");
    EXPECT_EQ(help->getPage(), 4);
    EXPECT_EQ(help->getChildByName("prop"), nullptr);
    EXPECT_TRUE(ScreenAdaptation::seekNodeByName(help, "help_1")->isVisible());
    // Three clicks lead from page 4 to page 1; the other two check that the page stops there.
    for (int i = 0; i < 5; ++i) battle.click(help, "previous");
    EXPECT_EQ(help->getPage(), 1);
    battle.click(help, "close");
    EXPECT_TRUE(battle.played("switch_turnoff.mp3"));
    EXPECT_FALSE(battle.scene->isGameScenePaused());
}

TEST(CopyStar, LightsTheFirstStarsAndLaysThemOutInARow) {
    eng::testsupport::GameHarness harness;
    eng::FileUtils::getInstance()->addSearchPath(GEMWALL_TEST_ASSETS);
    eng::FileUtils::getInstance()->addSearchPath(std::string(GEMWALL_TEST_ASSETS) + "/ui");
    for (unsigned stars = 0; stars <= 3; ++stars) {
        eng::RefPtr<CopyStar> badge(CopyStar::create(stars));
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->getStarNum(), stars);
        for (unsigned i = 0; i < 3; ++i) {
            auto* star =
                dynamic_cast<eng::Sprite*>(badge->getChildByName("star" + std::to_string(i + 1)));
            ASSERT_NE(star, nullptr);
            // With two stars earned, "star1" and "star2" show the lit picture and "star3" the
            // unlit one. The node names count from 1, the loop from 0.
            EXPECT_TRUE(showsFrame(star, i < stars ? "star01.png" : "star02.png"));
            // Stars stand edge to edge from x = 15: a width of 40 would place them at 15, 55 and
            // 95.
            EXPECT_FLOAT_EQ(star->getPositionX(), i * star->getContentSize().width + 15.0f);
            EXPECT_FLOAT_EQ(star->getPositionY(), -50.0f);
        }
    }
}

}  // namespace
