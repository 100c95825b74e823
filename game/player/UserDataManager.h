#pragma once

#include "game/player/vipUpdate.h"

#include <cstdint>
#include <map>
#include <string>

// The player store: typed accessors over the engine's key-value store. Nothing is cached;
// every get reads the store and every set writes it at once. "Delta" setters add a signed
// amount to the stored value (a reset adds minus the current value); "absolute" setters
// replace it. Main thread only.
class UserDataManager {
public:
    // Posted when a store change is to be heard; the payload is an eng::String naming the
    // sound file. The store never plays a sound itself: the menu scene plays it.
    static constexpr const char* kSoundNotification = "userDataSound";
    // Posted when the player's level rose (setUserLevelPercent); the payload is an
    // eng::Integer holding the new level. The menu scene shows the level-up popup.
    static constexpr const char* kLevelUpNotification = "userLevelUp";

    // Player level 1..50 ("userLevel", default 1). Values outside 1..50 are stored and read as
    // the nearest bound; every set reports the level to the analytics library.
    static int getUserLevel();
    static void setUserLevel(int level);

    // Experience collected inside the current level ("lastSaveExp", default 0).
    static int getUserNowExp();
    static void setUserNowExp(int exp);
    // Adds experience; true when the level went up (at most one level per call), which is
    // also posted as kLevelUpNotification. A gain of 0 or less never levels up.
    static bool setUserLevelPercent(int exp);
    // Progress inside the current level, 0..100; 100 at level 50, 0 when the level row is
    // missing.
    static float getUserLevelPercent();

    // VIP level 0..6 ("userVipLevel"). Setting a level that has a VIP row tops up the day's
    // tickets by that row; a level outside 0..6 is stored as its bound and tops up nothing.
    static int getUserVipLevel();
    static void setUserVipLevel(int vipLevel);
    // VIP progress toward the next level, 0..100.
    static float getUserVipPercent();
    // VIP experience still missing for the next level; 0 above VIP 5.
    static int getUserNeedMoneyToUpdate();
    static void setUserNeedMoneyToUpdate(int money);
    // Adds VIP experience; true when the VIP level went up. A gain of 0 re-evaluates the level
    // with the stored experience (the title screen does so on every visit); a negative gain
    // changes nothing. A missing row, or one that needs nothing, is never climbed into.
    static bool setUserVipPercent(int vipExp);

    // Energy. The maximum is the level row's Player_Action plus the VIP row's VIP_Action.
    // One point grows every 360 s below the maximum, never past it.
    static int getUserMaxPowerValue();
    static int getUserPowerValue();
    // Adds delta (spending when negative); capped at the maximum unless allowAboveMax.
    static void setUserPowerValue(int delta, bool allowAboveMax);
    // Reference time of the stored energy amount, seconds since the epoch; 0 when none.
    static int64_t getUserLastUserPowerTime();

    // Currencies. A change that would go below 0 returns false and changes nothing. Gold
    // refuses a delta of 0; diamonds accept it. When sound is true the change sound is asked
    // for through kSoundNotification.
    static int getUserGold();
    static bool setUserGold(int delta, bool sound);
    static int getUserDiamond();
    static bool setUserDiamond(int delta, bool sound);

    // Battle props by proType: 0 "Energy", 1 "Reel", 2 "Saint" (delta). Another proType reads
    // 0 and is not stored.
    static int getUserProNumber(int proType);
    static void setUserProNumber(int proType, int delta);

    // Daily counters (delta setters).
    static int getUserTurntableNum();
    static void setUserTurntableNum(int delta);
    static int getUserFreeTurntableNum();
    static void setUserFreeTurntableNum(int delta);
    static int getUserFreeRelive();
    static void setUserFreeRelive(int delta);
    static int getUserGoldmineNum();
    static void setUserGoldmineNum(int delta);
    static int getUserEndlessNum();
    static void setUserEndlessNum(int delta);
    static int getUserArenaNum();
    static void setUserArenaNum(int delta);
    static int getChallengeBossTimes();
    static void setChallengeBossTimes(int delta);
    static int getChallengeBossScore();
    static void setChallengeBossScore(int delta);

    // Profile.
    static int getUserChoosedHead();
    static void setUserChoosedHead(int head);
    static std::string getUserName();
    static void setUserName(const std::string& name);
    // Player id from the game server ("1000001" until assigned); a set also signs the id in
    // with the analytics library.
    static std::string getUserId();
    static void setUserId(const std::string& id);

    // Fairies by fairy id (100001..), line-up by colour slot 1..4.
    static bool getUserHadFairy(int fairyId);
    static void setUserHadFairy(int fairyId, bool owned);
    static int getUserFairyLevel(int fairyId);
    static void setUserFairyLevel(int fairyId, int level);
    static int getUserFairyId(int slot, int defaultId);
    static void setUserFairyId(int slot, int fairyId);

    // Per stage (absolute setters): stars (0 = not won), best score, server rank.
    static int getUserCopyStar(int copyId);
    static void setUserCopyStar(int copyId, int star);
    static int getUserMinerCopyStar(int copyId);
    static void setUserMinerCopyStar(int copyId, int star);
    static int getUserCopyScore(int copyId);
    static void setUserCopyScore(int copyId, int score);
    static int getUserMinerCopyScore(int copyId);
    static void setUserMinerCopyScore(int copyId, int score);
    static int getUserCopyRank(int copyId);
    static void setUserCopyRank(int copyId, int rank);
    static int getUserMinerCopyRank(int copyId);
    static void setUserMinerCopyRank(int copyId, int rank);

    // Endless mode best score and server rank.
    static int getUserInfiniteScore();
    static void setUserInfiniteScore(int score);
    static int getUserInfiniteRank();
    static void setUserInfiniteRank(int rank);

    // Score by type; note the order of the setter: value first.
    static int getUserScoreType(int type);
    static void setUserScoreType(int value, int type);

    // Highest stage reached, raise-only: returns the stored value and stores nothing when it
    // is already n or more; otherwise stores n and returns 0.
    static int getUserNowCopyId();
    static int setUserNowCopyId(int copyId);
    static int getUserNowMineralCopyId();
    static int setUserNowMineralCopyId(int copyId);

    // Arena rank (0 = none yet). Setting a rank keeps the best rank: it becomes r when none is
    // stored or 0 < r < best.
    static int getUserArenaRank();
    static void setUserArenaRank(int rank);
    // The stored best rank, or the current rank when none was ever stored.
    static int getUserBestArenaRank();
    static void setUserBestArenaRank(int rank);

    // Arena opponent setting read by the battle skill bar.
    static int getUserChallenge();
    static void setUserChallenge(int value);

    // Last trusted network time, seconds since the epoch.
    static int64_t getUserNetTime();
    static void setUserNetTime(int64_t netTimeSec);

    static bool getGameResetCopyData();
    static void setGameResetCopyData(bool value);

    // Reads "vipUpdate.json" into the class-wide VIP table (VIP level to row; a repeated level
    // takes the later row) and returns a copy. Read again on every call; a file whose root is
    // not an array leaves the table as it was.
    static std::map<int, vipUpdate> loadVipData();
    // Forgets the VIP table read so far (a fresh start for tests and data reloads).
    static void unloadVipData();

private:
    static std::map<int, vipUpdate> vipData;
};
