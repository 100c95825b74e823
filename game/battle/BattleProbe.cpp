/*
 * Plays a battle from a text script and writes what happens as one JSON object per line, stamped
 * with the game time. The script is parsed completely before tables or sheets are loaded. Then a
 * scene that reports its own callbacks is built, stepped in fixed frames and fed touches through
 * the Director. The scene, the stepping code and the two helpers share one clock and one stream,
 * so their lines fall into a single timeline. The order of seed, store, scene, attach, board,
 * commands and detach matters.
 */
#include "game/battle/BattleProbe.h"

#include "engine/core/Director.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/BattleProbeEnd.h"
#include "game/battle/BattleProbeSkills.h"
#include "game/battle/BattleRun.h"
#include "game/battle/GameScene.h"
#include "game/board/BoardHazardEvent.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardText.h"
#include "game/content/DataPool.h"

#include <array>
#include <cmath>    // std::isfinite for the seconds of a command
#include <cstdio>   // snprintf for the game time
#include <cstdlib>  // srand48 seeds the battle's random source
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

// Must agree with the 60 frames per second that ProbeClock divides by, or the printed times would
// drift from the time the game is given.
constexpr float kStepSec = 1.0f / 60.0f;
constexpr double kCommandLimitSec = 3600.0;
// Bounds the wait for a board that keeps moving, so the run still goes on to its next command.
constexpr float kSettleLimitSec = 30.0f;
// Length of the drag that stands for a swap, whatever the distance between the two slots.
constexpr float kDragUnits = 30.0f;
constexpr int kArenaCopyId = -1;

struct Slot {
    bool empty = true;
    ELE_TYPE type = ELE_NONE;
    GemCellModifier modifier = MODIFIER_NONE;
    bool virus = false;  // "!" after the token
    bool ice = false;    // "~" after the token
};

// slot holds row and column pairs: a tap uses the first two numbers, a swap all four.
struct Command {
    enum class Kind { kSwap, kTap, kWait, kAutoplay, kSkill, kEnd } kind = Kind::kWait;
    int slot[4] = {0, 0, 0, 0};
    int skillCommand = 0;  // kSkill: the command's number in BattleProbeSkills
    int endCommand = 0;    // kEnd: the command's number in BattleProbeEnd
    double seconds = 0.0;
};

// Stage 0 means no stage was given, which works because the parser accepts stage numbers from 1
// up.
struct Script {
    int stage = 0;
    // "mode endless|boss" in place of a stage: the battle of stage 0, the boss challenge's
    // with boss set.
    bool hasMode = false;
    bool boss = false;
    bool mineral = false;
    long seed = 1;
    bool hasBoard = false;
    std::array<std::array<Slot, BoardModel::kColumns>, BoardModel::kVisibleRows> rows;
    std::vector<Command> commands;
};

// Runs of blanks count as one separator. A blank line gives an empty list, so callers must check
// for that before they use front().
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The whole word must be a number: "12x" uses 2 of its 3 characters and is refused. At most 18
// characters are taken, which a 64-bit long can hold. value may have been overwritten even when
// the result is false.
bool parseInt(const std::string& word, long& value) {
    if (word.empty() || word.size() > 18) return false;
    size_t used = 0;
    try {
        value = std::stol(word, &used);
    } catch (...) {
        return false;
    }
    return used == word.size();
}

// std::stod also reads "inf" and "nan", which the finite check turns away. An endless wait could
// otherwise be scripted.
bool parseSeconds(const std::string& word, double& value) {
    size_t used = 0;
    try {
        value = std::stod(word, &used);
    } catch (...) {
        return false;
    }
    return used == word.size() && std::isfinite(value) && value >= 0.0;
}

bool parseSlot(const std::string& word, Slot& slot, std::string& reason) {
    return BoardText::parseMarkedToken(word, slot.empty, slot.type, slot.modifier, slot.virus,
                                       slot.ice, reason);
}

// A trial parse that throws its slots and reasons away. It tells the first board row from a
// command, so a failure here is not yet an error.
bool isBoardRow(const std::vector<std::string>& words) {
    if (words.size() != BoardModel::kColumns) return false;
    for (const std::string& word : words) {
        Slot slot;
        std::string reason;
        if (!parseSlot(word, slot, reason)) return false;
    }
    return true;
}

// Handles the four commands that the helpers do not claim. words must not be empty. On failure
// reason is set and command may be partly filled, so the caller must drop it.
bool parseCommand(const std::vector<std::string>& words, Command& command, std::string& reason) {
    const std::string& verb = words.front();
    size_t operands = 0;
    if (verb == "wait" || verb == "autoplay") {
        operands = 1;
    } else if (verb == "tap") {
        operands = 2;
    } else if (verb == "swap") {
        operands = 4;
    } else {
        reason = "unknown command '" + verb + "'";
        return false;
    }
    if (words.size() != operands + 1) {
        reason = "'" + verb + "' takes " + std::to_string(operands) + " operand" +
                 (operands == 1 ? "" : "s");
        return false;
    }
    if (operands == 1) {
        command.kind = verb == "wait" ? Command::Kind::kWait : Command::Kind::kAutoplay;
        if (!parseSeconds(words[1], command.seconds)) {
            reason = "'" + words[1] + "' is not a number of seconds";
            return false;
        }
        if (command.seconds > kCommandLimitSec) {
            reason = "'" + verb + "' lasts at most 3600 seconds";
            return false;
        }
        return true;
    }
    command.kind = verb == "tap" ? Command::Kind::kTap : Command::Kind::kSwap;
    for (size_t i = 0; i < operands; ++i) {
        long value = 0;
        if (!parseInt(words[i + 1], value)) {
            reason = "'" + words[i + 1] + "' is not a whole number";
            return false;
        }
        // Even operands are rows and odd ones columns. In "swap 0 1 0 2" the slots are (0, 1) and
        // (0, 2), each number checked against its own limit.
        const bool isRow = i % 2 == 0;
        const long limit = isRow ? BoardModel::kVisibleRows : BoardModel::kColumns;
        if (value < 0 || value >= limit) {
            reason = std::string(isRow ? "row " : "column ") + words[i + 1] + " is off the board";
            return false;
        }
        command.slot[i] = static_cast<int>(value);
    }
    return true;
}

// Reads the script line by line in three stages: header lines, an optional board, then commands.
// It stops at the first error and reports it as name:line: reason. Header and command lines that
// belong to the helpers are stored in the helpers themselves, so they must be fresh for each
// script.
bool parseScript(const std::string& text, const std::string& name, Script& script,
                 BattleProbeSkills& skills, BattleProbeEnd& end, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int boardRows = 0;
    bool inCommands = false;
    auto fail = [&](const std::string& reason) {
        error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // The file is read in binary mode, so a line ending of CR LF leaves its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = splitWords(line);
        if (words.empty() || words.front()[0] == '#') continue;
        const std::string& verb = words.front();
        if (!inCommands && verb == "stage") {
            long value = 0;
            if (words.size() != 2 || !parseInt(words[1], value) || value < 1 || value > 100000) {
                return fail("'stage' takes one stage number >= 1");
            }
            if (script.stage != 0 || script.hasMode) return fail("the stage is given twice");
            if (skills.arenaLevel() != 0) return fail("'stage' and 'arena' are both given");
            script.stage = static_cast<int>(value);
            continue;
        }
        if (!inCommands && verb == "mode") {
            if (words.size() != 2 || (words[1] != "endless" && words[1] != "boss")) {
                return fail("'mode' takes endless or boss");
            }
            if (script.stage != 0 || script.hasMode) return fail("the stage is given twice");
            if (skills.arenaLevel() != 0) return fail("'mode' and 'arena' are both given");
            script.hasMode = true;
            script.boss = words[1] == "boss";
            continue;
        }
        if (!inCommands && verb == "mineral") {
            if (words.size() != 1) return fail("'mineral' takes no operand");
            script.mineral = true;
            continue;
        }
        if (!inCommands && verb == "seed") {
            if (words.size() != 2 || !parseInt(words[1], script.seed)) {
                return fail("'seed' takes one whole number");
            }
            continue;
        }
        // The helpers' header lines are accepted until the first board row. After that a line of
        // six words has to be a row.
        if (!inCommands && boardRows == 0) {
            std::string reason;
            // A true result means the helper has claimed the line, even if it is malformed; a
            // filled reason then tells what is wrong. The second helper is asked only if the first
            // did not claim it.
            if (skills.parseHeader(words, reason) || end.parseHeader(words, reason)) {
                if (!reason.empty()) return fail(reason);
                // Catches an arena line that follows a stage or mode. The opposite order is caught
                // in those two branches, so the conflict is found either way round.
                if (verb == "arena" && (script.stage != 0 || script.hasMode)) {
                    return fail("'arena' and '" + std::string(script.hasMode ? "mode" : "stage") +
                                "' are both given");
                }
                continue;
            }
        }
        // A board starts with a line of 6 board tokens; once started, each line of 6 words
        // is its next row, so that a wrong token is reported as such.
        const bool boardLine =
            boardRows > 0 ? words.size() == BoardModel::kColumns : isBoardRow(words);
        if (!inCommands && boardRows < BoardModel::kVisibleRows && boardLine) {
            // The script draws the board from the top down while rows are counted from 0 at its
            // last line. Of 7 rows the first line goes to row 6 and the seventh to row 0.
            const int row = BoardModel::kVisibleRows - 1 - boardRows;
            for (int col = 0; col < BoardModel::kColumns; ++col) {
                Slot& slot = script.rows[row][col];
                std::string reason;
                if (!parseSlot(words[col], slot, reason)) return fail(reason);
            }
            ++boardRows;
            script.hasBoard = true;
            continue;
        }
        // A board that has begun must be completed before a command may follow. With no rows at
        // all the script plays on the board that the battle deals.
        if (boardRows > 0 && boardRows < BoardModel::kVisibleRows) {
            return fail("the board needs 7 rows, it has " + std::to_string(boardRows));
        }
        if (script.stage == 0 && !script.hasMode && skills.arenaLevel() == 0) {
            return fail("the script must begin with 'stage N'");
        }
        Command command;
        std::string reason;
        // The helpers are asked before the probe's own commands, so a verb they claim never
        // reaches parseCommand.
        if (skills.parseCommand(words, command.skillCommand, reason)) {
            if (!reason.empty()) return fail(reason);
            command.kind = Command::Kind::kSkill;
        } else if (end.parseCommand(words, command.endCommand, reason)) {
            if (!reason.empty()) return fail(reason);
            command.kind = Command::Kind::kEnd;
        } else if (!parseCommand(words, command, reason)) {
            return fail(reason);
        }
        // From here on header words and board rows are no longer recognised; such a line is read
        // as a command instead.
        inCommands = true;
        script.commands.push_back(command);
    }
    // Repeats the check made inside the loop, for a script that ends in the middle of its board.
    if (boardRows > 0 && boardRows < BoardModel::kVisibleRows) {
        return fail("the board needs 7 rows, it has " + std::to_string(boardRows));
    }
    if (script.stage == 0 && !script.hasMode && skills.arenaLevel() == 0) {
        return fail("the script names no stage ('stage N')");
    }
    return true;
}

// The clock of the probe: game seconds since it began, counted in whole frames.
class ProbeClock {
public:
    void tick() { ++m_frames; }
    // Whole frames are divided only when printed, so no rounding error builds up: 90 frames give
    // "1.500".
    std::string text() const {
        char value[32];
        std::snprintf(value, sizeof value, "%.3f", static_cast<double>(m_frames) / 60.0);
        return value;
    }

private:
    long m_frames = 0;
};

// The battle scene that also writes every board listener call.
class ProbeScene : public GameScene, public BattleObserver {
public:
    static ProbeScene* create(int copyId, bool isMineral, bool isArena, bool isBoss,
                              std::ostream& out, ProbeClock& clock, BattleProbeSkills& skills) {
        auto* scene = new ProbeScene(out, clock, skills);
        if (!scene->build(copyId, isMineral, isArena, isBoss)) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    // The line is written before the base class acts, so whatever that call sets off appears after
    // its cause in the output. The other overrides that forward to GameScene keep the same order.
    void onCombo(int count, bool cascade) override {
        line() << "\"call\":\"onCombo\",\"count\":" << count
               << ",\"cascade\":" << (cascade ? "true" : "false") << "}\n";
        GameScene::onCombo(count, cascade);
    }
    void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                      int explosiveCount, int rowColumnCount, int hypercubeCount) override {
        std::ostream& out = line();
        out << "\"call\":\"onGemExplode\",\"report\":[";
        bool firstList = true;
        // Each list of the report becomes an object with its key and its gems as [row, column,
        // type]. The two flags put commas between entries but not before the first, so an empty
        // report gives [].
        for (const auto& [key, gems] : report) {
            out << (firstList ? "" : ",") << "{\"key\":" << static_cast<int>(key) << ",\"gems\":[";
            firstList = false;
            bool firstGem = true;
            for (const auto& gem : gems) {
                out << (firstGem ? "" : ",") << "[" << gem->row << "," << gem->col << ","
                    << static_cast<int>(gem->type) << "]";
                firstGem = false;
            }
            out << "]}";
        }
        out << "],\"multiplier\":" << multiplier << ",\"explosive\":" << explosiveCount
            << ",\"rowColumn\":" << rowColumnCount << ",\"hypercube\":" << hypercubeCount << "}\n";
        GameScene::onGemExplode(report, multiplier, board, explosiveCount, rowColumnCount,
                                hypercubeCount);
    }
    void onExplosiveCombo() override {
        call("onExplosiveCombo");
        GameScene::onExplosiveCombo();
    }
    void onRowColumnRemoveCombo() override {
        call("onRowColumnRemoveCombo");
        GameScene::onRowColumnRemoveCombo();
    }
    void onHypercubeCombo() override {
        call("onHypercubeCombo");
        GameScene::onHypercubeCombo();
    }
    void onClearUserUserRemoveGemTime() override {
        call("onClearUserUserRemoveGemTime");
        GameScene::onClearUserUserRemoveGemTime();
    }
    void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) override {
        if (monster == nullptr && !flag) {
            // The board's virus strike, which the battle turns into a hit on lane 1.
            line() << "\"call\":\"wallBeAttacked\",\"damage\":" << damage << ",\"lane\":1}\n";
        } else {
            line() << "\"call\":\"onMonsterAttackWall\",\"damage\":" << damage
                   << ",\"skill\":" << (flag ? "true" : "false") << "}\n";
        }
        GameScene::onMonsterAttackWall(monster, damage, flag);
    }
    void onHazardEvent(const BoardHazardEvent& event) override {
        const std::string json = event.toJson();
        // The event's opening brace is dropped because line() has already written one along with
        // the time: {"a":1} becomes {"t":0.500,"a":1}. An empty text writes nothing.
        if (json.size() > 1 && json.front() == '{') line() << json.substr(1) << "\n";
    }
    void gameWin(bool forced) override {
        line() << "\"call\":\"gameWin\",\"forced\":" << (forced ? "true" : "false") << "}\n";
        GameScene::gameWin(forced);
    }
    void gameLose() override {
        call("gameLose");
        GameScene::gameLose();
    }
    void addNoviceGuide(float delaySec) override {
        call("addNoviceGuide");
        GameScene::addNoviceGuide(delaySec);
    }

    void onBattleWave(int wave, int total) override {
        line() << "\"event\":\"wave\",\"wave\":" << wave << ",\"total\":" << total << "}\n";
    }
    void onBattleBullet(int type, int damage, int target) override {
        line() << "\"event\":\"bullet\",\"type\":" << type << ",\"damage\":" << damage
               << ",\"target\":" << target << "}\n";
    }
    void onBattleHit(int monster, int damage, int hp) override {
        std::ostream& out = line();
        out << "\"event\":\"hit\",\"monster\":" << monster << ",\"damage\":" << damage
            << ",\"hp\":" << hp;
        // The field is left out when no skill is behind the hit, so a reader must treat it as
        // optional.
        if (getSkillHit() != 0) out << ",\"skill\":" << getSkillHit();
        out << "}\n";
    }
    void onBattleDeath(int monster) override {
        line() << "\"event\":\"death\",\"monster\":" << monster << "}\n";
    }
    void onBattleWallHit(int damage, int hp) override {
        line() << "\"event\":\"wallHit\",\"damage\":" << damage << ",\"hp\":" << hp << "}\n";
    }
    void onBattleEnd(bool won, int stars, int score) override {
        line() << "\"event\":\"end\",\"result\":\"" << (won ? "win" : "lose")
               << "\",\"stars\":" << stars << ",\"score\":" << score << "}\n";
    }
    void onBattleScore(int score) override {
        line() << "\"event\":\"score\",\"score\":" << score << "}\n";
    }

    // The skill callbacks go to the helper, whose writer puts its lines on the same stream with
    // the same time prefix.
    void onBattleSkill(int skill) override { m_skills.onSkill(skill); }
    void onBattleSkillFlag(const char* name, int value) override { m_skills.onFlag(name, value); }
    void onBattleWallHeal(int amount, int hp) override { m_skills.onWallHeal(amount, hp); }
    void onBattleShield(bool on) override { m_skills.onShield(on); }
    void onBattleMonsterEffect(int monster, int skill, const char* effect) override {
        m_skills.onMonsterEffect(monster, skill, effect);
    }

private:
    ProbeScene(std::ostream& out, ProbeClock& clock, BattleProbeSkills& skills)
        : m_out(out), m_clock(clock), m_skills(skills) {}
    // The observer is set before init, so an event raised while the scene initialises is written
    // too. A false result makes create delete the scene.
    bool build(int copyId, bool isMineral, bool isArena, bool isBoss) {
        if (!initWithStage(copyId, isMineral, isArena, isBoss)) return false;
        // A probe plays the fight itself: no tutorial steps on a fresh store.
        setTutorialActive(false);
        registerSkillObservers();
        setBattleObserver(this);
        return init();
    }
    // Leaves the object open after a comma. The caller must add at least one field, the closing
    // brace and the line break.
    std::ostream& line() {
        m_out << "{\"t\":" << m_clock.text() << ",";
        return m_out;
    }
    void call(const char* name) { line() << "\"call\":\"" << name << "\"}\n"; }

    std::ostream& m_out;
    ProbeClock& m_clock;
    BattleProbeSkills& m_skills;
};

class Runner {
public:
    Runner(ProbeClock& clock, BattleProbeEnd& end, BattleProbeSkills& skills,
           const GameScene& scene)
        : m_clock(clock), m_end(end), m_skills(skills), m_scene(scene) {}

    // The clock ticks before the frame runs, so events carry the time at the frame's end: those of
    // the first frame show 0.017. The helpers look at the battle after the frame, when its changes
    // are complete.
    void step() {
        m_clock.tick();
        eng::Director::getInstance()->mainLoop(kStepSec);
        m_end.watch();
        m_skills.watch(m_scene);
    }
    // Once a button has left the battle, time no longer passes for it.
    void stepFor(double seconds) {
        // The half step rounds the duration to the nearest whole frame. A wait of 0.5 s runs 30
        // frames, 0.02 s runs one and 0.005 s runs none.
        for (double t = 0.0; t + kStepSec / 2 < seconds && !m_end.isOver(); t += kStepSec) {
            step();
        }
    }
    // The board is asked before each frame, so one that is already settled costs no time.
    void stepUntilSettled(const BoardLayer* board) {
        for (float elapsed = 0.0f;
             elapsed < kSettleLimitSec && !board->isSettled() && !m_end.isOver();
             elapsed += kStepSec) {
            step();
        }
    }

private:
    ProbeClock& m_clock;
    BattleProbeEnd& m_end;
    BattleProbeSkills& m_skills;
    const GameScene& m_scene;
};

// Touches are queued in world coordinates, while the board gives gem positions in its own.
eng::Vec2 slotPoint(const BoardLayer* board, int row, int col) {
    return board->convertToWorldSpace(board->getGemPosition(row, col));
}

// Runs one command to its end. A tap or a swap leaves the switch and waits for the board to
// settle; the other kinds return at once, so a script can issue its next command while gems are
// still moving.
void play(GameScene* scene, const Command& command, Runner& runner, BattleProbeSkills& skills,
          BattleProbeEnd& end) {
    eng::Director* director = eng::Director::getInstance();
    BoardLayer* board = scene->getPlayerBoard();
    switch (command.kind) {
        case Command::Kind::kEnd:
            // The helper receives the step as a callback, so frames it runs also advance the clock
            // and are watched.
            end.play(command.endCommand, scene, [&runner] { runner.step(); });
            return;
        case Command::Kind::kSkill:
            skills.play(command.skillCommand, scene, [&runner] { runner.step(); });
            return;
        case Command::Kind::kWait:
            runner.stepFor(command.seconds);
            return;
        case Command::Kind::kAutoplay:
            // Autoplay is switched off again afterwards, so it does not make moves during the
            // commands that follow.
            scene->setAutoplay(true);
            runner.stepFor(command.seconds);
            scene->setAutoplay(false);
            return;
        case Command::Kind::kTap: {
            const eng::Vec2 point = slotPoint(board, command.slot[0], command.slot[1]);
            // The press and the release get a frame each, so the game handles them as two separate
            // moments.
            director->queueTouchBegan(0, point);
            runner.step();
            director->queueTouchEnded(0, point);
            runner.step();
            break;
        }
        case Command::Kind::kSwap: {
            const eng::Vec2 from = slotPoint(board, command.slot[0], command.slot[1]);
            const eng::Vec2 to = slotPoint(board, command.slot[2], command.slot[3]);
            eng::Vec2 direction = to - from;
            const float length = direction.length();
            // The second slot gives just the direction of the drag. If both slots are the same the
            // length is 0; skipping the division then keeps the direction at zero and the touch
            // stays in place.
            if (length > 0.0f) direction = direction / length;
            director->queueTouchBegan(0, from);
            runner.step();
            // Moves the touch 10, 20 and then 30 units from the first slot, one frame apart, like
            // a finger sliding.
            for (int i = 1; i <= 3; ++i) {
                director->queueTouchMoved(0, from + direction * (kDragUnits * i / 3.0f));
                runner.step();
            }
            director->queueTouchEnded(0, from + direction * kDragUnits);
            runner.step();
            break;
        }
    }
    runner.stepUntilSettled(board);
}

}  // namespace

// Returns 0 when the script was played and 2 when it is malformed, names an unknown stage or the
// battle cannot be made. A lost battle also returns 0, since the result is part of the output.
int BattleProbe::runText(const std::string& text, const std::string& name, std::ostream& out,
                         std::ostream& err) {
    Script script;
    std::string error;
    ProbeClock clock;
    // Both helpers get a writer that opens a line just as ProbeScene::line() does. The clock is
    // captured by reference, so the time is the one at the moment of writing.
    BattleProbeSkills skills([&out, &clock]() -> std::ostream& {
        out << "{\"t\":" << clock.text() << ",";
        return out;
    });
    BattleProbeEnd end([&out, &clock]() -> std::ostream& {
        out << "{\"t\":" << clock.text() << ",";
        return out;
    });
    if (!parseScript(text, name, script, skills, end, error)) {
        err << error << "\n";
        return 2;
    }
    BattleRun::loadTables();
    // An arena fight is made as the loading screen makes it: a negative copy id.
    const bool isArena = skills.arenaLevel() != 0;
    if (isArena) script.stage = kArenaCopyId;
    // An id of 0 marks a stage that the table does not have. Mode and arena battles skip this test
    // because their copy ids, 0 and -1, are not stage numbers.
    if (!script.hasMode && !isArena &&
        DataPool::getInstance()->m_configCopy.getConfigCopyData(script.stage).id == 0) {
        err << name << ": stage " << script.stage << " is not in the stage table\n";
        return 2;
    }
    BattleRun::loadBattleSheets();
    if (isArena) {
        BattleRun::loadArenaSheets();
    } else {
        BattleRun::preloadStageSheets(script.stage);
    }
    // Seeded before the scene is made, so random draws during its construction also repeat for the
    // same seed.
    srand48(script.seed);
    // The helpers' preparations come before the scene is created, so the battle already finds them
    // in place while it is being built.
    skills.applyStore();
    end.applyBefore();
    ProbeScene* scene =
        ProbeScene::create(script.stage, script.mineral, isArena, script.boss, out, clock, skills);
    if (scene == nullptr || scene->getPlayerBoard() == nullptr) {
        err << name << ": the battle could not be made\n";
        return 2;
    }
    eng::Director* director = eng::Director::getInstance();
    // A Director that already runs a scene gets a replacement, so several scripts can be played
    // one after another in one process.
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    skills.attach(scene);
    // Kept past a scene replacement, which ends the run.
    eng::RefPtr<GameScene> keep(scene);
    end.attach(scene);
    Runner runner(clock, end, skills, *scene);
    // One frame runs first, so the new scene has had its turn before the board is asked whether it
    // has settled.
    runner.step();
    BoardLayer* board = scene->getPlayerBoard();
    runner.stepUntilSettled(board);
    // The scripted board goes in after the dealt one has come to rest. Within a slot the gem is
    // put first, and the virus or ice is then added to it.
    if (script.hasBoard) {
        for (int row = 0; row < BoardModel::kVisibleRows; ++row) {
            for (int col = 0; col < BoardModel::kColumns; ++col) {
                const Slot& slot = script.rows[row][col];
                board->putGem(row, col, slot.empty, slot.type, slot.modifier);
                if (slot.virus) board->putVirus(row, col);
                if (slot.ice) board->putIce(row, col, true);
            }
        }
        // Gives the game one frame with the new board before the first command touches it.
        runner.step();
    }
    for (const Command& command : script.commands) {
        // Commands left over once the battle is over are skipped without an error.
        if (end.isOver()) break;
        play(scene, command, runner, skills, end);
    }
    end.detach();
    skills.detach();
    out.flush();
    return 0;
}

// An empty file passes the read and fails in the parser, because it names no stage. Both that and
// an unreadable file return 2.
int BattleProbe::run(const std::string& file, std::ostream& out, std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ": cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runText(text.str(), file, out, err);
}
