#include "desktop/CommandLine.h"
#include "desktop/DataPaths.h"

#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"

#include <cstdio>
#include <cstdlib>  // setenv: a headless run never opens a sound device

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
    std::string dataDir = DataPaths::writableDir(line->dataDir, error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "gemwall: %s\n", error.c_str());
        return 1;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(dataDir);
    if (line->dumpStore) return dumpStore();

    std::string assets = DataPaths::assetsDir(line->assetsDir, argv[0]);
    if (assets.empty()) {
        std::fprintf(stderr, "gemwall: no asset folder found%s%s\n",
                     line->assetsDir.empty() ? "" : " at ", line->assetsDir.c_str());
        return 1;
    }
    files->setResourceRoot(assets);

    if (line->headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppDelegate app;
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "exit", "()V",
                                                [&app](int) {
                                                    app.quit();
                                                    return HostRegistry::Result{};
                                                });
    eng::ApplicationOptions options;
    options.headless = line->headless;
    options.seconds = line->seconds;
    options.dtSec = line->dtSec;
    options.screenshotPath = line->screenshotPath;
    return app.run(options);
}
