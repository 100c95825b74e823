// The stage rewards of the victory screen: reading "copyReward.json", the rules of a first
// clear, and crediting what the screen shows.
#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/GameScene.h"
#include "game/battle/WinLayer.h"
#include "game/host/MobClickCpp.h"
#include "game/player/UserDataManager.h"

#include <rapidjson/document.h>

namespace {

// Both ends belong to the range, so sixteen ids are accepted.
constexpr int kFirstFairy = 100001;
constexpr int kLastFairy = 100016;
// Replaces the record's gold as long as stage 1 has no star.
constexpr int kGoldBeforeStageOne = 1000;

// Ties a JSON key to the record field it fills, so the parser can treat all the amounts in one
// loop.
struct Member {
    const char* name;
    int CopyRewardRecord::*field;
};

// Keys are matched letter by letter, and a key absent from a row leaves its field at 0. A spelling
// changed here would therefore drop that reward without any error.
const Member kMembers[] = {
    {"Gates_Exp", &CopyRewardRecord::exp},         {"Gates_Glod", &CopyRewardRecord::gold},
    {"Gates_Diamond", &CopyRewardRecord::diamond}, {"Gates_Energy", &CopyRewardRecord::energy},
    {"Gates_Refresh", &CopyRewardRecord::refresh}, {"Gates_Mushroom", &CopyRewardRecord::mushroom},
    {"Gates_Action", &CopyRewardRecord::action},   {"Gates_Fairy", &CopyRewardRecord::fairy},
};

// Analytics item codes and prices of the credited rewards: story stage, mineral stage, price.
struct Bonus {
    int type;
    int storyCode;
    int mineralCode;
    double price;
};

// Experience and fairies have no row, so creditRewards reports nothing for them.
const Bonus kBonuses[] = {
    {rewardType_Gold, 208, 202, 1},       {rewardType_Diamond, 207, 201, 100},
    {rewardType_Energy, 210, 204, 200},   {rewardType_Refresh, 211, 205, 300},
    {rewardType_Mushroom, 212, 206, 500}, {rewardType_Action, 209, 203, 500},
};

}  // namespace

// Checks every row for being an object with an integer "Gates_Day", even after the match, so one
// broken row rejects the whole text. The amounts are checked only in the matching row. After a
// false return the record may be partly filled and must not be used.
bool WinLayer::parseCopyReward(const std::string& text, int copyId, CopyRewardRecord& record,
                               bool& found, std::string& reason) {
    found = false;
    record = CopyRewardRecord{};
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        reason = "not valid JSON";
        return false;
    }
    if (!document.IsArray()) {
        reason = "not an array";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        const rapidjson::Value& row = document[i];
        if (!row.IsObject()) {
            reason = "element " + std::to_string(i) + " is not an object";
            return false;
        }
        const auto day = row.FindMember("Gates_Day");
        if (day == row.MemberEnd() || !day->value.IsInt()) {
            reason = "element " + std::to_string(i) + " has no integer \"Gates_Day\"";
            return false;
        }
        // Comes after the checks above so that later rows are still validated. When two rows name
        // the same stage, the first one counts.
        if (found || day->value.GetInt() != copyId) continue;
        for (const Member& member : kMembers) {
            const auto value = row.FindMember(member.name);
            if (value == row.MemberEnd()) continue;
            // A number with a fraction, a string or a value beyond the int range fails here.
            if (!value->value.IsInt()) {
                reason =
                    "element " + std::to_string(i) + ": \"" + member.name + "\" is not an integer";
                return false;
            }
            record.*member.field = value->value.GetInt();
        }
        // Set only after all the amounts were read, so found never goes with a half-read row.
        found = true;
    }
    return true;
}

// Experience and gold are paid on every win, the rest only on a first clear. With gold 300 and
// diamond 5 in the record and stage 1 already won, a first clear gives {1: 300, 2: 5} and a repeat
// gives {1: 300}. The map sorts by type, which fixes the order of display and crediting.
std::map<int, int> WinLayer::rewardsFor(const CopyRewardRecord& record, bool first,
                                        bool stageOneWon, bool mineral, bool fairyOwned,
                                        int experience) {
    std::map<int, int> rewards;
    // The record's exp only switches the reward on; the amount comes from the battle.
    if (record.exp > 0 && experience > 0) rewards[rewardType_Exp] = experience;
    // Before stage 1 has a star, a record with 300 gold pays 1000. A record without gold still
    // pays none.
    if (record.gold > 0) rewards[rewardType_Gold] = stageOneWon ? record.gold : kGoldBeforeStageOne;
    if (!first) return rewards;
    const std::pair<int, int> firstOnly[] = {{rewardType_Diamond, record.diamond},
                                             {rewardType_Energy, record.energy},
                                             {rewardType_Refresh, record.refresh},
                                             {rewardType_Mushroom, record.mushroom},
                                             {rewardType_Action, record.action}};
    for (const auto& [type, amount] : firstOnly) {
        if (amount > 0) rewards[type] = amount;
    }
    // A fairy is given once at most, and never on a mineral stage.
    if (record.fairy > 0 && !mineral && !fairyOwned) {
        if (record.fairy < kFirstFairy || record.fairy > kLastFairy) {
            eng::log("%s: fairy %d is not a fairy; skipped", kRewardFile, record.fairy);
        } else {
            rewards[rewardType_Fairy] = record.fairy;
        }
    }
    return rewards;
}

void WinLayer::loadCopyReward() {
    // Cleared first, so each early return below leaves a victory without stage rewards.
    m_rewards.clear();
    if (m_copyId <= 0) return;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(kRewardFile)) {
        eng::log("%s: missing; the victory pays no stage rewards", kRewardFile);
        return;
    }
    CopyRewardRecord record;
    bool found = false;
    std::string reason;
    if (!parseCopyReward(files->getStringFromFile(kRewardFile), m_copyId, record, found, reason)) {
        eng::log("%s: %s; the victory pays no stage rewards", kRewardFile, reason.c_str());
        return;
    }
    // A stage without a row is no error, so it is not logged.
    if (!found) return;
    // Judged on the stars stored before this win: the scene stores the new rating after the
    // screen has opened.
    const bool first = UserDataManager::getUserCopyStar(m_copyId) == 0;
    const bool fairyOwned = record.fairy > 0 && UserDataManager::getUserHadFairy(record.fairy);
    // On the first win of stage 1 its star is not stored yet, so that win itself still pays the
    // fixed gold.
    m_rewards = rewardsFor(record, first, UserDataManager::getUserCopyStar(1) > 0, m_isMineral,
                           fairyOwned, GameScene::kWinExperience);
}

// Keeps no record of having run: each call credits the whole map again, so it must be called once
// per screen.
void WinLayer::creditRewards() {
    for (const auto& [type, amount] : m_rewards) {
        switch (type) {
            case rewardType_Gold:
                UserDataManager::setUserGold(amount, true);
                break;
            case rewardType_Diamond:
                UserDataManager::setUserDiamond(amount, true);
                break;
            case rewardType_Energy:
            case rewardType_Refresh:
            case rewardType_Mushroom:
                // Turns the reward type into a prop index: energy 3 becomes 0, refresh 4 becomes 1
                // and mushroom 5 becomes 2. The three types must stay consecutive in rewardType.
                UserDataManager::setUserProNumber(type - rewardType_Energy, amount);
                break;
            case rewardType_Action:
                UserDataManager::setUserPowerValue(amount, true);
                break;
            case rewardType_Fairy:
                UserDataManager::setUserHadFairy(amount, true);
                break;
            default:  // experience: the battle credits it with the level progress
                break;
        }
        for (const Bonus& bonus : kBonuses) {
            if (bonus.type != type) continue;
            // A diamond reward is reported as 201 on a mineral stage and as 207 on any other.
            const int code = m_isMineral ? bonus.mineralCode : bonus.storyCode;
            umeng::MobClickCpp::bonus(std::to_string(code), amount, bonus.price, 1);
        }
    }
}
