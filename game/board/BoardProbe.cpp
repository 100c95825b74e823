#include "game/board/BoardProbe.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/battle/GameScene.h"
#include "game/board/BoardLayer.h"
#include "game/board/BoardText.h"

#include <array>
#include <charconv>  // std::from_chars: one locale-free reading of every number
#include <cmath>     // std::isfinite for the seconds of a wait
#include <cstdlib>   // srand48 seeds the game's random source
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr float kStepSec = 1.0f / 60.0f;
constexpr float kSettleLimitSec = 30.0f;
constexpr double kWaitLimitSec = 3600.0;
constexpr float kDragUnits = 30.0f;

struct Slot {
    bool empty = true;
    ELE_TYPE type = ELE_NONE;
    GemCellModifier modifier = MODIFIER_NONE;
};

struct Command {
    enum class Kind { kSeed, kSwap, kTap, kWait } kind = Kind::kWait;
    std::string text;
    long seed = 0;
    int slot[4] = {0, 0, 0, 0};
    double seconds = 0.0;
};

struct ProbeInput {
    std::array<std::array<Slot, BoardModel::kColumns>, BoardModel::kVisibleRows>
        rows;  // row 0 first
    std::vector<Command> commands;
};

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Whole numbers and seconds are read the same way, by std::from_chars: decimal only, the
// whole word, no sign but '-'.
bool parseInt(const std::string& word, long& value) {
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    return !word.empty() && error == std::errc() && ptr == end;
}

bool parseSeconds(const std::string& word, double& value) {
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    return !word.empty() && error == std::errc() && ptr == end && std::isfinite(value);
}

// Parses a command line; on failure returns false with reason set.
bool parseCommand(const std::vector<std::string>& words, Command& command, std::string& reason) {
    const std::string& verb = words.front();
    size_t operands = 0;
    if (verb == "seed" || verb == "wait") {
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
    if (verb == "wait") {
        command.kind = Command::Kind::kWait;
        if (!parseSeconds(words[1], command.seconds) || command.seconds < 0.0) {
            reason = "'" + words[1] + "' is not a number of seconds";
            return false;
        }
        if (command.seconds > kWaitLimitSec) {
            reason = "a wait is at most 3600 seconds";
            return false;
        }
        return true;
    }
    if (verb == "seed") {
        command.kind = Command::Kind::kSeed;
        if (!parseInt(words[1], command.seed)) {
            reason = "'" + words[1] + "' is not a whole number";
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

bool parseProbe(const std::string& text, const std::string& name, ProbeInput& input,
                std::string& error) {
    // Editors on some systems start a UTF-8 file with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark;
    std::istringstream in(marked ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int lineNumber = 0;
    int boardRows = 0;
    auto fail = [&](const std::string& reason) {
        error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = splitWords(line);
        if (words.empty() || words.front()[0] == '#') continue;
        if (boardRows < BoardModel::kVisibleRows) {
            if (words.size() != BoardModel::kColumns) {
                return fail("a board row has 6 tokens, this one has " +
                            std::to_string(words.size()));
            }
            const int row = BoardModel::kVisibleRows - 1 - boardRows;
            for (int col = 0; col < BoardModel::kColumns; ++col) {
                Slot& slot = input.rows[row][col];
                if (!BoardText::parseToken(words[col], slot.empty, slot.type, slot.modifier)) {
                    return fail("unknown token '" + words[col] + "'");
                }
            }
            ++boardRows;
            continue;
        }
        Command command;
        std::string reason;
        if (!parseCommand(words, command, reason)) return fail(reason);
        for (const std::string& word : words) {
            command.text += (command.text.empty() ? "" : " ") + word;
        }
        input.commands.push_back(command);
    }
    if (boardRows < BoardModel::kVisibleRows) {
        return fail("the board needs 7 rows, the file has " + std::to_string(boardRows));
    }
    return true;
}

// Writes every listener call of the board as one JSON line.
class ProbeScene : public GameScene {
public:
    static ProbeScene* create(std::ostream& out) {
        auto* scene = new ProbeScene(out);
        // A story stage without hazards, outside the tutorial.
        if (!scene->initWithStage(1, false, false, false)) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    void onCombo(int count, bool cascade) override {
        m_out << "{\"call\":\"onCombo\",\"count\":" << count
              << ",\"cascade\":" << (cascade ? "true" : "false") << "}\n";
        GameScene::onCombo(count, cascade);
    }
    void onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                      int explosiveCount, int rowColumnCount, int hypercubeCount) override {
        m_out << "{\"call\":\"onGemExplode\",\"report\":[";
        bool firstList = true;
        for (const auto& [key, gems] : report) {
            m_out << (firstList ? "" : ",") << "{\"key\":" << static_cast<int>(key)
                  << ",\"gems\":[";
            firstList = false;
            bool firstGem = true;
            for (const auto& gem : gems) {
                m_out << (firstGem ? "" : ",") << "[" << gem->row << "," << gem->col << ","
                      << static_cast<int>(gem->type) << "]";
                firstGem = false;
            }
            m_out << "]}";
        }
        m_out << "],\"multiplier\":" << multiplier << ",\"explosive\":" << explosiveCount
              << ",\"rowColumn\":" << rowColumnCount << ",\"hypercube\":" << hypercubeCount
              << "}\n";
        GameScene::onGemExplode(report, multiplier, board, explosiveCount, rowColumnCount,
                                hypercubeCount);
    }
    void onExplosiveCombo() override { call("onExplosiveCombo"); }
    void onRowColumnRemoveCombo() override { call("onRowColumnRemoveCombo"); }
    void onHypercubeCombo() override { call("onHypercubeCombo"); }
    void onClearUserUserRemoveGemTime() override { call("onClearUserUserRemoveGemTime"); }
    void onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) override {
        m_out << "{\"call\":\"onMonsterAttackWall\",\"damage\":" << damage << "}\n";
        GameScene::onMonsterAttackWall(monster, damage, flag);
    }
    void gameWin(bool forced) override {
        m_out << "{\"call\":\"gameWin\",\"forced\":" << (forced ? "true" : "false") << "}\n";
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

private:
    explicit ProbeScene(std::ostream& out) : m_out(out) {}
    void call(const char* name) { m_out << "{\"call\":\"" << name << "\"}\n"; }

    std::ostream& m_out;
};

void step() {
    eng::Director::getInstance()->mainLoop(kStepSec);
}

void stepUntilSettled(const BoardLayer* board) {
    for (float elapsed = 0.0f; elapsed < kSettleLimitSec && !board->isSettled();
         elapsed += kStepSec) {
        step();
    }
}

eng::Vec2 slotPoint(const BoardLayer* board, int row, int col) {
    return board->convertToWorldSpace(board->getGemPosition(row, col));
}

void printBoard(BoardLayer* board, const Command& command, bool played, std::ostream& out) {
    out << "{\"command\":\"" << command.text << "\",\"played\":" << (played ? "true" : "false")
        << ",\"board\":[";
    for (int row = BoardModel::kVisibleRows - 1; row >= 0; --row) {
        out << "\"";
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            out << (col > 0 ? " " : "") << BoardText::token(board->safeGetCell(row, col));
        }
        out << "\"" << (row > 0 ? "," : "");
    }
    out << "]}\n";
}

bool play(BoardLayer* board, const Command& command) {
    eng::Director* director = eng::Director::getInstance();
    const int movesBefore = board->getStats().moves;
    switch (command.kind) {
        case Command::Kind::kSeed:
            srand48(command.seed);
            return false;
        case Command::Kind::kWait:
            for (double t = 0.0; t + kStepSec / 2 < command.seconds; t += kStepSec) step();
            return false;
        case Command::Kind::kTap: {
            const eng::Vec2 point = slotPoint(board, command.slot[0], command.slot[1]);
            director->queueTouchBegan(0, point);
            step();
            director->queueTouchEnded(0, point);
            step();
            break;
        }
        case Command::Kind::kSwap: {
            const eng::Vec2 from = slotPoint(board, command.slot[0], command.slot[1]);
            const eng::Vec2 to = slotPoint(board, command.slot[2], command.slot[3]);
            eng::Vec2 direction = to - from;
            const float length = direction.length();
            if (length > 0.0f) direction = direction / length;
            director->queueTouchBegan(0, from);
            step();
            for (int i = 1; i <= 3; ++i) {
                director->queueTouchMoved(0, from + direction * (kDragUnits * i / 3.0f));
                step();
            }
            director->queueTouchEnded(0, from + direction * kDragUnits);
            step();
            break;
        }
    }
    stepUntilSettled(board);
    return board->getStats().moves > movesBefore;
}

}  // namespace

int BoardProbe::runText(const std::string& text, const std::string& name, std::ostream& out,
                        std::ostream& err) {
    ProbeInput input;
    std::string error;
    if (!parseProbe(text, name, input, error)) {
        err << error << "\n";
        return 2;
    }
    srand48(1);
    ProbeScene* scene = ProbeScene::create(out);
    if (scene == nullptr) {
        err << name << ": the board could not be made\n";
        return 2;
    }
    BoardLayer* board = BoardLayer::create(5, false, ConfigCopyData{}, false, scene);
    if (board == nullptr) {
        err << name << ": the board could not be made\n";
        return 2;
    }
    scene->setPlayerBoard(board);
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    step();
    stepUntilSettled(board);
    for (int row = 0; row < BoardModel::kVisibleRows; ++row) {
        for (int col = 0; col < BoardModel::kColumns; ++col) {
            const Slot& slot = input.rows[row][col];
            board->putGem(row, col, slot.empty, slot.type, slot.modifier);
        }
    }
    step();
    srand48(1);
    for (const Command& command : input.commands) {
        const bool played = play(board, command);
        printBoard(board, command, played, out);
    }
    out.flush();
    return 0;
}

int BoardProbe::check(const std::string& text, const std::string& name, std::ostream& err) {
    ProbeInput input;
    std::string error;
    if (!parseProbe(text, name, input, error)) {
        err << error << "\n";
        return 2;
    }
    return 0;
}

int BoardProbe::run(const std::string& file, std::ostream& out, std::ostream& err) {
    std::error_code ec;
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
