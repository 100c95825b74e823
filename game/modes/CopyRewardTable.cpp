/*
 * Reads the stage reward file into rows and picks out of them what the map and the line-up show.
 * The class keeps no state: read() parses the file again on every call, and the other functions
 * work on the rows handed to them. A stage without a row needs no special case, since the zero row
 * from find() gives an empty reward list.
 */
#include "game/modes/CopyRewardTable.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "game/content/json_util.h"

std::vector<CopyReward> CopyRewardTable::read() {
    std::vector<CopyReward> rows;
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(kFile);
    rapidjson::Document document;
    if (!json_util::parseDocument(text, kFile, document)) return rows;
    if (!document.IsArray()) {
        eng::log("CopyRewardTable: %s: the root is not an array; no stage rewards", kFile);
        return rows;
    }
    for (const rapidjson::Value& item : document.GetArray()) {
        if (!item.IsObject()) {
            eng::log("CopyRewardTable: %s: a row that is not an object is skipped", kFile);
            continue;
        }
        CopyReward row;
        row.day = json_util::getInt(item, "Gates_Day", kFile);
        row.gold = json_util::getInt(item, "Gates_Glod", kFile);
        row.diamond = json_util::getInt(item, "Gates_Diamond", kFile);
        row.energy = json_util::getInt(item, "Gates_Energy", kFile);
        row.refresh = json_util::getInt(item, "Gates_Refresh", kFile);
        row.mushroom = json_util::getInt(item, "Gates_Mushroom", kFile);
        row.exp = json_util::getInt(item, "Gates_Exp", kFile);
        row.action = json_util::getInt(item, "Gates_Action", kFile);
        int fairy = json_util::getInt(item, "Gates_Fairy", kFile);
        // The row itself stays: with fairy 100017 its gold and other rewards are kept and just the
        // fairy becomes 0.
        if (fairy != 0 && (fairy < 100001 || fairy > 100016)) {
            eng::log("CopyRewardTable: %s: stage %d names fairy %d, which does not exist; skipped",
                     kFile, row.day, fairy);
            fairy = 0;
        }
        row.fairy = fairy;
        rows.push_back(row);
    }
    return rows;
}

CopyReward CopyRewardTable::find(const std::vector<CopyReward>& rows, int copyId) {
    for (const CopyReward& row : rows) {
        if (row.day == copyId) return row;
    }
    return CopyReward{};
}

std::map<int, int> CopyRewardTable::rewardFairies(const std::vector<CopyReward>& rows) {
    std::map<int, int> fairies;
    for (const CopyReward& row : rows) {
        // emplace leaves an existing entry alone, so of two rows for one stage the first that
        // names a fairy counts.
        if (row.fairy != 0) fairies.emplace(row.day, row.fairy);
    }
    return fairies;
}

std::map<int, int> CopyRewardTable::rewardList(const CopyReward& row, bool won, bool isMineral,
                                               bool fairyOwned) {
    std::map<int, int> list;
    if (row.exp > 0) list[0] = row.exp;
    if (row.gold > 0) list[1] = row.gold;
    if (won) return list;
    // The order sets the type numbers: index 0 is type 2 (diamond), index 4 is type 6 (action).
    // Reordering would relabel the rewards.
    const int once[] = {row.diamond, row.energy, row.refresh, row.mushroom, row.action};
    for (int type = 2; type <= 6; ++type) {
        if (once[type - 2] > 0) list[type] = once[type - 2];
    }
    if (row.fairy >= 1 && !isMineral && !fairyOwned) list[7] = row.fairy;
    return list;
}
