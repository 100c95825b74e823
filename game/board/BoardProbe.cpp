/*
 * Runs a board script against the real BoardLayer and prints the board after each command. The
 * text is parsed completely before a scene exists; then a board is made, left to settle,
 * overwritten with the script's gems and driven command by command. Time passes only through
 * step(), which the touch, skill and wait helpers all use, so a run does not depend on the wall
 * clock. The random source is seeded before the board is made and again before the first command.
 * BoardRecorder shares the output stream with the printing done here, so its lines and the board
 * lines come out in one sequence.
 */
#include "game/board/BoardProbe.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardProbeScript.h"
#include "game/board/BoardRecorder.h"
#include "game/board/BoardText.h"

#include <cstdio>   // snprintf for the stone clock's seconds
#include <cstdlib>  // srand48 seeds the game's random source
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

constexpr float kStepSec = 1.0f / 60.0f;
// Upper bound on game time, about 1800 steps, so that a board that does not come to rest cannot
// hang the run.
constexpr float kSettleLimitSec = 30.0f;
// Total length of a drag in world units, the same for every swap however far apart its two slots
// are.
constexpr float kDragUnits = 30.0f;
// How long a monster's skill takes between choosing and acting.
constexpr float kVirusFlightSec = 0.3f;
constexpr float kWoodSkillWaitSec = 0.5f;

using Command = BoardProbeScript::Command;

void step() {
    eng::Director::getInstance()->mainLoop(kStepSec);
}

// Adding half a step rounds to the nearest whole number of steps and keeps small errors in the sum
// from adding one: 0.5 seconds gives 30 steps, 0.01 gives 1 and 0 gives none.
void stepSeconds(double seconds) {
    for (double t = 0.0; t + kStepSec / 2 < seconds; t += kStepSec) step();
}

// Takes no step when the board is already at rest. Reaching the limit is not reported, so callers
// carry on with the board as it is then.
void stepUntilSettled(const BoardLayer* board) {
    for (float elapsed = 0.0f; elapsed < kSettleLimitSec && !board->isSettled();
         elapsed += kStepSec) {
        step();
    }
}

// Touches are queued in world coordinates, while the board gives gem positions in its own space.
eng::Vec2 slotPoint(const BoardLayer* board, int row, int col) {
    return board->convertToWorldSpace(board->getGemPosition(row, col));
}

void printBoard(BoardLayer* board, const Command& command, bool played, std::ostream& out) {
    // The command text needs no escaping for JSON, because the parser accepts only fixed words and
    // numbers as commands.
    out << "{\"command\":\"" << command.text << "\",\"played\":" << (played ? "true" : "false")
        << ",\"board\":[";
    // The top row comes first, as in the script, so a printed board can be compared with the input
    // line by line.
    for (int row = BoardModel::kVisibleRows - 1; row >= 0; --row) {
        out << "\"";
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            const bool ice = board->indexHadIceSprite(BoardModel::getGemIndex(row, col));
            out << (col > 0 ? " " : "")
                << BoardText::markedToken(board->safeGetCell(row, col), ice);
        }
        out << "\"" << (row > 0 ? "," : "");
    }
    out << "]}\n";
}

void printHazards(BoardLayer* board, std::ostream& out) {
    out << "{\"hazards\":{\"virusGems\":[";
    bool first = true;
    for (const GemState* gem : board->getVirusGems()) {
        out << (first ? "" : ",") << "[" << gem->row << "," << gem->col << "]";
        first = false;
    }
    out << "],\"virusActive\":" << (board->isVirusActive() ? "true" : "false")
        << ",\"virusStrength\":" << board->getVirusStrength()
        << ",\"woodCount\":" << board->getWoodCount() << ",\"ice\":[";
    first = true;
    int grayChildren = 0;
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot) {
        // Slots count along a row from the bottom left: slot 13 is row 2, column 1.
        const int row = slot / BoardModel::kColumns, col = slot % BoardModel::kColumns;
        if (board->indexHadIceSprite(slot)) {
            out << (first ? "" : ",") << "[" << row << "," << col << "]";
            first = false;
        }
        if (const GemCellEx* gem = board->safeGetCell(slot)) {
            // Counts the nodes named "gray" that hang directly on the visible gems, which can be
            // compared with the board's own grayActive flag beside it.
            for (const eng::Node* child : gem->getChildren())
                grayChildren += child->getName() == "gray";
        }
    }
    char timer[32];
    // %g drops trailing zeros, so 12.5 prints as 12.5 and 0 as 0; its longest result fits easily
    // into 32 characters.
    std::snprintf(timer, sizeof timer, "%g", board->getMineralTimer());
    out << "],\"grayActive\":" << (board->isGrayActive() ? "true" : "false")
        << ",\"grayChildren\":" << grayChildren << ",\"mineralTimer\":" << timer
        << ",\"touchLocked\":" << (board->isTouchLocked() ? "true" : "false") << "}}\n";
}

int iceCount(const BoardLayer* board) {
    int n = 0;
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot)
        n += board->indexHadIceSprite(slot);
    return n;
}

// Plays a tap or a swap as real touch events and reports whether the board's move counter went up,
// so a refused swap gives false. A step follows each queued event to let the board handle it
// before the next one arrives.
bool playTouch(BoardLayer* board, const Command& command) {
    eng::Director* director = eng::Director::getInstance();
    const int movesBefore = board->getStats().moves;
    if (command.kind == Command::Kind::kTap) {
        const eng::Vec2 point = slotPoint(board, command.slot[0], command.slot[1]);
        director->queueTouchBegan(0, point);
        step();
        director->queueTouchEnded(0, point);
        step();
    } else {
        const eng::Vec2 from = slotPoint(board, command.slot[0], command.slot[1]);
        const eng::Vec2 to = slotPoint(board, command.slot[2], command.slot[3]);
        eng::Vec2 direction = to - from;
        const float length = direction.length();
        // A swap of a slot with itself has length 0; the division is skipped and the finger stays
        // in place.
        if (length > 0.0f) direction = direction / length;
        director->queueTouchBegan(0, from);
        step();
        // The drag covers 10, 20 and then 30 units towards the target slot, one step each.
        for (int i = 1; i <= 3; ++i) {
            director->queueTouchMoved(0, from + direction * (kDragUnits * i / 3.0f));
            step();
        }
        director->queueTouchEnded(0, from + direction * kDragUnits);
        step();
    }
    stepUntilSettled(board);
    return board->getStats().moves > movesBefore;
}

// A monster skill played on the board; true when it found a target.
bool playSkill(BoardLayer* board, const Command& command) {
    bool found = false;
    switch (command.kind) {
        case Command::Kind::kVirus: {
            const size_t before = board->getVirusGems().size();
            int slot =
                command.hasSlot ? BoardModel::getGemIndex(command.slot[0], command.slot[1]) : -1;
            eng::Vec2 at;
            const int strength = static_cast<int>(command.number);
            // Without a given slot the skill takes two calls: the first chooses a gem and writes
            // its index to slot, the second, after the flight time, acts on it. A slot from the
            // script goes straight to the second call. If none is chosen, slot stays negative and
            // nothing more happens.
            if (slot < 0) {
                board->setVirusToGem(slot, at, strength);
                if (slot >= 0) stepSeconds(kVirusFlightSec);
            }
            if (slot >= 0) board->setVirusToGem(slot, at, strength);
            // Judged by the growth of the list, not by whether a slot was known.
            found = board->getVirusGems().size() > before;
            break;
        }
        case Command::Kind::kIceRow:
        case Command::Kind::kIceOne: {
            const int before = iceCount(board);
            if (command.kind == Command::Kind::kIceRow) {
                board->addIceSprite();
            } else {
                const eng::Size size = board->getBgSize();
                // The starting point is the middle of the background's right edge, turned into
                // world space.
                board->addIceSpriteRandOne(
                    board->convertToWorldSpace({size.width, size.height / 2}));
            }
            // The ice is counted only once the board has settled, so this wait cannot be left to
            // the one at the end.
            stepUntilSettled(board);
            found = iceCount(board) > before;
            break;
        }
        case Command::Kind::kWoodRow:
        case Command::Kind::kWoodOne: {
            // Same two calls as for the virus: with slot at -1 the board picks a place, and after
            // the wait the call with that slot carries it out. A negative slot after the first
            // call means no target was found.
            int slot = -1;
            const bool row = command.kind == Command::Kind::kWoodRow;
            if (row) {
                board->addWoodGemcell(slot);
            } else {
                board->addRandWoodGem(slot);
            }
            found = slot >= 0;
            if (found) {
                stepSeconds(kWoodSkillWaitSec);
                if (row) {
                    board->addWoodGemcell(slot);
                } else {
                    board->addRandWoodGem(slot);
                }
            }
            break;
        }
        case Command::Kind::kGray:
            board->addGaryImageToGem();
            found = true;
            break;
        case Command::Kind::kDestroySpecials:
            // Looks for a special gem before destroying, since afterwards there may be none left
            // to find.
            for (int slot = 0; slot < BoardModel::kVisibleSlots && !found; ++slot) {
                const GemCellEx* gem = board->safeGetCell(slot);
                found = gem != nullptr && gem->modifier != MODIFIER_NONE;
            }
            board->destoryGemSpecial();
            break;
        case Command::Kind::kDestroy:
            // Reports what was asked for, not how many gems went: "destroy 0" gives false,
            // "destroy 3" gives true.
            found = command.number > 0;
            board->destoryGemRand(static_cast<int>(command.number));
            break;
        default:
            break;
    }
    stepUntilSettled(board);
    return found;
}

// Runs one command to its end; the result becomes "played" in the output. Seeds, waits and
// settings always give false, a redeal always true.
bool play(BoardLayer* board, const Command& command) {
    switch (command.kind) {
        case Command::Kind::kSeed:
            srand48(command.number);
            return false;
        case Command::Kind::kWait:
            stepSeconds(command.seconds);
            return false;
        case Command::Kind::kTap:
        case Command::Kind::kSwap:
            return playTouch(board, command);
        case Command::Kind::kMineral:
        case Command::Kind::kStage:
            return false;  // settings, applied before the board was made
        case Command::Kind::kRedeal:
            board->refresh(command.all);
            stepUntilSettled(board);
            return true;
        default:
            return playSkill(board, command);
    }
}

void loadBoard(BoardLayer* board, const BoardProbeScript& script) {
    // Ice left from the generated board is cleared first, because the second pass below only adds
    // ice and would leave old ice standing.
    for (int slot = 0; slot < BoardModel::kVisibleSlots; ++slot)
        board->putIce(slot / 6, slot % 6, false);
    int wood = 0;
    for (int row = 0; row < BoardModel::kVisibleRows; ++row) {
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            const BoardProbeScript::Slot& slot = script.rows[row][col];
            board->putGem(row, col, slot.empty, slot.type, slot.modifier);
            wood += !slot.empty && slot.type == ELE_WOOD;
        }
    }
    // Virus and ice go on in a pass of their own, once every gem of the script is in place.
    for (int row = 0; row < BoardModel::kVisibleRows; ++row) {
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            const BoardProbeScript::Slot& slot = script.rows[row][col];
            if (slot.virus) board->putVirus(row, col);
            if (slot.ice) board->putIce(row, col, true);
        }
    }
    // The counter has to match the gems just placed by hand; on stages of another type it is 0
    // even if the script contains wood.
    board->getModel().woodCount = script.stageType == 1 ? wood : 0;
    board->getModel().mineralTimer = 0.0f;
}

}  // namespace

int BoardProbe::runText(const std::string& text, const std::string& name, std::ostream& out,
                        std::ostream& err) {
    BoardProbeScript script;
    std::string error;
    // Parsing comes first, so a malformed script fails before any scene or board is made.
    if (!BoardProbeScript::parse(text, name, script, error)) {
        err << error << "\n";
        return 2;
    }
    srand48(1);
    // A story stage outside the tutorial, with the file's hazards.
    BoardRecorder* scene = BoardRecorder::create(&out);
    if (scene == nullptr) {
        err << name << ": the board could not be made\n";
        return 2;
    }
    ConfigCopyData stage;
    stage.id = 1;
    stage.type = script.stageType;
    stage.amount = script.stageAmount;
    BoardLayer* board = BoardLayer::create(5, script.mineral, stage, false, scene);
    if (board == nullptr) {
        err << name << ": the board could not be made\n";
        return 2;
    }
    scene->setPlayerBoard(board);
    eng::Director* director = eng::Director::getInstance();
    // A process may run several scripts: the first starts the director, later ones replace the
    // scene that is still running.
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    step();
    // The board first comes to rest with the gems it was created with; loadBoard then replaces
    // them.
    stepUntilSettled(board);
    loadBoard(board, script);
    step();
    // Making and settling the board may use up random numbers. Seeding again gives the commands
    // the same sequence however many that took, unless the script sets its own seed.
    srand48(1);
    // Done only after loading, and only for scripts with a hazard, so plain scripts keep the
    // shorter output.
    if (script.hazards) {
        scene->setWritesHazardEvents(true);
        scene->startBattleClock();
    }
    for (const Command& command : script.commands) {
        const bool played = play(board, command);
        printBoard(board, command, played, out);
        if (script.hazards) printHazards(board, out);
    }
    out.flush();
    return 0;
}

int BoardProbe::check(const std::string& text, const std::string& name, std::ostream& err) {
    BoardProbeScript script;
    std::string error;
    if (!BoardProbeScript::parse(text, name, script, error)) {
        err << error << "\n";
        return 2;
    }
    return 0;
}

int BoardProbe::run(const std::string& file, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // A directory is tested for by itself because some systems let it be opened like a file. The
    // error_code form does not throw; a missing path gives false here and is reported by the open
    // below.
    if (std::filesystem::is_directory(file, ec)) {
        err << file << ": is a directory, not a board file\n";
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ": cannot be read\n";
        return 2;
    }
    // One byte more than allowed tells a file at the limit from a longer one, and a device
    // that never ends (/dev/zero) is not read past it.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case, so only
    // bad() counts as an error. gcount() then gives the real length.
    if (in.bad()) {
        err << file << ": cannot be read\n";
        return 2;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        err << file << ": larger than 1 MiB, not a board file\n";
        return 2;
    }
    return runText(text, file, out, err);
}

int runBoardProbe(const std::string& file, std::ostream& out, std::ostream& err) {
    return BoardProbe::run(file, out, err);
}
