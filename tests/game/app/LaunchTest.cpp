/*
 * Covers the way from launch to title or battle: choosing the layout for the screen shape, setting
 * up the application, loading sheets, sounds and data, and handing over to the next scene. A
 * loading scene fixes its lists when it is created, so whatever they depend on, such as the
 * line-up or the boss, is stored beforehand. Several tests then swap the resources for an empty
 * folder or a few tiny files, which makes the loading finish quickly without real pictures. Data
 * and sounds are loaded on threads, so tests wait for them or check that the scene change did. The
 * last tests cover hardware keys and music in the background.
 */
#include "AppFixture.h"

#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadingScene.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/battle/GameScene.h"
#include "game/content/ScrambledFileResolver.h"
#include "game/host/C_To_Java.h"
#include "game/host/MobClickCpp.h"
#include "game/player/UserXmlEncryption.h"

#include <fstream>
#include "tests/support/CaseName.h"

struct FrameCase {
    const char* name;
    float width, height;
    // Whether the wide design and the wide layout variant are expected.
    bool wide;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

// Derives from the plain parameter class and makes its own engine harness in the test, because
// only the frame size matters here.
class FrameShapes : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameShapes, PickTheDesignSizeAndTheLayoutVariant) {
    const FrameCase& c = GetParam();
    eng::testsupport::GameHarness engine;
    // Sets what isWideScreen and layoutName go by. The design size is worked out from the size
    // passed to it directly.
    eng::Director::getInstance()->setFrameSize(c.width, c.height);
    EXPECT_EQ(AppDelegate::designSizeForFrame({c.width, c.height}).width, c.wide ? 1136 : 960)
        << c.name;
    EXPECT_EQ(ScreenAdaptation::isWideScreen(), c.wide) << c.name;
    // With true the wide variant is used if the screen is wide, and with false the plain name
    // comes back on any screen.
    EXPECT_EQ(ScreenAdaptation::layoutName("GameStart.csb", true),
              c.wide ? "GameStart_1136.csb" : "GameStart.csb")
        << c.name;
    EXPECT_EQ(ScreenAdaptation::layoutName("GameStart.csb", false), "GameStart.csb") << c.name;
}

// The border is a ratio of 1.6, which itself still counts as narrow: 1600 by 1000 gives 1.6 and
// the 960 design, while 1601 by 1000 gives 1.601 and the 1136 design.
INSTANTIATE_TEST_SUITE_P(Launch, FrameShapes,
                         ::testing::Values(FrameCase{"exactly 16:10", 1600, 1000, false},
                                           FrameCase{"16:9", 1920, 1080, true},
                                           FrameCase{"3:2", 960, 640, false},
                                           FrameCase{"just over 16:10", 1601, 1000, true}),
                         eng::testsupport::CaseName());

TEST(SeekNode, FindsTheFirstMatchDepthFirst) {
    eng::testsupport::GameHarness engine;
    auto* root = eng::Node::create();
    auto* a = eng::Node::create();
    auto* deep = eng::Node::create();
    auto* b = eng::Node::create();
    a->setName("a");
    // Two nodes share the name "x": this one a level down under the first child, the other
    // directly under the root. A search level by level would return the shallower one, so finding
    // this one proves that it goes depth first.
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

namespace {

// Runs loading until it has replaced itself (at most 2000 frames). Each frame first waits for
// the sound preload in flight, so every frame sees the loads before it finished.
void runUntilReplaced(eng::EngineHarness& engine, LoadingScene* loading) {
    engine.runScene(loading);
    engine.step();
    // The bound ends a loading that never hands over; the caller notices by checking the running
    // scene afterwards.
    for (int frame = 0; frame < 2000 && eng::Director::getInstance()->getRunningScene() == loading;
         ++frame) {
        loading->waitForSoundLoad();
        engine.step();
    }
}

// Resolves every name in an empty folder of its own only, so that no picture needs a
// background decode and no sound exists: every load completes by the next frame.
std::string useEmptyResources(eng::EngineHarness& engine) {
    std::string dir = engine.getWritableDir() + "res/";
    eng::FileUtils::getInstance()->createDirectory(dir);
    eng::FileUtils::getInstance()->setResourceRoot(dir);
    eng::FileUtils::getInstance()->setSearchPaths({});
    return dir;
}

// A one-frame sheet: name.plist with the frame frameName, and name.png when withPicture.
void writeSheet(const std::string& dir, const std::string& name, const std::string& frameName,
                bool withPicture) {
    // The unnamed stream is destroyed at the end of this statement, so the file is closed and
    // complete before anything reads it.
    std::ofstream(dir + name + ".plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict><key>"
        << frameName
        << "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
           "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceColorRect</key><string>{{0,0},{4,4}}</string>"
           "<key>sourceSize</key><string>{4,4}</string></dict></dict></dict></plist>\n";
    if (!withPicture) return;
    eng::Image picture;
    // 4 by 4 pixels of 4 bytes each make 64 bytes, and the picture is just as large as the frame
    // in the list.
    ASSERT_TRUE(picture.initWithRawData(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)));
    ASSERT_TRUE(picture.saveToFile(dir + name + ".png"));
}

}  // namespace

TEST_F(LoadingTest, LaunchSetsUpTheViewSeedsAndRunsTheLaunchLoading) {
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(1920, 1080);
    eng::FileUtils::getInstance()->setSearchPaths({});
    umeng::MobClickCpp::clearEvents();
    // Seeds the generator with the test's clock and notes the first number drawn. The same number
    // after the launch means that the launch seeded again with the same value and that nothing has
    // drawn since.
    srand48(kNow);
    long firstDraw = lrand48();

    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // 1920 by 1080 is a ratio of about 1.78, above the 1.6 border, hence the wide design.
    EXPECT_EQ(director->getWinSize().width, 1136);
    EXPECT_EQ(director->getWinSize().height, 640);
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_EQ(lrand48(), firstDraw) << "seeded with the clock's whole seconds";
    ASSERT_FALSE(umeng::MobClickCpp::getEvents().empty());
    EXPECT_EQ(umeng::MobClickCpp::getEvents().front().text, "UC");
    std::vector<std::string> paths = eng::FileUtils::getInstance()->getSearchPaths();
    // The paths were emptied before the launch, so all 44 come from it. The first and last are
    // checked as well, since the order decides which folder is searched first.
    ASSERT_EQ(paths.size(), 44u);
    EXPECT_EQ(paths.front(), "sound");
    EXPECT_EQ(paths.back(), "ui/GiftExchange");
    EXPECT_NE(dynamic_cast<ScrambledFileResolver*>(eng::FileUtils::getInstance()->getResolver()),
              nullptr);
    auto* loading = dynamic_cast<LoadingScene*>(director->getRunningScene());
    ASSERT_NE(loading, nullptr);
    // Tells the two loadings apart: only a battle's has sounds to load.
    EXPECT_TRUE(loading->getSoundList().empty()) << "the launch loading, not a battle's";
}

TEST_F(LoadingTest, TheLaunchOpensTheSoundDeviceOnALoaderThread) {
    // Removes the present instance, so that the one found at the end must have been made by the
    // launch.
    eng::AudioEngine::destroyInstance();
    eng::FileUtils::getInstance()->setSearchPaths({});
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }  // the application joins its loader threads
    EXPECT_TRUE(eng::AudioEngine::hasInstance())
        << "the audio engine is made before the menu asks for its music";
}

TEST_F(LoadingTest, BaseDataIsComplementedByteForByte) {
    std::string xml =
        "<basedata><copy><item id=\"5\" map_id=\"1\" name=\"five\"/></copy></basedata>";
    std::string path = engine().getWritableDir() + "tiny.mpp";
    {
        std::ofstream out(path, std::ios::binary);
        // Writes each byte with all its bits flipped, so '<', 0x3C, is stored as 0xC3. Flipping
        // them once more while loading gives back the text. The stream closes with its block,
        // before the file is read.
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
    // Creating the scene starts the reading of the base data in the background; the data pool may
    // be looked at only after this wait.
    loading->waitForDataLoad();
    EXPECT_EQ(DataPool::getInstance()->m_configCopy.getConfigCopyDataList(1).size(), 200u)
        << "the launch loading reads the base data";
    engine().runScene(loading);

    auto* percent =
        dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(loading, "percent"));
    ASSERT_NE(percent, nullptr);
    // The sheets that exist decode on loader threads: frames go on until each is delivered
    // (the bound only stops a loading that never ends).
    int frames = 0;
    // Leaves the loop as soon as the progress is full, while the loading scene is still running,
    // so that the frames after it can be followed one by one.
    while (director->getRunningScene() == loading && loading->getProgress() < 100.0f &&
           frames < 200000) {
        engine().step();
        ++frames;
    }
    ASSERT_EQ(director->getRunningScene(), loading);
    // This frame brings the label to 100.00% with the loading scene still in place. The two frames
    // after it carry out the change to the title.
    engine().step();
    EXPECT_EQ(percent->getString(), "100.00%");
    EXPECT_EQ(director->getRunningScene(), loading) << "100.00% is shown for a whole frame";
    engine().step();
    engine().step();
    EXPECT_NE(dynamic_cast<MainScene*>(director->getRunningScene()), nullptr);
}

TEST_F(LoadingTest, TheLaunchDataIsReadBehindTheLoadingFramesAndInForTheTitle) {
    // Only the data folder is searched, so no picture is found to decode: the loading
    // reaches 100% within a few frames, and the data must still be in when the title comes.
    eng::FileUtils::getInstance()->setSearchPaths({"gameData"});
    LoadingScene* loading = LoadingScene::create(false, 0, false, false);
    ASSERT_NE(loading, nullptr);
    runUntilReplaced(engine(), loading);
    ASSERT_NE(dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    // The data is not waited for explicitly here: once the title is running, it must already be
    // complete.
    EXPECT_EQ(DataPool::getInstance()->m_configCopy.getConfigCopyDataList(1).size(), 200u);
    EXPECT_FALSE(DataPool::getInstance()->m_configText.getText(10000).empty());
}

namespace {

// Records, from inside its launch, whether the loading's frames may wait.
class WaitProbeApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        // Asked during the launch, when the application exists and knows whether it runs headless;
        // after the run the answer could differ.
        m_mayWait = LoadingScene::mayWaitForLoads();
        return true;
    }
    bool m_mayWait = false;
};

}  // namespace

TEST_F(LoadingTest, LoadingFramesWaitHeadlessAndInTestsButNeverInAWindow) {
    EXPECT_TRUE(LoadingScene::mayWaitForLoads()) << "no application: a test steps the frames";
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string previousDriver = previous != nullptr ? previous : "";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (bool headless : {true, false}) {
        WaitProbeApp app;
        eng::ApplicationOptions options;
        options.headless = headless;
        // Zero seconds, so that the run ends by itself; the probe needs no more than the launch.
        options.seconds = 0.0;
        options.widthPx = 96;
        options.heightPx = 64;
        ASSERT_EQ(app.run(options), 0);
        EXPECT_EQ(app.m_mayWait, headless) << (headless ? "headless" : "window");
    }
    ::setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
}

TEST_F(LoadingTest, WithoutAnyResourceFileTheLaunchStillReachesTheTitle) {
    useEmptyResources(engine());
    LoadingScene* loading = LoadingScene::create(false, 0, false, false);
    ASSERT_NE(loading, nullptr);
    // No data file can be found, so the list stays empty, and the loading has to reach the title
    // all the same.
    EXPECT_TRUE(DataPool::getInstance()->m_configCopy.getConfigCopyDataList(1).empty());
    runUntilReplaced(engine(), loading);
    auto* menu = dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayerMode(), layerMode_Start);
}

TEST_F(LoadingTest, BattleLoadingListsForTheArena) {
    // The id -1 stands for the arena; the battle scene reports the same id at the end.
    LoadingScene* arena = LoadingScene::create(true, -1, false, false);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->getSoundList().size(), 19u);
    EXPECT_EQ(arena->getImageList().size(), 27u);
    const std::vector<std::string>& sheets = arena->getSheetList();
    // 13 sheets that any battle needs, 3 for the arena and 4 for the fairies. The arena's take
    // indices 13 to 15, so the first fairy is at 16.
    ASSERT_EQ(sheets.size(), 13u + 3u + 4u);
    EXPECT_EQ(sheets[13], "pvpSkill");
    EXPECT_EQ(sheets[15], "PvpTopNode");
    // A search that may only match at position 0 tests whether the name begins with the prefix.
    EXPECT_EQ(sheets[16].rfind("fairy_", 0), 0u);

    // Emptied only after the lists were made and checked; the loading then runs through the same
    // lists without finding a file.
    useEmptyResources(engine());
    runUntilReplaced(engine(), arena);
    auto* battle = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getCopyId(), -1);
}

TEST_F(LoadingTest, BattleLoadingListsForAStoryStage) {
    const int lineUp[4] = {100013, 100002, 100007, 100004};
    // Slots count from 1 and the array from 0. The line-up must be stored before the loading scene
    // is created, since its sheet list is made there.
    for (int slot = 1; slot <= 4; ++slot) UserDataManager::setUserFairyId(slot, lineUp[slot - 1]);
    LoadingScene* stage = LoadingScene::create(true, 5, true, false);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getSoundList().size(), 19u);
    EXPECT_EQ(stage->getSoundList().front(), "combo1.mp3");
    EXPECT_EQ(stage->getSoundList().back(), "lightball.mp3");
    ASSERT_EQ(stage->getImageList().size(), 27u);
    EXPECT_EQ(stage->getImageList().back(), "star0010.png");
    const std::vector<std::string>& sheets = stage->getSheetList();
    ASSERT_EQ(sheets.size(), 13u + 4u) << "no arena sheets for a story stage";
    EXPECT_EQ(sheets[12], "GameWorld2");
    // A fairy's sheet number is its id less 100000, so 100013 gives fairy_13. The sheets follow
    // the slots and are not sorted.
    EXPECT_EQ(std::vector<std::string>(sheets.begin() + 13, sheets.end()),
              (std::vector<std::string>{"fairy_13", "fairy_2", "fairy_7", "fairy_4"}));
}

struct BossCase {
    const char* name;
    int boss, skill;
    // Sheets expected after the 17 common ones, in loading order.
    std::vector<std::string> extraSheets;
};

void PrintTo(const BossCase& c, std::ostream* out) {
    *out << c.name;
}

class BossLoading : public AppFixture, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossLoading, AppendsTheBossAndSkillSheetsInOrder) {
    const BossCase& c = GetParam();
    // The pool gets a single monster with the case's id and skill, so the list can only have been
    // derived from this entry and from the stored boss id.
    ASSERT_TRUE(DataPool::getInstance()->loadFromXml(
        "<basedata><monster><item id=\"" + std::to_string(c.boss) + "\" skillType=\"" +
            std::to_string(c.skill) + "\"/></monster></basedata>",
        false));
    UserXmlEncryption::setUserDataIntegerForKey("challengeBossId", c.boss);
    LoadingScene* loading = LoadingScene::create(true, 0, false, true);
    ASSERT_NE(loading, nullptr);
    const std::vector<std::string>& sheets = loading->getSheetList();
    // The 17 are the 13 general sheets and the 4 of the fairies; this is not an arena battle, so
    // its 3 are absent.
    ASSERT_EQ(sheets.size(), 17u + c.extraSheets.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(sheets.begin() + 17, sheets.end()), c.extraSheets) << c.name;
}

// Skills 3, 8 and 10 bring a second sheet ending in _2, and skill 4 does not. Boss 18 also needs
// the sheet of monster 17, which comes between the two skill sheets.
INSTANTIATE_TEST_SUITE_P(
    Loading, BossLoading,
    ::testing::Values(
        BossCase{"boss 18, skill 8",
                 18,
                 8,
                 {"Monster_18", "monsterSkill_8", "Monster_17", "monsterSkill_8_2"}},
        BossCase{"boss 5, skill 3", 5, 3, {"Monster_5", "monsterSkill_3", "monsterSkill_3_2"}},
        BossCase{"boss 9, skill 10", 9, 10, {"Monster_9", "monsterSkill_10", "monsterSkill_10_2"}},
        BossCase{"boss 7, no second sheet", 7, 4, {"Monster_7", "monsterSkill_4"}}),
    eng::testsupport::CaseName());

TEST_F(LoadingTest, ASheetWithoutItsPictureCountsAndTheBattleStarts) {
    // The boss's sheet has its frame list but no picture; the skill's sheet has both, its
    // picture already cached (and held) so that no background decode is involved.
    std::string dir = useEmptyResources(engine());
    writeSheet(dir, "Monster_18", "probe_boss.png", false);
    writeSheet(dir, "monsterSkill_8", "probe_skill.png", true);
    // Loading the picture here and holding it means that the sheet finds its texture ready in the
    // cache.
    eng::RefPtr<eng::Texture2D> skillPicture(
        eng::TextureCache::getInstance()->addImage("monsterSkill_8.png"));
    ASSERT_NE(skillPicture, nullptr);
    ASSERT_TRUE(DataPool::getInstance()->loadFromXml(
        "<basedata><monster><item id=\"18\" skillType=\"8\"/></monster></basedata>", false));
    UserXmlEncryption::setUserDataIntegerForKey("challengeBossId", 18);

    LoadingScene* loading = LoadingScene::create(true, 0, false, true);
    ASSERT_NE(loading, nullptr);
    runUntilReplaced(engine(), loading);

    auto* battle = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(battle, nullptr) << "the loading finished although most sheets are missing";
    EXPECT_EQ(battle->getCopyId(), 0);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // The sheet with its picture has delivered its frame. The one without has not, although its
    // frame list was there to be read, and it still counted towards the progress.
    EXPECT_NE(frames->getSpriteFrameByName("probe_skill.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("probe_boss.png"), nullptr);
}

struct SoundPreloadCase {
    const char* name;
    bool device;     // a sound device is wanted
    bool effectsOn;  // the player's effects switch
    bool decoded;    // the battle's effects are decoded by the loading
};

void PrintTo(const SoundPreloadCase& c, std::ostream* out) {
    *out << c.name;
}

// The device, when wanted, is SDL's dummy one, which every machine has.
class SoundPreload : public AppFixture, public ::testing::WithParamInterface<SoundPreloadCase> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        m_previousDriver = previous != nullptr ? previous : "";
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The old engine goes first, and the driver and the device wish are set before the loading
        // makes a new one.
        eng::AudioEngine::destroyInstance();
        eng::AudioEngine::setDeviceWanted(GetParam().device);
    }
    void TearDown() override {
        // The base fixture finishes under the test's sound settings; only then are the settings
        // that outlive the test put back.
        AppFixture::TearDown();
        eng::AudioEngine::setDeviceWanted(true);
        ::setenv("SDL_AUDIODRIVER", m_previousDriver.c_str(), 1);
    }
    std::string m_previousDriver;
};

TEST_P(SoundPreload, TheBattleLoadingDecodesOnlyEffectsSomeoneHears) {
    const SoundPreloadCase& c = GetParam();
    // Switched off before the loading is created, so that the preload sees the player's choice
    // from the start.
    if (!c.effectsOn) SoundManger::getInstance()->pauseEffect();
    LoadingScene* loading = LoadingScene::create(true, 1, false, false);
    ASSERT_NE(loading, nullptr);
    runUntilReplaced(engine(), loading);
    ASSERT_NE(dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()), nullptr)
        << "the loading finishes either way";
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // The engine is silent exactly when no device was wanted, whatever the effects switch says.
    EXPECT_EQ(audio->isSilent(), !c.device);
    // Three samples from the battle's sound list, its first and last entries among them.
    for (const char* sound : {"combo1.mp3", "hit.mp3", "lightball.mp3"}) {
        EXPECT_EQ(audio->isEffectLoaded(sound), c.decoded) << sound;
    }
}

// Effects are decoded only when there is a device and the switch is on. The other two cases each
// take away one of these conditions.
INSTANTIATE_TEST_SUITE_P(Loading, SoundPreload,
                         ::testing::Values(SoundPreloadCase{"heard", true, true, true},
                                           SoundPreloadCase{"effectsOff", true, false, false},
                                           SoundPreloadCase{"noDevice", false, true, false}),
                         eng::testsupport::CaseName());

TEST_F(LoadingTest, HardwareKeysHandTheExitToTheHost) {
    int exits = 0;
    // Counts the calls in place of the host, so the test is not ended by them.
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "exit", "()V",
                                                [&exits](int) {
                                                    ++exits;
                                                    return HostRegistry::Result{};
                                                });
    // The loading scene and the menu scene both listen.
    for (bool menu : {false, true}) {
        exits = 0;
        // The two scenes are of different classes, so one branch is cast to their common base to
        // give the expression a single type.
        engine().runScene(menu ? static_cast<eng::Scene*>(MainScene::create(layerMode_MapValue, 0))
                               : LoadingScene::create(false, 0, false, false));
        engine().step();
        for (eng::KeyCode key :
             {eng::KeyCode::KEY_BACK, eng::KeyCode::KEY_BACKSPACE, eng::KeyCode::KEY_ENTER}) {
            engine().keyPress(key);
        }
        // Each of the three keys asks once. The space key after them must not add a fourth.
        EXPECT_EQ(exits, 3);
        engine().keyPress(eng::KeyCode::KEY_SPACE);
        EXPECT_EQ(exits, 3);
    }
    EXPECT_TRUE(engine().hasLogLine("com/Lowmark/Moonbrook/MainActivity/exit"));

    // With no method registered, the same key leaves a log line and does nothing more.
    HostRegistry::getInstance()->unregisterAll();
    engine().keyPress(eng::KeyCode::KEY_BACK);
    EXPECT_TRUE(engine().hasLogLine("openPhoto:NOT function"));
}

TEST_F(LoadingTest, BackgroundPausesTheMusicWithoutSwitchingItOff) {
    // Created but not launched: the test calls the background and foreground handlers itself.
    AppDelegate app;
    SoundManger* sound = SoundManger::getInstance();
    ASSERT_TRUE(sound->isBackGroundMusicOn());
    eng::AudioEngine::getInstance()->clearEvents();

    umeng::MobClickCpp::clearEvents();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    // The player's switch and its stored setting stay on; only the playing is interrupted.
    EXPECT_TRUE(sound->isBackGroundMusicOn());
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("bgmON", true));
    app.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    std::vector<std::string> calls;
    for (const auto& event : umeng::MobClickCpp::getEvents()) calls.push_back(event.name);
    EXPECT_EQ(calls, (std::vector<std::string>{"applicationDidEnterBackground",
                                               "applicationWillEnterForeground"}));

    std::vector<eng::AudioEngine::EventKind> kinds;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents())
        kinds.push_back(event.kind);
    // Exactly one pause and one resume, and no new start of the music.
    EXPECT_EQ(kinds, (std::vector<eng::AudioEngine::EventKind>{
                         eng::AudioEngine::EventKind::MUSIC_PAUSE,
                         eng::AudioEngine::EventKind::MUSIC_RESUME}));

    // With music switched off, coming back leaves it off.
    sound->pauseBackGroundMusic();
    eng::AudioEngine::getInstance()->clearEvents();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // Only a resume is ruled out here; other events may occur without failing the test.
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        EXPECT_NE(event.kind, eng::AudioEngine::EventKind::MUSIC_RESUME);
    }
}
