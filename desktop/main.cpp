#include "desktop/CommandLine.h"
#include "desktop/DataPaths.h"
#include "desktop/DemoApplication.h"
#include "desktop/EngineDemoScene.h"

#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/storage/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/board/BoardDemoScene.h"
#include "game/board/BoardProbe.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"

#include <cstdio>
#include <cstdlib>  // setenv: a headless run never opens a sound device; mkdtemp
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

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

// A probe must not touch the player's own store: unless a data folder is named, it runs over
// a temporary one that is removed afterwards.
int probeBoard(const CommandLine& line, const std::string& assets) {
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
        char pattern[] = "/tmp/gemwall-probe-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::fprintf(stderr, "gemwall: cannot make a temporary data folder\n");
            return 1;
        }
        scratch = dataDir = pattern;
    }
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    eng::FileUtils::getInstance()->setResourceRoot(assets);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    int status = runBoardProbe(line.boardProbe, std::cout, std::cerr);
    eng::UserDefault::destroyInstance();
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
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
    if (!line->boardProbe.empty()) {
        std::string assets = DataPaths::assetsDir(line->assetsDir, argv[0]);
        if (assets.empty()) {
            std::fprintf(stderr, "gemwall: no asset folder found\n");
            return 1;
        }
        return probeBoard(*line, assets);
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

    if (line->headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<eng::Application> app;
    if (line->engineDemo) {
        app = std::make_unique<DemoApplication>([] { return EngineDemoScene::create(); });
    } else if (line->boardDemo) {
        bool autoplay = line->autoplay;
        app = std::make_unique<DemoApplication>(
            [autoplay] { return BoardDemoScene::create(autoplay); });
    } else {
        app = std::make_unique<AppDelegate>();
    }
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "exit", "()V",
                                                [&app](int) {
                                                    app->quit();
                                                    return HostRegistry::Result{};
                                                });
    eng::ApplicationOptions options;
    options.headless = line->headless;
    options.seconds = line->seconds;
    options.dtSec = line->dtSec;
    options.screenshotPath = line->screenshotPath;
    int status = app->run(options);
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
