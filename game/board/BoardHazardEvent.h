#pragma once

#include <string>
#include <vector>

// One change a hazard made on a board, as the board reports it to its listener: a gem
// infected or cured, ice or wood made or gone, a stone collected, a stone row pushed in, the
// grey-out on or off, a re-deal. The board probe and the battle probe print them.
struct BoardHazardEvent {
    enum class Kind { kInfect, kCure, kIce, kWood, kStone, kPush, kGray, kRedeal };

    Kind kind = Kind::kInfect;
    int row = 0;
    int col = 0;
    int type = 0;                  // infect: the type before the virus; cure: the type restored
    bool on = false;               // ice, wood, gray: made (true) or gone; redeal: full
    std::vector<std::string> out;  // push: the 6 tokens of row 6 before the push

    // {"event":"infect","row":R,"col":C,"from":T}, {"event":"cure",...,"type":T},
    // {"event":"ice"|"wood","row":R,"col":C,"on":B}, {"event":"stone","row":R,"col":C},
    // {"event":"push","out":[...]}, {"event":"gray","on":B}, {"event":"redeal","full":B}.
    std::string toJson() const;
};
