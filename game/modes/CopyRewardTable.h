#pragma once

#include <map>
#include <vector>

// The stage rewards of "copyReward.json": one row per stage, as shown on the map and in the
// line-up (they are granted by the battle's end).
struct CopyReward {
    int day = 0;  // the stage id ("Gates_Day")
    int exp = 0, gold = 0, diamond = 0, energy = 0, refresh = 0, mushroom = 0, action = 0;
    int fairy = 0;  // a fairy id 100001 to 100016, or 0
};

class CopyRewardTable {
public:
    static constexpr const char* kFile = "copyReward.json";

    // The rows of the file, in file order. A missing or malformed file gives none, with a log
    // line naming the file; a row that is no object is skipped, a "Gates_Fairy" outside
    // 100001 to 100016 reads as no fairy (logged).
    static std::vector<CopyReward> read();
    // The first row of the stage, or a row of zeros.
    static CopyReward find(const std::vector<CopyReward>& rows, int copyId);
    // Stage id -> reward fairy, for the stages that have one (the first row of a stage wins).
    static std::map<int, int> rewardFairies(const std::vector<CopyReward>& rows);
    // The reward list of the line-up: reward type (0 exp, 1 gold, 2 diamond, 3 energy,
    // 4 refresh, 5 mushroom, 6 action, 7 fairy) -> amount (the fairy id for 7). Gold and exp
    // whenever above 0; the others only while the stage is not yet won; the fairy also not on
    // a mineral stage and not when the player owns it.
    static std::map<int, int> rewardList(const CopyReward& row, bool won, bool isMineral,
                                         bool fairyOwned);
};
