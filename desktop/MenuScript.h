#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Node;
}

// The menu script (--script FILE): drives the game's screens as a player does, one command
// after another between frames, and prints one JSON object per line on standard output: each
// command as it runs, what "tree" and "store" report, and the events seen (scene changes,
// toasts, prompts, advertisement requests, sounds, server requests, popups, battle loadings
// and battles). Commands, one per line; blank lines and
// lines starting with '#' are ignored:
//
//   clock T | clock +S | clock -S     set or move the engine's clock (no frames pass)
//   set KEY int|long|bool|double|string VALUE
//   store KEY                         print the stored text and its decoded value
//   switch ads|online|goldMine|darkCave|arena|challengeBoss on|off
//   post NAME                         post a notification without payload
//   tap PATH                          touch a node's centre, release one frame later
//   drag PATH DX DY [S]               touch a node's centre, move by (DX, DY) in even steps
//                                     over S seconds (0.2), release
//   until PATH [S]                    step frames until the node is there (at most S s, 30)
//   wait S                            step S seconds of game time
//   tree                              print the visible named nodes
//   screenshot FILE                   write the frame as PNG
//
// PATH is a name or names joined by '/': the first visible node, depth first from the running
// scene, whose chain of named ancestors ends with PATH. The engine's clock moves with the game
// time the script steps.
class MenuScript {
public:
    struct Command {
        int line = 0;
        std::string text;  // the line as written, trimmed
        std::string verb;
        std::vector<std::string> words;  // the words after the verb
        std::string rest;                // set: the value (the rest of the line)
        double number = 0.0;             // clock, until, wait
        bool relative = false;           // clock +S / -S
    };

    // Reads a script; false with error "<name>:<line>: <reason>" when it is malformed.
    static bool parse(const std::string& text, const std::string& name, MenuScript& script,
                      std::string& error);

    MenuScript();
    ~MenuScript();
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    // Runs the leading clock and set lines, which apply before the game launches. The store
    // must be reachable (the writable directory set).
    void applyBeforeLaunch(std::ostream& out);
    // Starts the script's turn in every frame from now on (the Director's scheduler).
    void start(std::ostream& out, std::ostream& err);
    void stop();
    // The script's turn in one frame; false once it has run to its end or failed.
    bool update(float dtSec);
    // 0 after the last command, 3 when a tap or until found no node.
    int getExitStatus() const { return m_exitStatus; }

    // The node PATH names in the running scene, or null.
    static eng::Node* findNode(const std::string& path);

    const std::vector<Command>& getCommands() const { return m_commands; }

private:
    struct Watched;
    bool runCommand(const Command& command);
    void emitCommand(const Command& command, const std::string& extra = "");
    void emit(const std::string& json);
    void scanEvents();
    void printTree();
    void printStore(const std::string& key);
    void fail(const Command& command, const std::string& reason);
    void syncClock();
    std::string timeField() const;

    std::vector<Command> m_commands;
    std::string m_name;
    std::ostream* m_out = nullptr;
    std::ostream* m_err = nullptr;
    std::unique_ptr<Watched> m_watched;
    size_t m_next = 0;
    double m_timeSec = 0.0;
    double m_frameSec = 1.0 / 60.0;  // the game time of one frame, as the frames step it
    int64_t m_clockBaseSec = 0;
    double m_clockBaseTimeSec = 0.0;
    int m_framesToWait = 0;
    double m_untilLeftSec = -1.0;
    int m_tapPhase = 0;
    int m_exitStatus = 0;
    bool m_running = false;
};

// --script FILE: the exit status of the run (2 when the file is malformed or unreadable, one
// error line on err and nothing run).
struct CommandLine;
int runMenuScriptCommand(const CommandLine& line, const std::string& dataDir, std::ostream& out,
                         std::ostream& err);
