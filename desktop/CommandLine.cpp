/*
 * Turns argv into a CommandLine, or into nothing plus an error message. parse walks the arguments
 * once, left to right, and checks each value as it is read; rules that tie options together wait
 * until the loop is over, so the order of options does not matter. The first problem found ends
 * the parse. When an option is repeated, its last value stands.
 */
#include "desktop/CommandLine.h"

#include "game/online/RequestServer.h"

#include <charconv>  // std::from_chars: one locale-free reading of numbers
#include <cmath>     // std::isfinite for numeric options
#include <cstdio>    // sscanf for --window WxH
#include <cstring>
#include <limits>

namespace {

// 2^64: the frame counter's range.
constexpr double kMaxFrames = 18446744073709551616.0;

// Numbers are read as everywhere else in the program (the board probe's too): decimal,
// the whole text, no sign but '-', no hexadecimal, nothing infinite.
bool parseNumber(const char* text, double& out) {
    // Refused up front, because strlen needs a real text and an empty one holds no number.
    if (text == nullptr || *text == '\0') return false;
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto [ptr, error] = std::from_chars(text, end, value);
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of end and
    // is refused. It also reads "inf" and "nan" without an error, which is why isfinite is asked.
    // out is written only on success; an exponent is allowed, so "1e3" gives 1000.
    if (error != std::errc() || ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

const char* CommandLine::usage() {
    // Adjacent literals join into one constant string, so the returned pointer stays valid for the
    // whole run and nobody has to free it.
    return "usage: gemwall [options]\n"
           "  --headless        no window: offscreen target, silent audio\n"
           "  --seconds S       run S seconds of game time, then exit 0\n"
           "  --dt D            fixed frame step in seconds (default 1/60)\n"
           "  --data-dir DIR    the writable directory (default $XDG_DATA_HOME/gemwall)\n"
           "  --assets DIR      the resource root (default: the build's asset folder)\n"
           "  --screenshot FILE write the last frame to FILE as PNG on exit\n"
           "  --dump-store      print every stored key with its stored text and exit\n"
           "  --engine-demo     show the engine's show-case screen instead of the game\n"
           "  --board-demo      play one board alone (touch or mouse)\n"
           "  --autoplay        with --board-demo or --stage: the board plays on its own\n"
           "  --auto-skills     with --stage: full bars release their fairies on their own\n"
           "  --stage N         open story stage N straight into battle with the stored line-up\n"
           "  --mineral         with --stage: the stage's mineral version\n"
           "  --seed N          with --stage or --board-demo: seed the random generator with N\n"
           "                    (0 to 2147483647), so that a run can be played again alike\n"
           "  --battle-probe F  run the battle script F headless and print the fight as JSON\n"
           "  --board-probe F   play the board file F headless and print what the board does\n"
           "  --window WxH      the window's size in pixels (default 1136x640)\n"
           "  --offline         the host reports no network\n"
           "  --host-log        print every call of the host bridge as a JSON line\n"
           "  --host-probe F    play the host script F headless (a window with --window)\n"
           "  --script F        play the menu script F, printing what it sees as JSON lines\n"
           "  --server URL      the game server (default "
           "http://127.0.0.1:4568/gameserver/OpenAPI)\n"
           "  --net-probe F     play the game-server script F headless, print JSON lines\n"
           "  --net-log F       write what the game-server client does to F as JSON lines\n"
           "  --launch-report   print when the first frame and the title were drawn, exit there\n"
           "  --help            this text\n";
}

std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv,
                                              std::string& error) {
    CommandLine line;
    // These two keep the numbers as the user typed them, for the frame-count message after the
    // loop. dtText starts as "1/60" because the default step was never typed.
    const char* secondsText = "";
    const char* dtText = "1/60";
    // Starts at 1, since argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Null for the last argument. Whatever follows an option that needs a value is taken as
        // that value, even with a leading dash, so "--seed -5" reaches the range check and gets
        // its message.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        // Sets error itself, so a caller only has to return when the answer is false.
        auto needValue = [&](const char* name) {
            if (next == nullptr) error = std::string(name) + " needs a value";
            return next != nullptr;
        };
        if (std::strcmp(arg, "--headless") == 0) {
            line.headless = true;
        } else if (std::strcmp(arg, "--dump-store") == 0) {
            line.dumpStore = true;
        } else if (std::strcmp(arg, "--engine-demo") == 0) {
            line.engineDemo = true;
        } else if (std::strcmp(arg, "--board-demo") == 0) {
            line.boardDemo = true;
        } else if (std::strcmp(arg, "--autoplay") == 0) {
            line.autoplay = true;
        } else if (std::strcmp(arg, "--launch-report") == 0) {
            line.launchReport = true;
        } else if (std::strcmp(arg, "--auto-skills") == 0) {
            line.autoSkills = true;
        } else if (std::strcmp(arg, "--board-probe") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.boardProbe = next;
            // The value is used up; without this step the next round would read it as an option.
            ++i;
        } else if (std::strcmp(arg, "--battle-probe") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.battleProbe = next;
            ++i;
        } else if (std::strcmp(arg, "--mineral") == 0) {
            line.mineral = true;
        } else if (std::strcmp(arg, "--stage") == 0) {
            if (!needValue(arg)) return std::nullopt;
            double value = 0;
            // The range is tested before the cast, because converting a double that does not fit
            // an int is undefined. The cast then finds fractions: 2.5 becomes 2, which differs
            // from 2.5 and is refused, while "3.0" passes as 3.
            if (!parseNumber(next, value) || value < 1 || value > 100000 ||
                value != static_cast<double>(static_cast<int>(value))) {
                error = std::string("--stage needs a stage number >= 1, not '") + next + "'";
                return std::nullopt;
            }
            line.stage = static_cast<int>(value);
            ++i;
        } else if (std::strcmp(arg, "--seed") == 0) {
            if (!needValue(arg)) return std::nullopt;
            double value = 0;
            // Same order as for --stage: range first, then the cast that exposes fractions. The
            // upper limit fits a long even where that type has 32 bits.
            if (!parseNumber(next, value) || value < 0 || value > 2147483647.0 ||
                value != static_cast<double>(static_cast<long>(value))) {
                error = std::string("--seed needs a whole number from 0 to 2147483647, not '") +
                        next + "'";
                return std::nullopt;
            }
            // The optional tells a seed of 0 from no seed at all, whereas stage uses 0 for none.
            line.seed = static_cast<long>(value);
            ++i;
        } else if (std::strcmp(arg, "--window") == 0) {
            if (!needValue(arg)) return std::nullopt;
            int width = 0, height = 0;
            char extra = 0;
            // extra catches trailing text: "800x600" fills two fields and passes, "800x600p" fills
            // three and "800" only one, so both are refused.
            if (std::sscanf(next, "%dx%d%c", &width, &height, &extra) != 2 || width < 64 ||
                height < 64 || width > 16384 || height > 16384) {
                error =
                    std::string("--window needs WxH in pixels (64 to 16384), not '") + next + "'";
                return std::nullopt;
            }
            line.windowSizePx = std::make_pair(width, height);
            ++i;
        } else if (std::strcmp(arg, "--offline") == 0) {
            line.offline = true;
        } else if (std::strcmp(arg, "--host-log") == 0) {
            line.hostLog = true;
        } else if (std::strcmp(arg, "--host-probe") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.hostProbe = next;
            ++i;
        } else if (std::strcmp(arg, "--script") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.scriptPath = next;
            ++i;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Only sets a flag; the remaining arguments are still checked, and a bad one still
            // fails the parse.
            line.help = true;
        } else if (std::strcmp(arg, "--seconds") == 0) {
            if (!needValue(arg)) return std::nullopt;
            double value = 0;
            // Zero is a valid length here, unlike for --dt, which is a divisor later.
            if (!parseNumber(next, value) || value < 0) {
                error = std::string("--seconds needs a number of seconds >= 0, not '") + next + "'";
                return std::nullopt;
            }
            line.seconds = value;
            secondsText = next;
            ++i;
        } else if (std::strcmp(arg, "--dt") == 0) {
            if (!needValue(arg)) return std::nullopt;
            double value = 0;
            if (!parseNumber(next, value) || value <= 0 || value > 1) {
                error = std::string("--dt needs a step in seconds in (0, 1], not '") + next + "'";
                return std::nullopt;
            }
            // Frames step by a float: a smaller step would be no time at all.
            if (value < std::numeric_limits<float>::min()) {
                error = std::string("--dt '") + next + "' is too small a step for a frame";
                return std::nullopt;
            }
            line.dtSec = value;
            dtText = next;
            ++i;
        } else if (std::strcmp(arg, "--data-dir") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.dataDir = next;
            ++i;
        } else if (std::strcmp(arg, "--screenshot") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.screenshotPath = next;
            ++i;
        } else if (std::strcmp(arg, "--assets") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.assetsDir = next;
            ++i;
        } else if (std::strcmp(arg, "--server") == 0) {
            if (!needValue(arg)) return std::nullopt;
            // RequestServer decides what counts as a usable address, so the rule is not repeated
            // here.
            if (!RequestServer::isValidServerUrl(next)) {
                error = std::string("--server needs an http:// URL, not '") + next + "'";
                return std::nullopt;
            }
            line.serverUrl = next;
            ++i;
        } else if (std::strcmp(arg, "--net-probe") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.netProbe = next;
            ++i;
        } else if (std::strcmp(arg, "--net-log") == 0) {
            if (!needValue(arg)) return std::nullopt;
            line.netLog = next;
            ++i;
        } else {
            // A bare word, such as a file name without its option, ends here too.
            error = std::string("unknown option '") + arg + "'";
            return std::nullopt;
        }
    }
    // The run ends after a count of frames, seconds / dt rounded up: it must be a number of
    // frames that can be counted.
    if (line.seconds && !(*line.seconds / line.dtSec < kMaxFrames)) {
        error = std::string("--seconds ") + secondsText + " with --dt " + dtText +
                " makes more frames than can be counted";
        return std::nullopt;
    }
    // The loop accepts only stages from 1 up, so 0 here means that --stage was not given.
    if (line.autoSkills && line.stage == 0) {
        error = "--auto-skills goes with --stage";
        return std::nullopt;
    }
    // Either companion is enough, so the message appears only when both are missing.
    if (line.autoplay && !line.boardDemo && line.stage == 0) {
        error = "--autoplay goes with --board-demo or --stage";
        return std::nullopt;
    }
    // Asks whether a seed was given, not what it is, so a lone "--seed 0" is refused as well.
    if (line.seed && !line.boardDemo && line.stage == 0) {
        error = "--seed goes with --stage or --board-demo";
        return std::nullopt;
    }
    // Stricter than the two checks above: --board-demo does not satisfy it.
    if (line.mineral && line.stage == 0) {
        error = "--mineral goes with --stage";
        return std::nullopt;
    }
    // error is left as the caller passed it; success shows only in the returned value.
    return line;
}
