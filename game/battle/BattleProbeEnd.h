#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class GameScene;

// The battle probe's end of a battle: its header lines ("set KEY TYPE VALUE",
// "switch ads|online on|off"), its commands ("button NAME", "end win|lose",
// "callback KIND SUCCEED") and the lines it prints about the intro, pause, help and result
// screens, the prompts and toasts, the rewards shown, the store writes and analytics reports
// from the end of the battle on, the revival, and the scene a button opens (which ends the run).
class BattleProbeEnd {
public:
    // line() starts a JSON line with the probe's time ("{\"t\":1.000,") and returns the stream.
    explicit BattleProbeEnd(std::function<std::ostream&()> line);
    ~BattleProbeEnd();

    // A header line: false when it is not one of these; reason is set when it is but is
    // malformed.
    bool parseHeader(const std::vector<std::string>& words, std::string& reason);
    // A command line, kept under id: false when it is not one of these; reason when malformed.
    bool parseCommand(const std::vector<std::string>& words, int& id, std::string& reason);
    // The header's store values and switches, before the battle is made.
    void applyBefore();
    // Watches the battle (call once the scene is running).
    void attach(GameScene* scene);
    void detach();
    // Plays command id; step() runs one frame (and calls watch).
    void play(int id, GameScene* scene, const std::function<void()>& step);
    // After every frame: what appeared, went, or changed.
    void watch();
    // True once a button replaced the battle scene: the run ends.
    bool isOver() const { return m_over; }

private:
    struct Setting {
        std::string key, type, value;
    };
    struct Command {
        enum class Kind { kButton, kEnd, kCallback } kind = Kind::kButton;
        std::string name;  // button name; "win"/"lose"
        int numbers[2] = {0, 0};
    };
    struct Shown {
        eng::RefPtr<eng::Node> node;
        std::string name;
    };
    void storeLine(const std::string& key, const std::string& text);
    void layerLine(eng::Node* node, const std::string& name, bool shown);
    void pressButton(const std::string& name, const std::function<void()>& step);

    std::function<std::ostream&()> m_line;
    std::vector<Setting> m_settings;
    std::string m_ads, m_online;  // "on", "off" or "" (as the host says)
    std::vector<Command> m_commands;
    GameScene* m_scene = nullptr;  // borrowed while attached
    std::vector<Shown> m_shown;
    bool m_endSeen = false;
    bool m_relived = false;
    bool m_paused = false;
    int m_helpPage = 0;
    size_t m_bonusSeen = 0;
    bool m_over = false;
};
