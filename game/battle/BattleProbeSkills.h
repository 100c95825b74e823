#pragma once

#include "game/battle/SkillLayer.h"
#include "game/board/BoardLayer.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class GameScene;

// The battle probe's skills: its header lines ("fairy N L", "autorelease on|off",
// "reveal on|off", "props E R M", "diamonds D", "arena L F1 F2 F3 F4"), its commands ("power C A",
// "press C", "skill N", "prop energy|refresh|mushroom|quick", "seal C", colours B G Y R) and the
// lines it prints about the skill bar, the board skills and the scene's skill flags.
class BattleProbeSkills : public SkillBarWatcher, public BoardSkillWatcher {
public:
    // line() starts a JSON line with the probe's time ("{\"t\":1.000,") and returns the stream.
    explicit BattleProbeSkills(std::function<std::ostream&()> line);

    // A header line: false when it is not a skill header; reason is set when it is one but
    // malformed.
    bool parseHeader(const std::vector<std::string>& words, std::string& reason);
    // A command line: false when it is not a skill command; reason set when malformed. The
    // command is kept; id is its number for play.
    bool parseCommand(const std::vector<std::string>& words, int& id, std::string& reason);
    // The level of the "arena L F1 F2 F3 F4" opponent, 0 when the battle is no arena fight.
    int arenaLevel() const { return m_arenaLevel; }
    // Writes the header's settings into the store, before the battle is made.
    void applyStore() const;
    // Watches the battle's skill bar and player board (call once the scene is built).
    void attach(GameScene* scene);
    void detach();
    // Plays command id: step() runs one frame.
    void play(int id, GameScene* scene, const std::function<void()>& step);

    // After every frame: the arena opponent board's interval, printed when it changed.
    void watch(const GameScene& scene);

    // From the scene's observer.
    void onSkill(int skill);
    void onFlag(const char* name, int value);
    void onWallHeal(int amount, int hp);
    void onShield(bool on);
    void onMonsterEffect(int monster, int skill, const char* effect);

    void onSkillPower(int colour, int power) override;
    void onSkillFull(int colour) override;
    void onSkillRefused(const std::string& button) override;
    void onSkillRelease(int skill, const char* result) override;
    void onSkillProp(const char* prop, int left) override;
    void onOpponentHp(int hp, int total) override;
    void onOpponentCharge(int colour, int charge) override;
    void onRevealPause(bool paused) override;
    void onSkillGems(int skill, bool converted, const std::vector<TakenGem>& gems) override;
    void onSkillPending(int skill, int count) override;
    void onRedMarks(int count) override;

private:
    struct Command {
        std::string text;  // as written, for the state line
        enum class Kind { kPower, kPress, kSkill, kProp, kSeal } kind = Kind::kPower;
        int colour = 0;  // 1..4
        int amount = 0;
        std::string prop;
    };
    void printState(const Command& command, GameScene* scene);

    std::function<std::ostream&()> m_line;
    std::array<int, 4> m_fairy{};       // fairy number per slot, 0 none given
    std::array<int, 4> m_fairyLevel{};  // 0: not owned
    bool m_autoRelease = false;
    bool m_reveal = true;
    bool m_hasProps = false;
    std::array<int, 3> m_props{};
    int m_diamonds = -1;   // -1: as stored
    int m_arenaLevel = 0;  // 0: a story battle
    std::array<int, 4> m_arenaFairy{};
    std::vector<Command> m_commands;
    SkillLayer* m_skills = nullptr;  // borrowed from the running battle
    BoardLayer* m_board = nullptr;
    int m_refused = 0;
    int m_announced = 0;
    int m_propsUsed = 0;
    int m_redMarks = -1;
    float m_opponentInterval = 0.0f;  // as last printed; 0 before the fight
};
