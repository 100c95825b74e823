#pragma once

#include "engine/scene/Scene.h"

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {
class Node;
namespace ui {
class LoadingBar;
class TextBMFont;
}  // namespace ui
}  // namespace eng

// The loading screen: loads one picture, sound or sprite sheet per frame while its bar fills,
// then replaces itself with the menu (at launch) or with the battle it was made for.
class LoadingScene : public eng::Scene {
public:
    // toBattle false: the launch loading (copyId 0). Otherwise copyId is the stage (> 0 a story
    // stage, normal or mineral), 0 the endless mode or, with isBoss, the boss challenge, and -1
    // the arena.
    static LoadingScene* create(bool toBattle, int copyId, bool isMineral, bool isBoss);
    bool init(bool toBattle, int copyId, bool isMineral, bool isBoss);
    ~LoadingScene() override;
    void onEnter() override;
    void update(float dtSec) override;

    const std::vector<std::string>& getImageList() const { return m_imageList; }
    const std::vector<std::string>& getSheetList() const { return m_sheetList; }
    const std::vector<std::string>& getSoundList() const { return m_soundList; }
    // What the scene was made for: the battle it loads, if any, and its stage and kind.
    bool isToBattle() const { return m_toBattle; }
    int getCopyId() const { return m_copyId; }
    bool isMineral() const { return m_isMineral; }
    bool isBoss() const { return m_isBoss; }
    // Loading progress, 0 to 100.
    float getProgress() const;
    // Blocks until the sound preload in flight, if any, has finished, so that the next frame
    // counts it. Tests call it instead of waiting on the wall clock.
    void waitForSoundLoad();
    // Forgets the pictures found undecodable so far, so the next loading tries them again.
    // The game's reset (GameWorld) calls it.
    static void forgetUndecodable();
    // Blocks until the launch's game data, read on a loader thread, is in; the next frame
    // then builds the player's map from it and sends the launch's server requests (which
    // else happen in the first frame that finds the data in, at 100% at the latest).
    void waitForDataLoad();
    // Frames may wait for a load in flight: headless, and in tests (no application runs).
    // In a window they never do, so that no frame overruns its interval.
    static bool mayWaitForLoads();

private:
    void buildLists();
    void buildScreen();
    void startNextLoad();
    void showNextScene();
    // The player's map and the launch's server requests, once the game data is in.
    void finishLaunchData();
    // Remembers that the picture about to be asked for needs a background decode.
    void expectDecode(const std::string& name);
    void noteUndecodable(const std::string& name);
    // Full paths of pictures found undecodable in this run.
    static std::set<std::string>& undecodable();

    bool m_toBattle = false;
    int m_copyId = 0;
    bool m_isMineral = false;
    bool m_isBoss = false;
    std::vector<std::string> m_imageList;
    int m_imageCount = 0;
    std::vector<std::string> m_sheetList;
    std::vector<std::string> m_soundList;
    int m_imagesLoaded = 0;
    int m_sheetsLoaded = 0;
    bool m_decodeExpected = false;  // the picture asked for last needs a background decode
    // Written by the sound worker, read by the main thread every frame.
    std::atomic<int> m_soundsLoaded{0};
    std::atomic<bool> m_ready{true};
    bool m_finishedOnce = false;
    bool m_dataPending = false;  // the launch's game data is still being read
    bool m_updatedOnce = false;
    std::string m_fairySheets[4];
    std::thread m_soundWorker;

    eng::ui::LoadingBar* m_bar = nullptr;
    eng::ui::TextBMFont* m_percent = nullptr;
    eng::Node* m_marker = nullptr;
    float m_markerStartX = 0.0f;
};
