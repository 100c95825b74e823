#pragma once

#include <optional>
#include <string>
#include <utility>

// What the gemwall command line asked for.
struct CommandLine {
    bool headless = false;
    bool dumpStore = false;
    bool help = false;
    bool engineDemo = false;        // the engine show-case screen instead of the game
    bool boardDemo = false;         // one board to play alone
    bool autoplay = false;          // with boardDemo or stage: the board plays by itself
    bool autoSkills = false;        // with stage: full bars release by themselves this run
    int stage = 0;                  // a story stage to open straight into battle (0: none)
    bool mineral = false;           // with stage: its mineral version
    std::optional<long> seed;       // with stage or boardDemo: the random seed (else the clock)
    std::string battleProbe;        // a battle script to run headless, reporting the fight
    std::string boardProbe;         // a board file to play headless, reporting what the board does
    std::optional<double> seconds;  // game seconds to run before exiting, when given
    double dtSec = 1.0 / 60.0;
    std::string dataDir;         // empty: the per-user default
    std::string assetsDir;       // empty: the build's or install's asset folder
    std::string screenshotPath;  // when set, the last frame is written there as PNG at exit
    std::optional<std::pair<int, int>> windowSizePx;  // --window WxH: the window's size
    bool offline = false;                             // the host reports no network
    bool hostLog = false;                             // every host bridge call on stdout
    std::string hostProbe;                            // a host script to play headless
    std::string scriptPath;                           // a menu script to play (MenuScript.h)
    std::string serverUrl;                            // empty: the game server's default endpoint
    std::string netProbe;       // a script of game-server calls to play headless
    std::string netLog;         // when set, what the server client does goes there as JSON lines
    bool launchReport = false;  // report the launch's frames and memory, exit at the title

    // Parses argv; on a bad or unknown option returns nothing and sets error to a message.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
};
