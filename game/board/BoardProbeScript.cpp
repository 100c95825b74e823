/*
 * Turns the text of a board script into the starting board, the stage settings and a list of
 * checked commands. Each line is split into words; the first seven that are neither blank nor
 * comments fill the board, and the rest go to one of two command parsers, chosen by their first
 * word. These parsers fill a Command or give a reason, and parse puts the file name and line
 * number in front of that reason. Parsing stops at the first error. Rules that span several lines,
 * such as where "mineral" and "stage" may stand, are kept in parse itself.
 */
#include "game/board/BoardProbeScript.h"

#include "game/board/BoardText.h"

#include <charconv>  // std::from_chars: one locale-free reading of every number
#include <cmath>     // std::isfinite for the seconds of a wait
#include <sstream>
#include <string_view>

namespace {

// At 60 steps a second this allows 216000 steps for one wait.
constexpr double kWaitLimitSec = 3600.0;

using Command = BoardProbeScript::Command;

// Any amount of white space separates words, and a blank line gives an empty list, so callers must
// test for that before using front().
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
    // Comparing ptr with end rejects trailing characters such as "12x". A number too large for
    // long comes back as an error, not as a clipped value.
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    return !word.empty() && error == std::errc() && ptr == end;
}

// from_chars also accepts "inf" and "nan" for floating point, which is why the result must pass
// isfinite.
bool parseSeconds(const std::string& word, double& value) {
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    return !word.empty() && error == std::errc() && ptr == end && std::isfinite(value);
}

// Reads count numbers from words[first] on as row, column, row, column; the caller must have
// checked that so many words exist. "swap 0 1 0 2" fills slot with 0, 1, 0, 2, while "tap 7 0"
// fails because rows end at 6. A failure can leave slot partly filled, but parse then drops the
// command.
bool parseSlot(const std::vector<std::string>& words, size_t first, int count, Command& command,
               std::string& reason) {
    for (int i = 0; i < count; ++i) {
        long value = 0;
        const std::string& word = words[first + i];
        if (!parseInt(word, value)) {
            reason = "'" + word + "' is not a whole number";
            return false;
        }
        const bool isRow = i % 2 == 0;
        const long limit = isRow ? BoardModel::kVisibleRows : BoardModel::kColumns;
        if (value < 0 || value >= limit) {
            reason = std::string(isRow ? "row " : "column ") + word + " is off the board";
            return false;
        }
        command.slot[i] = static_cast<int>(value);
    }
    return true;
}

bool operandCount(const std::vector<std::string>& words, size_t operands, std::string& reason) {
    // words includes the command word itself, so "tap 2 3" has 3 words and 2 operands.
    if (words.size() == operands + 1) return true;
    reason = "'" + words.front() + "' takes " + std::to_string(operands) + " operand" +
             (operands == 1 ? "" : "s");
    return false;
}

// Negative numbers and words that are no number share one message. Seeds use parseInt directly,
// since they may be negative.
bool parseNumber(const std::string& word, long& value, std::string& reason) {
    if (parseInt(word, value) && value >= 0) return true;
    reason = "'" + word + "' is not a whole number of at least 0";
    return false;
}

// The commands of the first probe files: seed, wait, tap, swap.
bool parseMoveCommand(const std::vector<std::string>& words, Command& command,
                      std::string& reason) {
    const std::string& verb = words.front();
    if (verb == "wait") {
        if (!operandCount(words, 1, reason)) return false;
        command.kind = Command::Kind::kWait;
        // A negative wait such as "-1" is a valid number but is refused here with the same
        // message.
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
        if (!operandCount(words, 1, reason)) return false;
        command.kind = Command::Kind::kSeed;
        if (!parseInt(words[1], command.number)) {
            reason = "'" + words[1] + "' is not a whole number";
            return false;
        }
        return true;
    }
    // Whatever is left must be a swap, because parse sends only four verbs to this function.
    const bool tap = verb == "tap";
    if (!operandCount(words, tap ? 2 : 4, reason)) return false;
    command.kind = tap ? Command::Kind::kTap : Command::Kind::kSwap;
    return parseSlot(words, 1, tap ? 2 : 4, command, reason);
}

// One-word choices: "ice row|one", "wood row|one", "destroy specials|N", "redeal [all]".
bool parseHazardCommand(const std::vector<std::string>& words, Command& command,
                        std::string& reason) {
    const std::string& verb = words.front();
    const std::string second = words.size() > 1 ? words[1] : "";
    if (verb == "mineral" || verb == "gray") {
        if (!operandCount(words, 0, reason)) return false;
        command.kind = verb == "mineral" ? Command::Kind::kMineral : Command::Kind::kGray;
        return true;
    }
    if (verb == "redeal") {
        if (words.size() > 2 || (words.size() == 2 && second != "all")) {
            reason = "'redeal' takes nothing or 'all'";
            return false;
        }
        command.kind = Command::Kind::kRedeal;
        // The size check above has already made sure that a second word can only be "all".
        command.all = words.size() == 2;
        return true;
    }
    if (verb == "ice" || verb == "wood") {
        if (words.size() != 2 || (second != "row" && second != "one")) {
            reason = "'" + verb + "' takes 'row' or 'one'";
            return false;
        }
        const bool row = second == "row";
        command.kind = verb == "ice" ? (row ? Command::Kind::kIceRow : Command::Kind::kIceOne)
                                     : (row ? Command::Kind::kWoodRow : Command::Kind::kWoodOne);
        return true;
    }
    if (verb == "destroy") {
        if (!operandCount(words, 1, reason)) return false;
        if (second == "specials") {
            command.kind = Command::Kind::kDestroySpecials;
            return true;
        }
        // Any word other than "specials" has to be a count, so a misspelt one is reported as not
        // being a whole number.
        command.kind = Command::Kind::kDestroy;
        return parseNumber(second, command.number, reason);
    }
    if (verb == "virus") {
        if (words.size() != 2 && words.size() != 4) {
            reason = "'virus' takes a strength, or a row, a column and a strength";
            return false;
        }
        command.kind = Command::Kind::kVirus;
        // The word count decides the form: "virus 3" has only a strength, "virus 2 1 3" means row
        // 2, column 1, strength 3. The strength is the last word in both, and three words fit
        // neither.
        command.hasSlot = words.size() == 4;
        if (command.hasSlot && !parseSlot(words, 1, 2, command, reason)) return false;
        return parseNumber(words.back(), command.number, reason);
    }
    if (verb == "stage") {
        command.kind = Command::Kind::kStage;
        // Only this stage type goes without an amount; wood and ice need one of at least 0.
        if (second == "mysterious" && words.size() == 2) return true;
        if ((second == "wood" || second == "ice") && words.size() == 3) {
            return parseNumber(words[2], command.number, reason);
        }
        reason = "'stage' takes 'wood N', 'ice N' or 'mysterious'";
        return false;
    }
    reason = "unknown command '" + verb + "'";
    return false;
}

// Tells which commands act on the board. The four excluded kinds may stand before a "stage" line,
// since the stage has to be known when the board is made.
bool isMove(Command::Kind kind) {
    return kind != Command::Kind::kSeed && kind != Command::Kind::kWait &&
           kind != Command::Kind::kMineral && kind != Command::Kind::kStage;
}

}  // namespace

// Only sets flags and appends commands, so script must be freshly made; results of an earlier
// parse would stay in it. On failure error is set and script may be half filled.
bool BoardProbeScript::parse(const std::string& text, const std::string& name,
                             BoardProbeScript& script, std::string& error) {
    // Editors on some systems start a UTF-8 file with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // substr on a view shorter than three bytes returns what there is, so short and empty texts
    // need no check of their own.
    const bool marked = std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark;
    std::istringstream in(marked ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int lineNumber = 0;
    int boardRows = 0;
    bool moved = false;
    // lineNumber counts blank and comment lines too, so it matches what an editor shows. For a
    // missing board row it is the last line read.
    auto fail = [&](const std::string& reason) {
        error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = splitWords(line);
        // words.front() has at least one character, so reading [0] is valid. Leading spaces are
        // gone by now, so an indented '#' starts a comment as well.
        if (words.empty() || words.front()[0] == '#') continue;
        if (boardRows < BoardModel::kVisibleRows) {
            if (words.size() != BoardModel::kColumns) {
                return fail("a board row has 6 tokens, this one has " +
                            std::to_string(words.size()));
            }
            // The file lists the top row first while rows count from the bottom: the first board
            // line goes to row 6, the seventh to row 0.
            const int row = BoardModel::kVisibleRows - 1 - boardRows;
            for (int col = 0; col < BoardModel::kColumns; ++col) {
                Slot& slot = script.rows[row][col];
                std::string reason;
                if (!BoardText::parseMarkedToken(words[col], slot.empty, slot.type, slot.modifier,
                                                 slot.virus, slot.ice, reason)) {
                    return fail(reason);
                }
                const bool hazard =
                    slot.type == ELE_WOOD || slot.type == ELE_STONE || slot.type == ELE_MYSTERIOUS;
                // One hazard on the starting board is enough to switch on the hazard output for
                // the whole run.
                if (slot.virus || slot.ice || (!slot.empty && hazard)) script.hazards = true;
            }
            ++boardRows;
            continue;
        }
        Command command;
        std::string reason;
        const std::string& verb = words.front();
        const bool first = verb == "seed" || verb == "wait" || verb == "tap" || verb == "swap";
        if (!(first ? parseMoveCommand(words, command, reason)
                    : parseHazardCommand(words, command, reason))) {
            return fail(reason);
        }
        // Since the list must still be empty, even a "seed" or "stage" before "mineral" is an
        // error, and so is a second "mineral".
        if (command.kind == Command::Kind::kMineral && !script.commands.empty()) {
            return fail("'mineral' is only the first command");
        }
        if (command.kind == Command::Kind::kStage && moved) {
            return fail("'stage' comes before any move");
        }
        // Updated after the stage check, so it speaks only of earlier commands there: "seed 4" and
        // then "stage wood 5" passes, "tap 0 0" and then "stage wood 5" fails.
        moved = moved || isMove(command.kind);
        if (!first) script.hazards = true;
        if (command.kind == Command::Kind::kMineral) script.mineral = true;
        if (command.kind == Command::Kind::kStage) {
            // The parser has let through only three words, so the last case can only be
            // "mysterious". A later "stage" line replaces the values of an earlier one.
            script.stageType = words[1] == "wood" ? 1 : words[1] == "ice" ? 2 : 3;
            script.stageAmount = static_cast<int>(command.number);
        }
        // Rebuilds the command with single spaces, so "tap  2   3" is printed as "tap 2 3"
        // whatever the spacing in the file.
        for (const std::string& word : words) {
            command.text += (command.text.empty() ? "" : " ") + word;
        }
        script.commands.push_back(command);
    }
    // Only a file that ends too early gets here with rows missing; from the eighth counted line
    // on, everything is read as a command.
    if (boardRows < BoardModel::kVisibleRows) {
        return fail("the board needs 7 rows, the file has " + std::to_string(boardRows));
    }
    return true;
}
