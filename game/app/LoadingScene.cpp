#include "game/app/LoadingScene.h"

#include "engine/assets/AnimationCache.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/HardwareKeyListener.h"
#include "game/app/LoadHelper.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameScene.h"
#include "game/content/DataPool.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <cstdio>

namespace {

std::string formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

LoadingScene* LoadingScene::create(bool toBattle, int copyId, bool isMineral, bool isBoss) {
    auto* scene = new LoadingScene();
    if (!scene->init(toBattle, copyId, isMineral, isBoss)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LoadingScene::~LoadingScene() {
    waitForSoundLoad();
    if (m_dataPending) LoadHelper::finishDataLoad(true);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Loading.plist");
    eng::TextureCache::getInstance()->removeTextureForKey("Loading.png");
}

bool LoadingScene::init(bool toBattle, int copyId, bool isMineral, bool isBoss) {
    if (!eng::Scene::init()) return false;
    m_toBattle = toBattle;
    m_copyId = copyId;
    m_isMineral = isMineral;
    m_isBoss = isBoss;
    for (int slot = 1; slot <= 4; ++slot) {
        m_fairySheets[slot - 1] =
            formatted("fairy_%d", UserDataManager::getUserFairyId(slot, 0) - 100000);
    }
    buildLists();
    // The loading screen's atlas decodes on a loader thread while the game data is read.
    eng::TextureCache::getInstance()->prefetchImage("Loading.png");
    // The launch's game data is read on a loader thread while the first frames are drawn;
    // the player's map and the server requests, which read it, follow once it is in.
    if (!m_toBattle) {
        m_dataPending = true;
        LoadHelper::startDataLoad();
    }
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Loading.plist", "Loading.png");
    if (m_toBattle) RequestServer::commitUserData(false);
    HardwareKeyListener::install(this);
    buildScreen();
    scheduleUpdate();
    return true;
}

void LoadingScene::buildLists() {
    if (m_toBattle) {
        for (int i = 1; i <= 10; ++i) m_soundList.push_back(formatted("combo%d.mp3", i));
        for (const char* name :
             {"hit.mp3", "monster_atk.mp3", "battle.mp3", "diamond_change.mp3", "coin_change.mp3",
              "buttonClink.mp3", "bomb.mp3", "tenline.mp3", "lightball.mp3"}) {
            m_soundList.push_back(name);
        }
        m_sheetList = {"gemEfffect",      "comboNum",      "fight_ani",    "wall_be_attacked",
                       "effect_lighting", "goldTurn",      "fairy_common", "fairy_common_2",
                       "fairy_common_3",  "monsterCommon", "ReadyGo",      "GameWorld",
                       "GameWorld2"};
        if (m_copyId < 0) {
            for (const char* name : {"pvpSkill", "ArenaVsAnimation", "PvpTopNode"}) {
                m_sheetList.push_back(name);
            }
        }
        for (const std::string& sheet : m_fairySheets) m_sheetList.push_back(sheet);
        m_imageList = {"FairyBg.png",   "FairyLeft.png",  "FairyLine.png",
                       "FairyName.png", "FairyRight.png", "king.png"};
        for (int i = 1; i <= 4; ++i) m_imageList.push_back(formatted("btmmc0%d.png", i));
        for (int i = 4; i <= 9; ++i) m_imageList.push_back(formatted("kk00%d.png", i));
        m_imageList.push_back("kk010.png");
        for (int i = 1; i <= 9; ++i) m_imageList.push_back(formatted("star000%d.png", i));
        m_imageList.push_back("star0010.png");
        if (m_isBoss) {
            int boss = UserXmlEncryption::getUserDataIntegerForKey("challengeBossId", 0);
            int skill =
                DataPool::getInstance()->m_configMonster.getConfigMonsterData(boss).skillType;
            m_sheetList.push_back(formatted("Monster_%d", boss));
            m_sheetList.push_back(formatted("monsterSkill_%d", skill));
            if (boss == 18) m_sheetList.push_back("Monster_17");
            if (skill == 3 || skill == 8 || skill == 10) {
                m_sheetList.push_back(formatted("monsterSkill_%d_2", skill));
            }
        }
    } else {
        m_sheetList = {"updateAnimation",     "SelectFairy", "NoviceGuide",
                       "selectModeAnimation", "commonFairy", "CommonResources",
                       "ArenaVsAnimation"};
        for (int i = 1; i <= 10; ++i) m_imageList.push_back(formatted("copy_scene_bg%d.jpg", i));
        m_imageList.push_back("main_tree_bg.png");
        m_imageList.push_back("main_scene_bg.png");
    }
    m_imageCount = static_cast<int>(m_imageList.size());
}

void LoadingScene::buildScreen() {
    eng::Node* root = ScreenAdaptation::createCsbNode("Loading.csb", false);
    if (root == nullptr) return;
    addChild(root);
    m_bar =
        dynamic_cast<eng::ui::LoadingBar*>(ScreenAdaptation::seekNodeByName(root, "LoadingBar_1"));
    m_percent =
        dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(root, "percent"));
    m_marker = ScreenAdaptation::seekNodeByName(root, "perSprite");
    if (m_marker != nullptr) m_markerStartX = m_marker->getPositionX();
}

void LoadingScene::onEnter() {
    eng::Scene::onEnter();
    eng::AnimationCache::getInstance()->removeAllAnimations();
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

float LoadingScene::getProgress() const {
    int total = static_cast<int>(m_sheetList.size() + m_soundList.size()) + m_imageCount;
    if (total == 0) return 100.0f;
    int done = m_sheetsLoaded + m_imagesLoaded + m_soundsLoaded.load();
    return 100.0f * static_cast<float>(done) / static_cast<float>(total);
}

void LoadingScene::waitForSoundLoad() {
    if (m_soundWorker.joinable()) m_soundWorker.join();
}

void LoadingScene::update(float) {
    float p = getProgress();
    if (m_bar != nullptr) m_bar->setPercent(p);
    if (m_percent != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "%0.2f%%", static_cast<double>(p));
        m_percent->setString(text);
    }
    if (m_marker != nullptr) m_marker->setPositionX(m_markerStartX + p * 500.0f / 100.0f);

    // The game data is read while the loading frames run; each frame after the first looks
    // whether it is in. Only the title needs it: the frame that reaches 100% waits for it
    // where frames may wait (so the loading takes as many frames on any machine), and in a
    // window the loading looks again next frame.
    if (m_dataPending && m_updatedOnce &&
        LoadHelper::finishDataLoad(p >= 100.0f && mayWaitForLoads())) {
        finishLaunchData();
    }
    // The title's atlas decodes while the loading screen runs. Asked for during the first
    // frame rather than before it: a headless frame first waits for every decode asked for,
    // and the first one need not wait for this.
    if (!m_updatedOnce && !m_toBattle)
        eng::TextureCache::getInstance()->prefetchImage("GameStart.png");
    m_updatedOnce = true;
    if (p >= 100.0f) {
        if (m_dataPending) return;
        // 100.00% stays on screen for one whole frame before the next scene comes.
        if (!m_finishedOnce) {
            m_finishedOnce = true;
            return;
        }
        unscheduleUpdate();
        showNextScene();
        return;
    }
    // Where frames may wait, a sound in preload is finished before this frame goes on, and
    // so is the picture asked for last frame, so the loading takes as many frames however
    // fast or slow the machine is. In a window a frame never waits: the load in flight is
    // looked at again next frame.
    if (mayWaitForLoads()) {
        if (!m_ready && m_soundWorker.joinable()) waitForSoundLoad();
        if (!m_ready && m_decodeExpected) {
            // Every decode asked for: a prefetch may finish before the picture asked for.
            eng::TextureCache::getInstance()->waitForQueuedDecodes();
            m_decodeExpected = false;
        }
    }
    if (m_ready) startNextLoad();
}

bool LoadingScene::mayWaitForLoads() {
    const eng::Application* app = eng::Application::getInstance();
    return app == nullptr || app->isHeadless();
}

void LoadingScene::finishLaunchData() {
    m_dataPending = false;
    LoadHelper::loadUserData();
    RequestServer::getVersionConfig();
    if (!UserXmlEncryption::getUserDataBoolForKey("userIsGetData", false)) {
        RequestServer::getUserData();
    }
}

void LoadingScene::waitForDataLoad() {
    if (m_dataPending) LoadHelper::finishDataLoad(true);
}

void LoadingScene::expectDecode(const std::string& name) {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
    m_decodeExpected = false;
    // Nothing to decode for a missing picture, one already cached, or one that failed to
    // decode before (the cache does not try it again).
    if (path.empty() || textures->getTextureForKey(path) != nullptr ||
        undecodable().count(path) != 0) {
        return;
    }
    m_decodeExpected = true;
}

std::set<std::string>& LoadingScene::undecodable() {
    static std::set<std::string> paths;
    return paths;
}

void LoadingScene::forgetUndecodable() {
    undecodable().clear();
}

void LoadingScene::startNextLoad() {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    eng::RefPtr<LoadingScene> self(this);
    if (m_imagesLoaded < m_imageCount) {
        m_ready = false;
        std::string name = m_imageList[m_imagesLoaded];
        expectDecode(name);
        // A picture that cannot be loaded still counts, so the loading never stalls.
        textures->addImageAsync(name, [self, name](eng::Texture2D* texture) {
            if (texture == nullptr) self->noteUndecodable(name);
            ++self->m_imagesLoaded;
            self->m_ready = true;
        });
        return;
    }
    if (m_toBattle && m_soundsLoaded < static_cast<int>(m_soundList.size())) {
        // The audio engine is made here, on the main thread, if it does not exist yet; the
        // worker only decodes. The destructor joins the worker, so the scene outlives it.
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        // An effect nobody will hear (no sound device, or effects switched off) is not
        // decoded: it counts as loaded, and is decoded on its first play if effects come on.
        if (audio->isSilent() || !SoundManger::getInstance()->isEffectOn()) {
            ++m_soundsLoaded;
            return;
        }
        m_ready = false;
        waitForSoundLoad();
        std::string sound = m_soundList[m_soundsLoaded];
        m_soundWorker = std::thread([this, audio, sound] {
            audio->preloadEffect(sound);
            ++m_soundsLoaded;
            m_ready = true;
        });
        return;
    }
    if (m_sheetsLoaded < static_cast<int>(m_sheetList.size())) {
        m_ready = false;
        std::string sheet = m_sheetList[m_sheetsLoaded];
        expectDecode(sheet + ".png");
        textures->addImageAsync(sheet + ".png", [self, sheet](eng::Texture2D* texture) {
            if (texture == nullptr) self->noteUndecodable(sheet + ".png");
            // A sheet whose picture is missing registers no frames but still counts.
            if (texture != nullptr) {
                eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet + ".plist",
                                                                              texture);
            }
            ++self->m_sheetsLoaded;
            self->m_ready = true;
        });
    }
}

void LoadingScene::noteUndecodable(const std::string& name) {
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
    if (!path.empty()) undecodable().insert(path);
}

void LoadingScene::showNextScene() {
    eng::Scene* next = nullptr;
    if (!m_toBattle) {
        next = MainScene::create(layerMode_Start, 0);
    } else if (m_isBoss) {
        next = GameScene::create(0, false, false, true);
    } else if (m_copyId < 0) {
        next = GameScene::create(m_copyId, false, true, false);
    } else {
        next = GameScene::create(m_copyId, m_isMineral, false, false);
    }
    if (next == nullptr) {
        eng::log("LoadingScene: the next scene could not be made (battle %d, stage %d)",
                 m_toBattle ? 1 : 0, m_copyId);
        return;
    }
    eng::Director::getInstance()->replaceScene(next);
}
