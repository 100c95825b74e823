/*
 * Applies the rules that tie stored player values together: energy is worked out from a stored
 * amount and a reference time, experience turns into levels, and currency changes can be refused.
 * The energy maximum depends on both the player level row and the VIP row, so a climb in either
 * can change it. Gained VIP experience ends in setUserVipLevel, which adds tickets through the
 * counter setters. The only state kept in memory is vipData, refreshed by loadVipData whenever a
 * VIP rule needs a row.
 */
#include "game/player/UserDataManager.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "game/content/SkillManager.h"
#include "game/content/json_util.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <climits>

// The rules of the player store: energy growth, level and VIP progress, currencies and the
// raise-only progress markers.

std::map<int, vipUpdate> UserDataManager::vipData;

namespace {

// The store is heard through the screen that listens, never directly.
void askForSound(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(UserDataManager::kSoundNotification,
                                                             eng::String::create(name));
}

const int kMaxUserLevel = 50;
// Also the highest row loadVipData accepts. Checks below write 5 for the last level that can still
// climb, so a new bound has to reach them too.
const int kMaxVipLevel = 6;
const int64_t kSecondsPerEnergyPoint = 360;
const char* const kVipFile = "vipUpdate.json";

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int getInt(const char* key, int defaultValue) {
    return UserXmlEncryption::getUserDataIntegerForKey(key, defaultValue);
}

void setInt(const char* key, int value) {
    UserXmlEncryption::setUserDataIntegerForKey(key, value);
}

// A missing level gives a default row instead of an error; the climbing and percent code treats a
// need of 0 or less as a level that cannot be reached.
vipUpdate vipRow(const std::map<int, vipUpdate>& table, int vipLevel) {
    auto found = table.find(vipLevel);
    return found == table.end() ? vipUpdate() : found->second;
}

int vipExpOf(const std::map<int, vipUpdate>& table, int vipLevel) {
    return vipRow(table, vipLevel).Vip_Exp;
}

float clampPercent(float percent) {
    return std::clamp(percent, 0.0f, 100.0f);
}

}  // namespace

int UserDataManager::getUserMaxPowerValue() {
    int64_t maximum = SkillManager::getInstance()->getPlayerLevelData(getUserLevel()).Player_Action;
    int vipLevel = getUserVipLevel();
    if (vipLevel > 0) maximum += vipRow(loadVipData(), vipLevel).VIP_Action;
    return clampToInt(maximum);
}

// Computes growth without storing it. With a maximum of 30, 10 stored and a reference 1000 s old,
// 1000 / 360 gives 2 whole points and the result is 12. A missing amount counts as full.
int UserDataManager::getUserPowerValue() {
    int maximum = getUserMaxPowerValue();
    int stored = getInt("lastUsedPowerValue", maximum);
    if (stored >= maximum) return stored;
    int64_t now = eng::Clock::nowSec();
    int64_t since = UserXmlEncryption::getUserDataLongForKey("lastUsedPowerTime", now);
    // A clock set back before the reference time grows nothing rather than draining energy.
    int64_t elapsed = std::max<int64_t>(0, now - since);
    int64_t grown = stored + elapsed / kSecondsPerEnergyPoint;
    return clampToInt(std::min<int64_t>(grown, maximum));
}

void UserDataManager::setUserPowerValue(int delta, bool allowAboveMax) {
    int maximum = getUserMaxPowerValue();
    // stored is the raw entry and current includes the growth; both are read before the write
    // because their difference decides how far the reference time moves.
    int stored = getInt("lastUsedPowerValue", maximum);
    int current = getUserPowerValue();
    int64_t next = static_cast<int64_t>(current) + delta;
    if (!allowAboveMax && next >= maximum) next = maximum;
    if (next < 0) {
        eng::log("UserDataManager: spending %d energy of %d, energy set to 0", -delta, current);
        next = 0;
    }
    setInt("lastUsedPowerValue", clampToInt(next));
    int64_t now = eng::Clock::nowSec();
    if (delta < 0) {
        // Spending restarts the growth from now. Coming from a full store the old reference may be
        // long past, and keeping it would refill the spent points on the next read.
        UserXmlEncryption::setUserDataLongForKey("lastUsedPowerTime", now);
    } else if (stored < maximum && current > stored) {
        // The growth since the reference time is now part of the stored amount: move the
        // reference forward by the whole periods counted so the next read does not count
        // them again, and the part of a period already waited is kept.
        int64_t since = UserXmlEncryption::getUserDataLongForKey("lastUsedPowerTime", now);
        // With 10 stored and 800 s waited, current is 12: the reference moves by 720 s, and the
        // remaining 80 s count toward the next point.
        int64_t counted = static_cast<int64_t>(current) - stored;
        UserXmlEncryption::setUserDataLongForKey("lastUsedPowerTime",
                                                 since + counted * kSecondsPerEnergyPoint);
    }
}

int64_t UserDataManager::getUserLastUserPowerTime() {
    return UserXmlEncryption::getUserDataLongForKey("lastUsedPowerTime", 0);
}

// With a need of 100, 80 stored and a gain of 50, the total is 130: the level rises by one and 30
// stays. A gain of 350 would leave 330, and any further climb waits for the next positive gain.
bool UserDataManager::setUserLevelPercent(int exp) {
    int level = getUserLevel();
    int need = SkillManager::getInstance()->getPlayerLevelData(level).Player_Exp;
    int64_t total = std::max<int64_t>(0, static_cast<int64_t>(getUserNowExp()) + exp);
    if (level >= kMaxUserLevel) {
        // The top level has nothing to climb to: the experience is kept and no level-up is
        // reported.
        setUserNowExp(clampToInt(total));
        return false;
    }
    // A gain of nothing never levels up, not even where a missing row needs nothing.
    if (total < need || exp <= 0) {
        setUserNowExp(clampToInt(total));
        return false;
    }
    setUserLevel(level + 1);
    setUserNowExp(clampToInt(total - need));
    // Posted after level and remainder are stored, so a listener that reads the store finds the
    // new values.
    eng::NotificationCenter::getInstance()->postNotification(kLevelUpNotification,
                                                             eng::Integer::create(getUserLevel()));
    return true;
}

float UserDataManager::getUserLevelPercent() {
    int level = getUserLevel();
    if (level >= kMaxUserLevel) return 100.0f;
    int need = SkillManager::getInstance()->getPlayerLevelData(level).Player_Exp;
    if (need <= 0) return 0.0f;
    // 30 of 120 gives 25. The clamp matters because a single climb can leave more experience than
    // the next level needs.
    return clampPercent(static_cast<float>(getUserNowExp()) / static_cast<float>(need) * 100.0f);
}

int UserDataManager::getUserVipLevel() {
    return std::clamp(getInt("userVipLevel", 0), 0, kMaxVipLevel);
}

// The row's tickets are added to what is left, so setting the same level twice adds them twice.
// Only the row of the level set counts: a jump from 1 to 3 adds row 3 and not row 2.
void UserDataManager::setUserVipLevel(int vipLevel) {
    int stored = std::clamp(vipLevel, 0, kMaxVipLevel);
    setInt("userVipLevel", stored);
    // A level outside 0..6 is stored as its bound, but tops up nothing: its row is not the
    // level the caller asked for.
    if (stored != vipLevel) {
        eng::log("UserDataManager: VIP level %d stored as %d, no tickets added", vipLevel, stored);
        return;
    }
    // Kept in a local because the iterator below points into this copy.
    std::map<int, vipUpdate> table = loadVipData();
    auto row = table.find(stored);
    if (row == table.end()) return;
    setUserEndlessNum(row->second.VIP_EndlessNum);
    setUserArenaNum(row->second.VIP_ArenaNum);
    setUserGoldmineNum(row->second.VIP_GoldmineNum);
    setUserFreeTurntableNum(row->second.VIP_TurntableNum);
    setUserFreeRelive(row->second.VIP_Revive);
}

float UserDataManager::getUserVipPercent() {
    int vipLevel = getUserVipLevel();
    if (vipLevel >= kMaxVipLevel) return 100.0f;
    int next = vipExpOf(loadVipData(), vipLevel >= 5 ? kMaxVipLevel : vipLevel + 1);
    if (next <= 0) return 0.0f;
    float exp = static_cast<float>(getInt("lastSaveVipExp", 0));
    return clampPercent(exp / static_cast<float>(next) * 100.0f);
}

int UserDataManager::getUserNeedMoneyToUpdate() {
    int vipLevel = getUserVipLevel();
    if (vipLevel > 5) return 0;
    int64_t missing =
        static_cast<int64_t>(vipExpOf(loadVipData(), vipLevel + 1)) - getInt("lastSaveVipExp", 0);
    return clampToInt(std::max<int64_t>(0, missing));
}

// Inverse of getUserNeedMoneyToUpdate: with a need of 600, 450 missing is stored as 150
// experience. The level stays as it is; a value of 0 fills the bar and the climb waits for
// setUserVipPercent.
void UserDataManager::setUserNeedMoneyToUpdate(int money) {
    int vipLevel = getUserVipLevel();
    std::map<int, vipUpdate> table = loadVipData();
    // At the top level the bar stays full; below it the experience is what the next level
    // needs minus what is still missing.
    int64_t exp = vipLevel >= kMaxVipLevel
                      ? vipExpOf(table, kMaxVipLevel)
                      : static_cast<int64_t>(vipExpOf(table, vipLevel + 1)) - money;
    setInt("lastSaveVipExp", clampToInt(std::max<int64_t>(0, exp)));
}

// Can climb several levels. With needs of 100, 200 and 400 for levels 1 to 3, level 0, 50 stored
// and a gain of 300, the total of 350 passes 100 and 300 but not 700, so the level becomes 2 with
// 50 left.
bool UserDataManager::setUserVipPercent(int vipExp) {
    int vipLevel = getUserVipLevel();
    // A negative gain never climbs and changes nothing; a gain of 0 re-evaluates the level
    // with the experience already stored.
    if (vipLevel > 5 || vipExp < 0) return false;
    std::map<int, vipUpdate> table = loadVipData();
    int64_t need = vipExpOf(table, vipLevel + 1);
    int64_t total = static_cast<int64_t>(getInt("lastSaveVipExp", 0)) + vipExp;
    // A level whose row is missing (or needs nothing) cannot be reached: the experience is
    // kept for when the table has it.
    if (need <= 0 || total < need) {
        setInt("lastSaveVipExp", clampToInt(total));
        return false;
    }
    if (vipLevel == 5) {
        setUserVipLevel(kMaxVipLevel);
        setInt("lastSaveVipExp", clampToInt(need));
        return true;
    }
    int64_t rest = total - need;
    int reached = vipLevel + 1;
    while (reached < kMaxVipLevel) {
        int64_t nextNeed = vipExpOf(table, reached + 1);
        if (nextNeed <= 0) break;
        // need becomes the running sum of the rows, while rest changes only once a level is
        // passed, so a break leaves the remainder of the last level reached.
        need += nextNeed;
        if (total < need) break;
        rest = total - need;
        ++reached;
    }
    setUserVipLevel(reached);
    setInt("lastSaveVipExp",
           clampToInt(reached == kMaxVipLevel ? vipExpOf(table, kMaxVipLevel) : rest));
    return true;
}

// With 100 gold, -150 returns false and leaves 100. A total above the int range is refused too,
// not saturated as in addInt, so the caller learns that nothing changed.
bool UserDataManager::setUserGold(int delta, bool sound) {
    if (delta == 0) return false;
    int64_t next = static_cast<int64_t>(getUserGold()) + delta;
    if (next < 0) return false;
    if (next > INT_MAX) {
        eng::log("UserDataManager: gold change of %d refused, the total would overflow", delta);
        return false;
    }
    if (sound) askForSound("coin_change.mp3");
    setInt("goldNumber", static_cast<int>(next));
    return true;
}

bool UserDataManager::setUserDiamond(int delta, bool sound) {
    int64_t next = static_cast<int64_t>(getUserDiamond()) + delta;
    if (next < 0) return false;
    if (next > INT_MAX) {
        eng::log("UserDataManager: diamond change of %d refused, the total would overflow", delta);
        return false;
    }
    if (sound) askForSound("diamond_change.mp3");
    setInt("diamondNumber", static_cast<int>(next));
    return true;
}

int UserDataManager::getUserNowCopyId() {
    return getInt("userNowCopyId", 1);
}

// The result is 0 when the marker moved: with 5 stored, 7 is stored and returns 0, while 3 returns
// 5.
int UserDataManager::setUserNowCopyId(int copyId) {
    int stored = getUserNowCopyId();
    if (stored >= copyId) return stored;
    setInt("userNowCopyId", copyId);
    return 0;
}

int UserDataManager::getUserNowMineralCopyId() {
    return getInt("userNowMineralCopyId", 1);
}

int UserDataManager::setUserNowMineralCopyId(int copyId) {
    int stored = getUserNowMineralCopyId();
    if (stored >= copyId) return stored;
    setInt("userNowMineralCopyId", copyId);
    return 0;
}

int UserDataManager::getUserArenaRank() {
    return getInt("userArenaRank", 0);
}

void UserDataManager::setUserArenaRank(int rank) {
    // Read from the store with a default of 0, because getUserBestArenaRank falls back to the
    // current rank and would hide that no best exists. With a best of 20, 15 replaces it and 30
    // does not.
    int best = getInt("userBestArenaRank", 0);
    // The best rank only ever improves: smaller is better, 0 means none yet.
    if (best <= 0 || (rank > 0 && rank < best)) setUserBestArenaRank(rank);
    setInt("userArenaRank", rank);
}

int UserDataManager::getUserBestArenaRank() {
    return getInt("userBestArenaRank", getUserArenaRank());
}

void UserDataManager::setUserBestArenaRank(int rank) {
    setInt("userBestArenaRank", rank);
}

// Merges the file into vipData: a level absent from the file keeps the row of an earlier load
// until unloadVipData. When parsing fails the table from before is returned, empty if nothing was
// loaded yet.
std::map<int, vipUpdate> UserDataManager::loadVipData() {
    rapidjson::Document document;
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(kVipFile);
    if (!json_util::parseDocument(text, kVipFile, document)) return vipData;
    if (!document.IsArray()) {
        eng::log("%s: the root is not an array, VIP table unchanged", kVipFile);
        return vipData;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        if (!element.IsObject()) continue;
        vipUpdate row;
        row.Vip_Level = json_util::getInt(element, "Vip_Level", kVipFile);
        if (row.Vip_Level < 1 || row.Vip_Level > kMaxVipLevel) {
            eng::log("%s: row with VIP level %d skipped (levels are 1 to 6)", kVipFile,
                     row.Vip_Level);
            continue;
        }
        row.Vip_Exp = json_util::getInt(element, "Vip_Exp", kVipFile);
        row.VIP_Action = json_util::getInt(element, "VIP_Action", kVipFile);
        row.VIP_ArenaNum = json_util::getInt(element, "VIP_ArenaNum", kVipFile);
        row.VIP_TurntableNum = json_util::getInt(element, "VIP_TurntableNum", kVipFile);
        row.VIP_EndlessNum = json_util::getInt(element, "VIP_EndlessNum", kVipFile);
        row.VIP_GoldmineNum = json_util::getInt(element, "VIP_GoldmineNum", kVipFile);
        row.VIP_GIftGold = json_util::getInt(element, "VIP_GIftGold", kVipFile);
        row.VIP_PropType = json_util::getInt(element, "VIP_PropType", kVipFile);
        row.VIP_PropNum = json_util::getInt(element, "VIP_PropNum", kVipFile);
        row.VIP_Revive = json_util::getInt(element, "VIP_Revive", kVipFile);
        row.VIP_Advertising = json_util::getInt(element, "VIP_Advertising", kVipFile);
        vipData[row.Vip_Level] = row;
    }
    return vipData;
}

void UserDataManager::unloadVipData() {
    vipData.clear();
}
