/*
 * Keeps the player's simple values (level, experience, props, counters, profile, fairies, stage
 * results) as separate entries in the key-value store behind UserXmlEncryption. An accessor builds
 * its key, then reads with a default or writes; int values go through getInt, setInt and addInt
 * below. Setters built on addInt take a change and do read, add, write, while those on setInt
 * replace the value. No state is held here, so a getter and its setter must agree on both key text
 * and default.
 */
#include "game/player/UserDataManager.h"

#include "engine/base/Log.h"
#include "game/host/MobClickCpp.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

// The plain accessors of the player store. Energy, levels, VIP, currencies and progress
// markers live in UserDataManagerProgress.cpp.

namespace {

// UserDataManagerProgress.cpp has its own constant of the same value, and the two must change
// together: with a lower bound here, setUserLevel(level + 1) would be cut back while
// setUserLevelPercent still took the experience for the climb.
const int kMaxUserLevel = 50;
// Indexed by proType and used directly as storage keys, so reordering or renaming an entry
// detaches counts already saved. The 0..2 checks below match these three entries by hand.
const char* const kProKeys[] = {"Energy", "Reel", "Saint"};

// The number goes last: "userCopy" and 12 give "userCopy12". The prefixes used here end in a
// letter, so stage 12 of one group cannot meet an entry of another.
std::string keyWithNumber(const char* prefix, int number) {
    return prefix + std::to_string(number);
}

int getInt(const std::string& key, int defaultValue) {
    return UserXmlEncryption::getUserDataIntegerForKey(key, defaultValue);
}

void setInt(const std::string& key, int value) {
    UserXmlEncryption::setUserDataIntegerForKey(key, value);
}

// Adds delta to the counter under key; the sum saturates at the int range instead of
// wrapping.
void addInt(const std::string& key, int defaultValue, int delta) {
    // Widened before adding: 2147483647 plus 1 gives 2147483648 here, which the clamp brings back
    // to 2147483647.
    int64_t sum = static_cast<int64_t>(getInt(key, defaultValue)) + delta;
    setInt(key, static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
}

}  // namespace

// Clamped on reading too, so an entry of 0 or 70 reads as 1 or 50 and lookups by level stay within
// 1..50.
int UserDataManager::getUserLevel() {
    return std::clamp(getInt("userLevel", 1), 1, kMaxUserLevel);
}

void UserDataManager::setUserLevel(int level) {
    int stored = std::clamp(level, 1, kMaxUserLevel);
    setInt("userLevel", stored);
    umeng::MobClickCpp::setUserLevel(stored);
}

int UserDataManager::getUserNowExp() {
    return getInt("lastSaveExp", 0);
}

void UserDataManager::setUserNowExp(int exp) {
    setInt("lastSaveExp", exp);
}

int UserDataManager::getUserGold() {
    return getInt("goldNumber", 0);
}

int UserDataManager::getUserDiamond() {
    return getInt("diamondNumber", 0);
}

int UserDataManager::getUserProNumber(int proType) {
    if (proType < 0 || proType > 2) {
        eng::log("UserDataManager: unknown prop type %d", proType);
        return 0;
    }
    return getInt(kProKeys[proType], 0);
}

// Adds delta despite the name. addInt has no floor at 0, so a caller that must not go below it
// compares with getUserProNumber first.
void UserDataManager::setUserProNumber(int proType, int delta) {
    if (proType < 0 || proType > 2) {
        eng::log("UserDataManager: unknown prop type %d, %d props not stored", proType, delta);
        return;
    }
    addInt(kProKeys[proType], 0, delta);
}

int UserDataManager::getUserTurntableNum() {
    return getInt("userTurnTableNum", 0);
}
void UserDataManager::setUserTurntableNum(int delta) {
    addInt("userTurnTableNum", 0, delta);
}

int UserDataManager::getUserFreeTurntableNum() {
    return getInt("userFreeTurnTableNum", 0);
}
void UserDataManager::setUserFreeTurntableNum(int delta) {
    addInt("userFreeTurnTableNum", 0, delta);
}

int UserDataManager::getUserFreeRelive() {
    return getInt("userFreeReliveNum", 0);
}
void UserDataManager::setUserFreeRelive(int delta) {
    addInt("userFreeReliveNum", 0, delta);
}

int UserDataManager::getUserGoldmineNum() {
    return getInt("userGoldmineNum", 1);
}
// A missing entry counts as 1, as in the getter: a first delta of 2 stores 3, and a first delta of
// -1 stores 0, which then reads as 0 and not as the default.
void UserDataManager::setUserGoldmineNum(int delta) {
    addInt("userGoldmineNum", 1, delta);
}

int UserDataManager::getUserEndlessNum() {
    return getInt("userEndlessNum", 1);
}
void UserDataManager::setUserEndlessNum(int delta) {
    addInt("userEndlessNum", 1, delta);
}

int UserDataManager::getUserArenaNum() {
    return getInt("userArenaNum", 1);
}
void UserDataManager::setUserArenaNum(int delta) {
    addInt("userArenaNum", 1, delta);
}

int UserDataManager::getChallengeBossTimes() {
    return getInt("userChallengeBossTimes", 0);
}
void UserDataManager::setChallengeBossTimes(int delta) {
    addInt("userChallengeBossTimes", 0, delta);
}

int UserDataManager::getChallengeBossScore() {
    return getInt("userChallengeBossScore", 0);
}
void UserDataManager::setChallengeBossScore(int delta) {
    addInt("userChallengeBossScore", 0, delta);
}

int UserDataManager::getUserChoosedHead() {
    return getInt("userHead", 13);
}
void UserDataManager::setUserChoosedHead(int head) {
    setInt("userHead", head);
}

std::string UserDataManager::getUserName() {
    return UserXmlEncryption::getUserDataStringForKey("userName", "");
}

void UserDataManager::setUserName(const std::string& name) {
    UserXmlEncryption::setUserDataStringForKey("userName", name);
}

std::string UserDataManager::getUserId() {
    return UserXmlEncryption::getUserDataStringForKey("userUUID", "1000001");
}

void UserDataManager::setUserId(const std::string& id) {
    UserXmlEncryption::setUserDataStringForKey("userUUID", id);
    umeng::MobClickCpp::profileSignIn(id);
}

// The entry holds ownership, true meaning owned, although its key ends in "IsLock". Unlike the
// other numbered keys the id comes first, as in "100001userFairyIsLock".
bool UserDataManager::getUserHadFairy(int fairyId) {
    return UserXmlEncryption::getUserDataBoolForKey(std::to_string(fairyId) + "userFairyIsLock",
                                                    false);
}

void UserDataManager::setUserHadFairy(int fairyId, bool owned) {
    UserXmlEncryption::setUserDataBoolForKey(std::to_string(fairyId) + "userFairyIsLock", owned);
}

int UserDataManager::getUserFairyLevel(int fairyId) {
    return getInt(keyWithNumber("userFairyLevel", fairyId), 1);
}

void UserDataManager::setUserFairyLevel(int fairyId, int level) {
    setInt(keyWithNumber("userFairyLevel", fairyId), level);
}

int UserDataManager::getUserFairyId(int slot, int defaultId) {
    return getInt(keyWithNumber("userFairyId", slot), defaultId);
}

void UserDataManager::setUserFairyId(int slot, int fairyId) {
    setInt(keyWithNumber("userFairyId", slot), fairyId);
}

int UserDataManager::getUserCopyStar(int copyId) {
    return getInt(keyWithNumber("userCopy", copyId), 0);
}
void UserDataManager::setUserCopyStar(int copyId, int star) {
    setInt(keyWithNumber("userCopy", copyId), star);
}

// The spelling "Mier" is part of the saved key; changing it in one place would separate the getter
// from the setter, and in both from existing saves.
int UserDataManager::getUserMinerCopyStar(int copyId) {
    return getInt(keyWithNumber("userMierCopy", copyId), 0);
}
void UserDataManager::setUserMinerCopyStar(int copyId, int star) {
    setInt(keyWithNumber("userMierCopy", copyId), star);
}

int UserDataManager::getUserCopyScore(int copyId) {
    return getInt(keyWithNumber("userCopyScore", copyId), 0);
}
// Overwrites without comparing: 300 after 500 leaves 300, so keeping the best score is up to the
// caller.
void UserDataManager::setUserCopyScore(int copyId, int score) {
    setInt(keyWithNumber("userCopyScore", copyId), score);
}

int UserDataManager::getUserMinerCopyScore(int copyId) {
    return getInt(keyWithNumber("userMierCopyScore", copyId), 0);
}
void UserDataManager::setUserMinerCopyScore(int copyId, int score) {
    setInt(keyWithNumber("userMierCopyScore", copyId), score);
}

int UserDataManager::getUserCopyRank(int copyId) {
    return getInt(keyWithNumber("userCopyRank", copyId), 0);
}
void UserDataManager::setUserCopyRank(int copyId, int rank) {
    setInt(keyWithNumber("userCopyRank", copyId), rank);
}

int UserDataManager::getUserMinerCopyRank(int copyId) {
    return getInt(keyWithNumber("userMierCopyRank", copyId), 0);
}
void UserDataManager::setUserMinerCopyRank(int copyId, int rank) {
    setInt(keyWithNumber("userMierCopyRank", copyId), rank);
}

int UserDataManager::getUserInfiniteScore() {
    return getInt("userInfiniteScore", 0);
}
void UserDataManager::setUserInfiniteScore(int score) {
    setInt("userInfiniteScore", score);
}

int UserDataManager::getUserInfiniteRank() {
    return getInt("userInfiniteRank", 0);
}
void UserDataManager::setUserInfiniteRank(int rank) {
    setInt("userInfiniteRank", rank);
}

int UserDataManager::getUserScoreType(int type) {
    return getInt(keyWithNumber("userScore", type), 0);
}
// Both arguments are ints, so a swapped call still compiles: (500, 2) writes 500 under
// "userScore2".
void UserDataManager::setUserScoreType(int value, int type) {
    setInt(keyWithNumber("userScore", type), value);
}

int UserDataManager::getUserChallenge() {
    return getInt("userChallenge", 0);
}
void UserDataManager::setUserChallenge(int value) {
    setInt("userChallenge", value);
}

int64_t UserDataManager::getUserNetTime() {
    return UserXmlEncryption::getUserDataLongForKey("userNetTime", 0);
}

// Goes through the 64-bit store calls because seconds since the epoch stop fitting a 32-bit int
// past 2147483647.
void UserDataManager::setUserNetTime(int64_t netTimeSec) {
    UserXmlEncryption::setUserDataLongForKey("userNetTime", netTimeSec);
}

bool UserDataManager::getGameResetCopyData() {
    return UserXmlEncryption::getUserDataBoolForKey("userGameCopyData", false);
}

void UserDataManager::setGameResetCopyData(bool value) {
    UserXmlEncryption::setUserDataBoolForKey("userGameCopyData", value);
}
