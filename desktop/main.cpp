#include "desktop/CommandLine.h"
#include "desktop/DataPaths.h"
#include "desktop/DemoApplication.h"
#include "desktop/DesktopHostSetup.h"
#include "desktop/EngineDemoScene.h"
#include "desktop/MenuScript.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/storage/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadHelper.h"
#include "game/app/MainScene.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/BattleProbe.h"
#include "game/battle/BattleRun.h"
#include "game/battle/GameScene.h"
#include "game/battle/SkillLayer.h"
#include "game/board/BoardDemoScene.h"
#include "game/board/BoardProbe.h"
#include "game/content/ScrambledFileResolver.h"
#include "game/online/NetLog.h"
#include "game/online/NetProbe.h"
#include "game/online/RequestServer.h"

#include <sys/resource.h>  // getrusage: the peak memory of the launch

#include <algorithm>  // std::max of the frame times
#include <chrono>
#include <cstdio>
#include <cstdlib>  // setenv: a headless run never opens a sound device; mkdtemp
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

namespace {

const auto kMainEntered = std::chrono::steady_clock::now();

double msSinceMain() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     kMainEntered)
        .count();
}

// Prints when the first frame was drawn and when the title (the menu scene) first ran, with
// the peak memory then, each line flushed at once so a launching process can time it; then the
// program ends.
// The longest frame is the longest time between two frames' ends, pacing included in a window;
// the busiest frame is the longest time one frame took to step and draw, the first excepted,
// pacing left out: in a window, a frame busier than the interval is one that overran it.
void reportLaunch(eng::Application& app, eng::ApplicationOptions& options) {
    struct Times {
        double frameStart = 0;
        double lastEnd = 0;
        double longest = 0;
        double busiest = 0;
    };
    auto times = std::make_shared<Times>();
    options.beforeFrame = [times](uint64_t) { times->frameStart = msSinceMain(); };
    options.afterFrame = [&app, times](uint64_t frames) {
        const double now = msSinceMain();
        if (frames > 1) {
            times->longest = std::max(times->longest, now - times->lastEnd);
            times->busiest = std::max(times->busiest, now - times->frameStart);
        }
        times->lastEnd = now;
        if (frames == 1) {
            std::printf("launch: first frame after %.1f ms\n", msSinceMain());
            std::fflush(stdout);
        }
        if (dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene()) == nullptr) {
            return;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "launch: title after %.1f ms, frame %llu, longest frame %.1f ms, peak memory %.1f MB, "
            "busiest frame %.1f ms\n",
            now, static_cast<unsigned long long>(frames), times->longest,
            static_cast<double>(usage.ru_maxrss) / 1024.0, times->busiest);
        std::fflush(stdout);
        app.quit();
    };
}

int dumpStore() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (!store->isOpen()) {
        std::fprintf(stderr, "gemwall: cannot open the store %s\n", store->getFilePath().c_str());
        return 1;
    }
    for (const auto& [key, text] : store->getAllEntries()) {
        std::printf("%s=%s\n", key.c_str(), text.c_str());
    }
    return 0;
}

// Ends the run when the battle's result screen has popped in (the stage shortcut's headless
// runs), so a screenshot shows it.
class QuitAtBattleEnd : public BattleObserver {
public:
    explicit QuitAtBattleEnd(eng::Application*& app) : m_app(app) {}
    void onBattleEnd(bool, int, int) override {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene == nullptr) {
            if (m_app != nullptr) m_app->quit();
            return;
        }
        eng::Application*& app = m_app;
        scene->scheduleOnce(
            [&app](float) {
                if (app != nullptr) app->quit();
            },
            kPopInSec, "quitAtBattleEnd");
    }
    // The result screen's pop-in (0.5 s) and a little more.
    static constexpr float kPopInSec = 0.6f;

private:
    eng::Application*& m_app;
};

// A probe must not touch the player's own store: unless a data folder is named, it runs over
// a temporary one (named after prefix) that is removed afterwards. run plays the probe once the
// folders are set; its status is returned, 1 when no data folder can be had.
int runOverProbeStore(const CommandLine& line, const std::string& assets, const char* prefix,
                      const std::function<int()>& run) {
    std::string scratch;
    std::string dataDir;
    if (!line.dataDir.empty()) {
        std::string error;
        dataDir = DataPaths::writableDir(line.dataDir, error);
        if (dataDir.empty()) {
            std::fprintf(stderr, "gemwall: %s\n", error.c_str());
            return 1;
        }
    } else {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "gemwall: cannot make a temporary data folder\n");
            return 1;
        }
        scratch = dataDir = pattern;
    }
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    eng::FileUtils::getInstance()->setResourceRoot(assets);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::AudioEngine::setDeviceWanted(false);
    int status = run();
    eng::UserDefault::destroyInstance();
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
}

int probeBoard(const CommandLine& line, const std::string& assets) {
    return runOverProbeStore(line, assets, "gemwall-probe", [&line] {
        if (line.battleProbe.empty()) return runBoardProbe(line.boardProbe, std::cout, std::cerr);
        // The battle reads the data tables through the game's resolver and search paths.
        eng::FileUtils::getInstance()->setResolver(std::make_unique<ScrambledFileResolver>());
        LoadHelper::loadSearchPathes();
        return BattleProbe::run(line.battleProbe, std::cout, std::cerr);
    });
}

// Plays a game-server script with the game's tables loaded (boss stages shape the player
// document).
int probeNet(const CommandLine& line, const std::string& assets, std::ostream* copy) {
    return runOverProbeStore(line, assets, "gemwall-net", [&line, copy] {
        LoadHelper::loadSearchPathes();
        LoadHelper::loadData(false);
        return NetProbe::run(line.netProbe, std::cout, std::cerr, copy);
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto line = CommandLine::parse(argc, argv, error);
    if (!line) {
        std::fprintf(stderr, "gemwall: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (line->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (!line->serverUrl.empty()) RequestServer::setServerUrl(line->serverUrl);
    std::ofstream netLogFile;
    NetLog netLog;
    if (!line->netLog.empty()) {
        netLogFile.open(line->netLog, std::ios::binary | std::ios::trunc);
        if (!netLogFile) {
            std::fprintf(stderr, "gemwall: cannot write the net log %s\n", line->netLog.c_str());
            return 1;
        }
    }
    if (!line->netProbe.empty()) {
        std::string assets = DataPaths::assetsDir(line->assetsDir, argv[0]);
        if (assets.empty()) {
            std::fprintf(stderr, "gemwall: no asset folder found\n");
            return 1;
        }
        return probeNet(*line, assets, netLogFile.is_open() ? &netLogFile : nullptr);
    }
    if (netLogFile.is_open()) {
        netLog.addStream(&netLogFile);
        RequestServer::setListener(&netLog);
    }
    if (!line->boardProbe.empty() || !line->battleProbe.empty()) {
        std::string assets = DataPaths::assetsDir(line->assetsDir, argv[0]);
        if (assets.empty()) {
            std::fprintf(stderr, "gemwall: no asset folder found\n");
            return 1;
        }
        return probeBoard(*line, assets);
    }
    if (!line->hostProbe.empty()) {
        std::string assets = DataPaths::assetsDir(line->assetsDir, argv[0]);
        if (assets.empty()) {
            std::fprintf(stderr, "gemwall: no asset folder found\n");
            return 1;
        }
        return runHostProbeCommand(*line, assets);
    }
    std::string dataDir = DataPaths::writableDir(line->dataDir, error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "gemwall: %s\n", error.c_str());
        return 1;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(dataDir);
    if (line->dumpStore) {
        const int status = dumpStore();
        eng::UserDefault::destroyInstance();
        return status;
    }

    std::string assets = DataPaths::assetsDir(line->assetsDir, argv[0]);
    if (assets.empty()) {
        std::fprintf(stderr, "gemwall: no asset folder found%s%s\n",
                     line->assetsDir.empty() ? "" : " at ", line->assetsDir.c_str());
        return 1;
    }
    files->setResourceRoot(assets);

    // Nobody hears a headless run: no sound device is opened and no sound decoded.
    if (line->headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::AudioEngine::setDeviceWanted(false);
    }
    if (!line->scriptPath.empty()) {
        return runMenuScriptCommand(*line, dataDir, std::cout, std::cerr);
    }
    std::unique_ptr<eng::Application> app;
    eng::Application* appForQuit = nullptr;
    QuitAtBattleEnd quitAtEnd(appForQuit);
    if (line->engineDemo) {
        app = std::make_unique<DemoApplication>([] { return EngineDemoScene::create(); });
    } else if (line->boardDemo) {
        bool autoplay = line->autoplay;
        app = std::make_unique<DemoApplication>(
            [autoplay] { return BoardDemoScene::create(autoplay); }, line->seed);
    } else if (line->stage > 0) {
        const int stage = line->stage;
        const bool mineral = line->mineral;
        const bool autoplay = line->autoplay;
        const bool autoSkills = line->autoSkills;
        app = std::make_unique<DemoApplication>(
            [stage, mineral, autoplay, autoSkills, &quitAtEnd] {
                GameScene* scene = BattleRun::createStage(stage, mineral);
                if (scene == nullptr) return static_cast<eng::Scene*>(nullptr);
                scene->setAutoplay(autoplay);
                if (autoSkills && scene->getSkillLayer() != nullptr) {
                    scene->getSkillLayer()->setAutoReleaseOverride(true);
                }
                scene->setBattleObserver(&quitAtEnd);
                return static_cast<eng::Scene*>(scene);
            },
            line->seed);
    } else {
        app = std::make_unique<AppDelegate>();
    }
    appForQuit = app.get();
    DesktopHostSetup host(*line, dataDir, *app);
    eng::ApplicationOptions options;
    options.headless = line->headless;
    options.seconds = line->seconds;
    options.dtSec = line->dtSec;
    options.screenshotPath = line->screenshotPath;
    if (line->windowSizePx) {
        options.widthPx = line->windowSizePx->first;
        options.heightPx = line->windowSizePx->second;
    }
    if (line->launchReport) reportLaunch(*app, options);
    int status = app->run(options);
    if (line->stage > 0) {
        // The scene is still running (its result screen waits for a button): report the fight.
        auto* battle = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
        if (battle != nullptr) {
            battle->setBattleObserver(nullptr);
            if (line->headless) std::printf("%s\n", BattleRun::summaryLine(*battle).c_str());
            if (line->headless && line->autoSkills) {
                std::printf("%s\n", BattleRun::skillsLine(*battle).c_str());
            }
        }
    }
    RequestServer::setListener(nullptr);
    if (line->boardDemo) {
        auto* demo = dynamic_cast<BoardDemoScene*>(eng::Director::getInstance()->getRunningScene());
        if (demo != nullptr) std::printf("%s\n", demo->getSummaryLine().c_str());
    }
    // Closing the store folds its write-ahead log into the database file; the application
    // goes first, as what it tears down may still write.
    app.reset();
    eng::UserDefault::destroyInstance();
    return status;
}
