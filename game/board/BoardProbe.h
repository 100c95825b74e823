#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// The board probe: puts a fixed board in front of the real board code, plays touches on it
// with stepped time and prints, one JSON object per line, every call the board makes to the
// battle scene and the board after each command.
//
// The file is plain text of at most 1 MiB (a UTF-8 byte order mark at its start is skipped);
// blank lines and lines starting with '#' are ignored. The first 7 other lines are the
// visible board, top row first, 6 tokens each (see BoardText). Then one command per line:
// "seed N", "swap R1 C1 R2 C2", "tap R C", "wait S". Rows count from 0 at the bottom,
// columns from 0 at the left. Numbers are decimal: whole numbers an optional '-' and digits,
// seconds may add a fraction and an exponent ("1.5", "2e-1"); no '+', hexadecimal, "inf" or
// spaces inside.
class BoardProbe {
public:
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Exit status: 0 when the file ran, 2 when it is malformed or unreadable, larger than
    // kMaxFileBytes, or a directory (one error line naming the file, the line and the reason
    // on err; nothing runs).
    static int run(const std::string& file, std::ostream& out, std::ostream& err);
    // The same for the text of a file; name is used in error lines.
    static int runText(const std::string& text, const std::string& name, std::ostream& out,
                       std::ostream& err);
    // Reads text as runText does without running anything: 0 when it would run, 2 with the
    // error line on err.
    static int check(const std::string& text, const std::string& name, std::ostream& err);
};

// The desktop program's --board-probe: BoardProbe::run.
int runBoardProbe(const std::string& file, std::ostream& out, std::ostream& err);
