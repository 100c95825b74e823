/*
 * Connects one DesktopHost to the global HostRegistry and takes it out again. A normal run does so
 * through DesktopHostSetup, whose constructor registers the host with services for exit,
 * advertisements and alerts, and whose destructor clears the registry. A probe run goes through
 * runHostProbeCommand, which prepares folders and environment, hands its own host to runHostProbe
 * and then cleans up.
 */
#include "desktop/DesktopHostSetup.h"

#include "desktop/AdsStandInLayer.h"
#include "desktop/CommandLine.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostLog.h"
#include "desktop/HostProbe.h"
#include "desktop/SystemAlertLayer.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Application.h"
#include "game/host/HostRegistry.h"

#include <cstdlib>  // setenv: a headless probe never opens a window or a sound device; mkdtemp
#include <filesystem>
#include <iostream>

namespace {

DesktopHost::Settings settingsFor(const CommandLine& line, const std::string& dataDir) {
    DesktopHost::Settings settings = DesktopHost::defaultSettings();
    settings.offline = line.offline;
    settings.keptIdFile = DesktopHostSetup::keptIdFile(dataDir);
    return settings;
}

}  // namespace

std::string DesktopHostSetup::keptIdFile(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    return (std::filesystem::path(dataDir) / "host-id").string();
}

DesktopHostSetup::DesktopHostSetup(const CommandLine& line, const std::string& dataDir,
                                   eng::Application& app)
    : m_host(std::make_unique<DesktopHost>(settingsFor(line, dataDir))) {
    if (line.hostLog) {
        m_log = std::make_unique<HostLog>(std::cout);
        m_log->attach();
    }
    DesktopHost::Services services;
    // app is captured by reference, so it must stay alive while the methods are registered.
    services.exit = [&app] { app.quit(); };
    services.showAds = [](int kind) { AdsStandInLayer::show(kind); };
    // Null without --host-log. Otherwise m_log owns the object, and the destructor empties the
    // registry before the members go, so the pointer held by the alert service does not dangle.
    HostLog* log = m_log.get();
    services.alert = [log](const std::string& title, const std::string& message) {
        if (log != nullptr) log->alert(title, message);
        SystemAlertLayer::show(title, message);
    };
    m_host->registerMethods(*HostRegistry::getInstance(), services);
}

DesktopHostSetup::~DesktopHostSetup() {
    // The bridge must not call into a host that is gone.
    HostRegistry::getInstance()->unregisterAll();
    HostRegistry::getInstance()->setAlertHandler({});
}

int runHostProbeCommand(const CommandLine& line, const std::string& assets) {
    std::string scratch;
    std::string dataDir = line.dataDir;
    if (dataDir.empty()) {
        char pattern[] = "/tmp/gemwall-host-probe-XXXXXX";
        // mkdtemp writes the name of the new folder over the six X, so pattern must be a writable
        // array.
        if (mkdtemp(pattern) == nullptr) {
            std::cerr << "gemwall: cannot make a temporary data folder\n";
            return 1;
        }
        // scratch stays empty when --data-dir was given, which keeps the removal at the end from
        // deleting the user's folder.
        scratch = dataDir = pattern;
    }
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    eng::FileUtils::getInstance()->setResourceRoot(assets);
    const bool windowed = line.windowSizePx.has_value();
    // SDL reads its driver names from the environment when it opens its devices, so these must be
    // set before runHostProbe.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AudioEngine::setDeviceWanted(false);
    if (!windowed) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DesktopHost host(settingsFor(line, dataDir));
    int status = runHostProbe(
        line.hostProbe, host, windowed, windowed ? line.windowSizePx->first : 960,
        windowed ? line.windowSizePx->second : 640, line.screenshotPath, std::cout, std::cerr);
    // host is a local, so the registry has to let go of it before the return destroys it.
    HostRegistry::getInstance()->unregisterAll();
    HostRegistry::getInstance()->setAlertHandler({});
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
}
