#pragma once

#include <ostream>
#include <string>

// Plays a script of game-server calls headless and prints what the client does as the JSON
// lines of NetLog. One command per line ('#' starts a comment):
//   download | upload | stage N SCORE [mineral] | stageRank N [mineral] | endless SCORE |
//   endlessRank | arenaList | arenaWin ENEMY_ID | arenaAll | resend | set KEY VALUE |
//   device ID | config fetched|none | switch K on|off
// "stage" and "endless" first record the score as a won battle does (best score, at least one
// star), then submit it. Commands joined by " ; " are all sent before any reply is handled;
// after each line the engine runs until nothing is in flight. The engine, the player store
// and the server URL are set up by the caller.
class NetProbe {
public:
    // Exit status: 0 when played, 2 for a file that cannot be read or has a bad line (one
    // error line "FILE:LINE: reason" on err, nothing played).
    // copy, when given, receives the same lines (--net-log).
    static int run(const std::string& file, std::ostream& out, std::ostream& err,
                   std::ostream* copy = nullptr);
    static int runText(const std::string& text, const std::string& name, std::ostream& out,
                       std::ostream& err, std::ostream* copy = nullptr);
};
