#pragma once

#include <iosfwd>
#include <string>

// The battle probe: runs one story battle headless from a script, with stepped time, and
// prints one JSON object per line for every event of the fight, each with the game time "t"
// in seconds since the probe began: the board listener calls (in the board probe's form),
// waves, bullets at launch, hits, deaths, wall hits, score changes and the end.
//
// The script is plain text; blank lines and lines starting with '#' are ignored. First
// "stage N" (or "arena L F1 F2 F3 F4"), optionally "mineral" and "seed N" (1 when absent),
// optionally the 7 rows of a board in the board probe's tokens and marks (top row first),
// dealt instead of a random deal; then the commands "swap R1 C1 R2 C2", "tap R C", "wait S" and
// "autoplay S" (the board plays its best move whenever idle for S seconds). The same script always
// prints the same lines.
class BattleProbe {
public:
    // Exit status: 0 when the script ran, 2 when it is malformed or unreadable (one error line
    // "file:line: reason" on err; nothing runs).
    static int run(const std::string& file, std::ostream& out, std::ostream& err);
    // The same for the text of a script; name is used in error lines.
    static int runText(const std::string& text, const std::string& name, std::ostream& out,
                       std::ostream& err);
};
