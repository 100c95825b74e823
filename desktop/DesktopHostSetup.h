#pragma once

#include <memory>
#include <string>

struct CommandLine;
class DesktopHost;
class HostLog;

namespace eng {
class Application;
}

// The desktop host of one run of the program: registers its methods in the bridge before the
// launch, with the stand-in advertisement, the system alert and a clean exit of app, and the
// host log on standard output when --host-log asks for it. Lives as long as the run.
class DesktopHostSetup {
public:
    DesktopHostSetup(const CommandLine& line, const std::string& dataDir, eng::Application& app);
    ~DesktopHostSetup();
    DesktopHostSetup(const DesktopHostSetup&) = delete;
    DesktopHostSetup& operator=(const DesktopHostSetup&) = delete;

    // The settings of the desktop host for this command line and writable directory.
    static std::string keptIdFile(const std::string& dataDir);

private:
    std::unique_ptr<DesktopHost> m_host;
    std::unique_ptr<HostLog> m_log;
};

// --host-probe: plays the script over a temporary data folder (or --data-dir), headless unless
// --window is given. The exit status of runHostProbe.
int runHostProbeCommand(const CommandLine& line, const std::string& assets);
