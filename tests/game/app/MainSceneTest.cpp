/*
 * Checks which layers, z-orders and music a menu scene ends up with for the mode and value it is
 * built from, and how it reacts to being switched, replaced or entered. The table-driven case
 * builds a MainScene, runs it for a few frames and compares its direct children with one row of
 * expectations. The other cases drive setSwitchLayer, the notification centre and the texture
 * cache by hand. They share process-wide singletons, above all the audio engine's event log, so
 * what was logged earlier matters wherever a whole list of files is compared.
 */
#include "AppFixture.h"

#include "engine/assets/Image.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "game/app/MainScene.h"
#include "game/app/StartLayer.h"
#include "game/modes/GoldMinerGameCenter.h"
#include "game/modes/SelectFairy.h"
#include "game/modes/SelectMap.h"
#include "game/modes/SelectMode.h"
#include "game/player/TopDataLayer.h"
#include "game/screens/LevelUp.h"

#include <cctype>  // std::isalnum for readable case names
#include "tests/support/CaseName.h"

namespace {

// Collects the direct children that are a T or derive from it, in child order; grandchildren are
// not visited. The pointers are not retained, so they are good only while the parent keeps those
// children.
template <typename T>
std::vector<T*> childrenOf(eng::Node* parent) {
    std::vector<T*> found;
    for (eng::Node* child : parent->getChildren()) {
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    }
    return found;
}

}  // namespace

// What the menu scene holds once it runs.
struct MenuCase {
    const char* name;
    layerMode mode;
    // Passed to MainScene::create next to the mode. With layerMode_SelectMap its sign matters: 0
    // gives the bare map, 7 adds the line-up for stage 7, and -3 adds the level-up popup.
    int value;
    bool title;
    bool modeSelection;
    bool map;           // a world map of map 1 with the scene's value
    int topBarButtons;  // -1 no top bar, 0 side buttons hidden, 1 shown
    int lineUpStage;    // the line-up's stage, or -1 without one
    bool levelUpPopup;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the bytes of the struct, so it has to stay in the namespace of MenuCase.
void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuStart : public AppFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuStart, AddsTheLayersOfItsMode) {
    const MenuCase& c = GetParam();
    // The music check at the end compares the whole list, so anything logged before this menu
    // exists has to go first.
    eng::AudioEngine::getInstance()->clearEvents();
    MainScene* menu = MainScene::create(c.mode, c.value);
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_TRUE(childrenOf<LevelUp>(menu).empty()) << c.name << ": the level-up waits a frame";
    engine().runScene(menu);
    // The level-up popup is absent right after create, so the count further down needs some frames
    // to have passed.
    engine().stepFrames(3);

    EXPECT_EQ(childrenOf<StartLayer>(menu).size(), c.title ? 1u : 0u) << c.name;
    eng::Node* modeLayer = menu->getChildByName(MainScene::kSelectModeName);
    // A child that carries the name but is not a SelectMode counts as missing, so both a wrong
    // type and an absent layer fail the rows that expect the mode selection.
    EXPECT_EQ(modeLayer != nullptr && dynamic_cast<SelectMode*>(modeLayer) != nullptr,
              c.modeSelection)
        << c.name;
    // Rows without a mode layer skip this. At -1 the layer lies below the top bar, which is
    // expected at 0.
    if (modeLayer != nullptr) {
        EXPECT_EQ(modeLayer->getLocalZOrder(), -1) << c.name;
    }

    std::vector<SelectMap*> maps = childrenOf<SelectMap>(menu);
    ASSERT_EQ(maps.size(), c.map ? 1u : 0u) << c.name;
    if (!maps.empty()) {
        EXPECT_EQ(maps[0]->getMapId(), 1) << c.name;
        EXPECT_EQ(maps[0]->getValue(), c.value) << c.name;
        EXPECT_EQ(maps[0]->getLocalZOrder(), -1) << c.name;
    }

    auto* top = dynamic_cast<TopDataLayer*>(menu->getChildByName(MainScene::kTopDataName));
    // One field answers two questions: at least 0 means that a bar must exist, exactly 1 that its
    // side buttons show. A row with 0 therefore demands a bar whose buttons are hidden, and -1
    // demands no bar.
    ASSERT_EQ(top != nullptr, c.topBarButtons >= 0) << c.name;
    if (top != nullptr) {
        EXPECT_EQ(top->getLocalZOrder(), 0) << c.name;
        EXPECT_EQ(top->isTwoBtnShown(), c.topBarButtons == 1) << c.name;
    }

    std::vector<SelectFairy*> lineUps = childrenOf<SelectFairy>(menu);
    ASSERT_EQ(lineUps.size(), c.lineUpStage >= 0 ? 1u : 0u) << c.name;
    if (!lineUps.empty()) {
        EXPECT_EQ(lineUps[0]->getCopyId(), c.lineUpStage) << c.name;
        // A row that expects a line-up must expect a map as well, because the next line reads
        // maps[0] to prove that the line-up is drawn above it.
        ASSERT_FALSE(maps.empty());
        EXPECT_GT(lineUps[0]->getLocalZOrder(), maps[0]->getLocalZOrder()) << c.name;
    }
    EXPECT_EQ(childrenOf<LevelUp>(menu).size(), c.levelUpPopup ? 1u : 0u) << c.name;

    // Effects are filtered out, so they cannot disturb the comparison. The exact match demands
    // that main.mp3 was started once, also in the rows where the menu adds no layer.
    std::vector<std::string> music;
    for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
        if (event.kind == eng::AudioEngine::EventKind::MUSIC_PLAY) music.push_back(event.file);
    }
    EXPECT_EQ(music, std::vector<std::string>{"main.mp3"}) << c.name;
}

// The last two rows pin down that these modes leave the scene without the checked layers when it
// is built with them, although switching a running menu to the same modes does add a layer, as a
// later case shows.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuStart,
    ::testing::Values(
        MenuCase{"title", layerMode_Start, 0, true, false, false, -1, -1, false},
        MenuCase{"mode selection", layerMode_SelectMode, 0, false, true, false, 1, -1, false},
        MenuCase{"world map", layerMode_SelectMap, 0, false, false, true, 0, -1, false},
        MenuCase{"world map and line-up", layerMode_SelectMap, 7, false, false, true, 0, 7, false},
        MenuCase{"world map and level-up", layerMode_SelectMap, -3, false, false, true, 0, -1,
                 true},
        MenuCase{"gold miner adds nothing at start", layerMode_GoldMiner, 0, false, false, false,
                 -1, -1, false},
        MenuCase{"map with value adds nothing at start", layerMode_MapValue, 4, false, false, false,
                 -1, -1, false}),
    eng::testsupport::CaseName());

using MainSceneTest = AppFixture;

// The store asks for its sounds and reports level-ups; the running menu plays and shows them,
// and a menu that has left the screen no longer does.
TEST_F(MainSceneTest, PlaysTheStoresSoundsAndShowsItsLevelUpsWhileRunning) {
    // Reads the log afresh on each call and keeps the effects in playing order. Nothing is cleared
    // in this case, so the exact comparison below relies on no effect having been logged before
    // the two store calls.
    auto played = [] {
        std::vector<std::string> files;
        for (const auto& event : eng::AudioEngine::getInstance()->getEvents()) {
            if (event.kind == eng::AudioEngine::EventKind::EFFECT_PLAY) files.push_back(event.file);
        }
        return files;
    };
    MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
    engine().runScene(menu);
    // The replies under test belong to a running menu, so the scene gets a frame to take the stage
    // before the store is touched.
    engine().step();
    EXPECT_TRUE(UserDataManager::setUserGold(10, true));
    EXPECT_TRUE(UserDataManager::setUserDiamond(10, true));
    EXPECT_EQ(played(), (std::vector<std::string>{"coin_change.mp3", "diamond_change.mp3"}));
    // With effects paused the third change still has to succeed, but the log must stay at two
    // entries; a sound that slipped through would make it three.
    SoundManger::getInstance()->pauseEffect();
    EXPECT_TRUE(UserDataManager::setUserGold(10, true));
    EXPECT_EQ(played().size(), 2u) << "the effect switch holds the store's sounds too";

    EXPECT_TRUE(childrenOf<LevelUp>(menu).empty());
    // Posted by hand, so no real level-up has to be earned. The popup is expected as soon as the
    // call returns, without a frame in between.
    eng::NotificationCenter::getInstance()->postNotification(UserDataManager::kLevelUpNotification,
                                                             nullptr);
    EXPECT_EQ(childrenOf<LevelUp>(menu).size(), 1u);

    // Taken before the scene is replaced, because the director lets go of the old menu and its
    // children are counted afterwards.
    eng::RefPtr<MainScene> held(menu);
    engine().runScene(eng::Scene::create());
    engine().step();
    eng::NotificationCenter::getInstance()->postNotification(UserDataManager::kLevelUpNotification,
                                                             nullptr);
    // The popup from the first notification is still a child of the old menu, so an ignored second
    // one leaves the count at 1, not 0.
    EXPECT_EQ(childrenOf<LevelUp>(menu).size(), 1u) << "a menu off the screen shows nothing";
}

// Follows one running menu through a chain of switches. The top bar pointer is fetched once and
// used across them, which works because the bar is reused and not rebuilt.
TEST_F(MainSceneTest, SwitchingAddsTheNextLayerAndKeepsOneTopBar) {
    MainScene* menu = MainScene::create(layerMode_SelectMode, 0);
    engine().runScene(menu);
    engine().step();
    auto* top = dynamic_cast<TopDataLayer*>(menu->getChildByName(MainScene::kTopDataName));
    ASSERT_NE(top, nullptr);

    menu->setSwitchLayer(layerMode_SelectMap, 0);
    EXPECT_FALSE(top->isTwoBtnShown()) << "the world map hides the side buttons";
    menu->setSwitchLayer(layerMode_SelectMode, 0);
    EXPECT_TRUE(top->isTwoBtnShown());
    EXPECT_EQ(childrenOf<TopDataLayer>(menu).size(), 1u);

    menu->setSwitchLayer(layerMode_GoldMiner, 0);
    EXPECT_EQ(childrenOf<GoldMinerGameCenter>(menu).size(), 1u);
    menu->setSwitchLayer(layerMode_MapValue, 9);
    std::vector<SelectMap*> maps = childrenOf<SelectMap>(menu);
    // Switching does not clear away the map added earlier: the first entry comes from the switch
    // to layerMode_SelectMap with 0, the second from this one and carries the 9.
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1]->getValue(), 9);

    // Taken right before the call, so the layers piled up by the earlier switches do not matter,
    // just the difference.
    size_t before = menu->getChildrenCount();
    menu->setSwitchLayer(static_cast<layerMode>(5), 0);
    EXPECT_EQ(menu->getChildrenCount(), before) << "modes above 4 do nothing";
}

TEST_F(MainSceneTest, EnteringKeepsTheMenuPicturesAndDropsUnusedOnes) {
    std::string dir = engine().getWritableDir();
    eng::Image picture;
    // Two by two pixels with four bytes each make 16 bytes, all 200. The content is irrelevant;
    // the files merely have to load as textures.
    ASSERT_TRUE(picture.initWithRawData(2, 2, std::vector<uint8_t>(2 * 2 * 4, 200)));
    for (const char* name : {"main_scene_bg.png", "copy_scene_bg10.png", "stray.png"}) {
        ASSERT_TRUE(picture.saveToFile(dir + name));
    }
    eng::FileUtils::getInstance()->addSearchPath(dir, true);
    // An empty scene runs while the pictures are loaded, so no node uses them and the menu's
    // clean-up can regard them as unused.
    engine().runScene(eng::Scene::create());
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    ASSERT_NE(textures->addImage("main_scene_bg.png"), nullptr);
    ASSERT_NE(textures->addImage("stray.png"), nullptr);
    ASSERT_NE(textures->addImage("copy_scene_bg10.png"), nullptr);
    engine().step();  // nothing but the cache holds them now

    // In the table above this mode adds no layer at the start, so a picture that survives is kept
    // by the menu scene itself and not by a sprite of some layer.
    engine().runScene(MainScene::create(layerMode_MapValue, 0));
    engine().step();
    EXPECT_NE(textures->getTextureForKey("main_scene_bg.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("stray.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("copy_scene_bg10.png"), nullptr)
        << "only the .jpg backgrounds are the menu's";

    // A second menu scene finds it still cached after its own clean-up.
    engine().runScene(MainScene::create(layerMode_MapValue, 0));
    engine().step();
    EXPECT_NE(textures->getTextureForKey("main_scene_bg.png"), nullptr);
}
