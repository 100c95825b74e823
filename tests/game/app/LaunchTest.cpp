#include "AppFixture.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadingScene.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/host/C_To_Java.h"
#include "game/player/UserXmlEncryption.h"

#include <fstream>

struct FrameCase {
    const char* name;
    float width, height;
    bool wide;
};

class FrameShapes : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameShapes, PickTheDesignSizeAndTheLayoutVariant) {
    const FrameCase& c = GetParam();
    eng::EngineHarness engine;
    eng::Director::getInstance()->setFrameSize(c.width, c.height);
    EXPECT_EQ(AppDelegate::designSizeForFrame({c.width, c.height}).width, c.wide ? 1136 : 960)
        << c.name;
    EXPECT_EQ(ScreenAdaptation::isWideScreen(), c.wide) << c.name;
    EXPECT_EQ(ScreenAdaptation::layoutName("GameStart.csb", true),
              c.wide ? "GameStart_1136.csb" : "GameStart.csb")
        << c.name;
    EXPECT_EQ(ScreenAdaptation::layoutName("GameStart.csb", false), "GameStart.csb") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Launch, FrameShapes,
                         ::testing::Values(FrameCase{"exactly 16:10", 1600, 1000, false},
                                           FrameCase{"16:9", 1920, 1080, true},
                                           FrameCase{"3:2", 960, 640, false},
                                           FrameCase{"just over 16:10", 1601, 1000, true}));

TEST(SeekNode, FindsTheFirstMatchDepthFirst) {
    eng::EngineHarness engine;
    auto* root = eng::Node::create();
    auto* a = eng::Node::create();
    auto* deep = eng::Node::create();
    auto* b = eng::Node::create();
    a->setName("a");
    deep->setName("x");
    deep->setTag(7);
    b->setName("x");
    a->addChild(deep);
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(ScreenAdaptation::seekNodeByName(root, "x"), deep);
    EXPECT_EQ(ScreenAdaptation::seekNodeByTag(root, 7), deep);
    EXPECT_EQ(ScreenAdaptation::seekNodeByName(root, "missing"), nullptr);
    EXPECT_EQ(ScreenAdaptation::seekNodeByName(nullptr, "x"), nullptr);
}

using LoadingTest = AppFixture;

TEST_F(LoadingTest, BaseDataIsComplementedByteForByte) {
    std::string xml =
        "<basedata><copy><item id=\"5\" map_id=\"1\" name=\"five\"/></copy></basedata>";
    std::string path = engine().getWritableDir() + "tiny.mpp";
    {
        std::ofstream out(path, std::ios::binary);
        for (char c : xml) out.put(static_cast<char>(~static_cast<unsigned char>(c)));
    }
    LoadHelper::loadBaseData(path, false);
    EXPECT_EQ(DataPool::getInstance()->m_configCopy.getConfigCopyData(5).name, "five");
}

TEST_F(LoadingTest, LaunchLoadingShowsFullProgressForOneFrameThenTheTitle) {
    eng::Director* director = eng::Director::getInstance();
    LoadingScene* loading = LoadingScene::create(false, 0, false, false);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getImageList().size(), 12u);
    EXPECT_EQ(loading->getSheetList().size(), 7u);
    EXPECT_TRUE(loading->getSoundList().empty());
    EXPECT_EQ(DataPool::getInstance()->m_configCopy.getConfigCopyDataList(1).size(), 200u)
        << "the launch loading reads the base data";
    engine().runScene(loading);

    auto* percent =
        dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(loading, "percent"));
    ASSERT_NE(percent, nullptr);
    int frames = 0;
    while (director->getRunningScene() == loading && loading->getProgress() < 100.0f &&
           frames < 2000) {
        engine().step();
        ++frames;
    }
    ASSERT_EQ(director->getRunningScene(), loading);
    engine().step();
    EXPECT_EQ(percent->getString(), "100.00%");
    EXPECT_EQ(director->getRunningScene(), loading) << "100.00% is shown for a whole frame";
    engine().step();
    engine().step();
    EXPECT_NE(dynamic_cast<MainScene*>(director->getRunningScene()), nullptr);
}

TEST_F(LoadingTest, BattleLoadingListsForTheArena) {
    LoadingScene* arena = LoadingScene::create(true, -1, false, false);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->getSoundList().size(), 19u);
    EXPECT_EQ(arena->getImageList().size(), 27u);
    const std::vector<std::string>& sheets = arena->getSheetList();
    ASSERT_EQ(sheets.size(), 13u + 3u + 4u);
    EXPECT_EQ(sheets[13], "pvpSkill");
    EXPECT_EQ(sheets[15], "PvpTopNode");
    EXPECT_EQ(sheets[16].rfind("fairy_", 0), 0u);
}

TEST_F(LoadingTest, HardwareKeysHandTheExitToTheHost) {
    int exits = 0;
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "exit", "()V",
                                                [&exits](int) {
                                                    ++exits;
                                                    return HostRegistry::Result{};
                                                });
    engine().runScene(MainScene::create(layerMode_MapValue, 0));
    engine().step();
    for (eng::KeyCode key :
         {eng::KeyCode::KEY_BACK, eng::KeyCode::KEY_BACKSPACE, eng::KeyCode::KEY_ENTER}) {
        engine().keyPress(key);
    }
    EXPECT_EQ(exits, 3);
    engine().keyPress(eng::KeyCode::KEY_SPACE);
    EXPECT_EQ(exits, 3);

    HostRegistry::getInstance()->unregisterAll();
    engine().keyPress(eng::KeyCode::KEY_BACK);
    EXPECT_TRUE(engine().hasLogLine("openPhoto:NOT function"));
}

TEST_F(LoadingTest, BackgroundPausesTheMusicWithoutSwitchingItOff) {
    AppDelegate app;
    SoundManger* sound = SoundManger::getInstance();
    ASSERT_TRUE(sound->isBackGroundMusicOn());
    eng::AudioEngine::getInstance()->clearEvents();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_TRUE(sound->isBackGroundMusicOn());
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("bgmON", true));
    app.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());

    std::vector<eng::AudioEngine::EventKind> kinds;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents())
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<eng::AudioEngine::EventKind>{
                         eng::AudioEngine::EventKind::MUSIC_PAUSE,
                         eng::AudioEngine::EventKind::MUSIC_RESUME}));

    // With music switched off, coming back leaves it off.
    sound->pauseBackGroundMusic();
    eng::AudioEngine::getInstance()->clearEvents();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        EXPECT_NE(event.kind, eng::AudioEngine::EventKind::MUSIC_RESUME);
    }
}
