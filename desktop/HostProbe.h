#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class DesktopHost;
class HostLog;

// The host probe: plays a script against the real bridge, the desktop host, the store and the
// prompt window on an empty scene, one command after another, and prints one JSON object per
// line: the host log, and the events "prompt", "closed", "posted", "toast", "store", "shop",
// "gray" and "button" (see the README). The file is plain text, one command per line; blank
// lines and lines starting with '#' are ignored.
class HostProbe {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> words;  // the words after the verb
        std::string rest;                // the text after the verb's fixed words
        std::vector<int> numbers;
        double seconds = 0.0;
    };

    // Reads a script; false with error "<name>:<line>: <reason>" when it is malformed.
    static bool parse(const std::string& text, const std::string& name,
                      std::vector<Command>& commands, std::string& error);

    HostProbe(std::vector<Command> commands, DesktopHost& host, std::ostream& out);
    ~HostProbe();
    HostProbe(const HostProbe&) = delete;
    HostProbe& operator=(const HostProbe&) = delete;

    // Observes the bridge, the store and the notifications; registers the desktop host.
    void start(std::function<void()> exitGame);
    void stop();
    // The probe's turn in one frame: runs commands until one needs frames to pass. False once
    // the script has run to its end.
    bool update(float dtSec);

private:
    struct Watched;
    bool runCommand(const Command& command);
    bool stepButton(const Command& command);
    void runCall(const Command& command);
    void scan();
    void emit(const std::string& json);

    std::vector<Command> m_commands;
    DesktopHost& m_host;
    std::ostream& m_out;
    std::unique_ptr<HostLog> m_log;
    std::unique_ptr<Watched> m_watched;
    size_t m_next = 0;
    int m_framesToWait = 0;
    int m_buttonPhase = 0;
    int m_buttonFrames = 0;
    int m_grayCount = 0;
    std::string m_onlineMode = "probe";
};

// The desktop program's --host-probe FILE: 0 when the script ran, 2 when it is malformed or
// unreadable (one error line on err, nothing run), 1 when the engine cannot start.
// windowed: shown in a window of widthPx x heightPx instead of offscreen.
int runHostProbe(const std::string& file, DesktopHost& host, bool windowed, int widthPx,
                 int heightPx, const std::string& screenshotPath, std::ostream& out,
                 std::ostream& err);
