#pragma once

#include <optional>
#include <string>

// What the gemwall command line asked for.
struct CommandLine {
    bool headless = false;
    bool dumpStore = false;
    bool help = false;
    bool engineDemo = false;        // the engine show-case screen instead of the game
    bool boardDemo = false;         // one board to play alone
    bool autoplay = false;          // with boardDemo: the board plays automatic moves itself
    std::string boardProbe;         // a board file to play headless, reporting what the board does
    std::optional<double> seconds;  // game seconds to run before exiting, when given
    double dtSec = 1.0 / 60.0;
    std::string dataDir;         // empty: the per-user default
    std::string assetsDir;       // empty: the build's or install's asset folder
    std::string screenshotPath;  // when set, the last frame is written there as PNG at exit
    bool launchReport = false;   // report the launch's frames and memory, exit at the title

    // Parses argv; on a bad or unknown option returns nothing and sets error to a message.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
};
