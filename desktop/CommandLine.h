#pragma once

#include <optional>
#include <string>

// What the gemwall command line asked for.
struct CommandLine {
    bool headless = false;
    bool dumpStore = false;
    bool help = false;
    std::optional<double> seconds;  // game seconds to run before exiting, when given
    double dtSec = 1.0 / 60.0;
    std::string dataDir;         // empty: the per-user default
    std::string assetsDir;       // empty: the build's or install's asset folder
    std::string screenshotPath;  // when set, the last frame is written there as PNG at exit

    // Parses argv; on a bad or unknown option returns nothing and sets error to a message.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
};
