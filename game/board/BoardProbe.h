#pragma once

#include <iosfwd>
#include <string>

// The board probe: puts a fixed board in front of the real board code, plays touches on it
// with stepped time and prints, one JSON object per line, every call the board makes to the
// battle scene and the board after each command.
//
// The file is plain text; blank lines and lines starting with '#' are ignored. The first 7
// other lines are the visible board, top row first, 6 tokens each (see BoardText). Then one
// command per line: "seed N", "swap R1 C1 R2 C2", "tap R C", "wait S". Rows count from 0 at
// the bottom, columns from 0 at the left.
class BoardProbe {
public:
    // Exit status: 0 when the file ran, 2 when it is malformed or unreadable (one error line
    // naming the file, the line and the reason on err; nothing runs).
    static int run(const std::string& file, std::ostream& out, std::ostream& err);
    // The same for the text of a file; name is used in error lines.
    static int runText(const std::string& text, const std::string& name, std::ostream& out,
                       std::ostream& err);
};

// The desktop program's --board-probe: BoardProbe::run.
int runBoardProbe(const std::string& file, std::ostream& out, std::ostream& err);
