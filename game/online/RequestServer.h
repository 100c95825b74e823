#pragma once

#include <array>
#include <map>
#include <string>

// One arena opponent as the server delivers it.
struct arenaRankData {
    std::string name;
    std::string uId;
    int level = 0;
    int headId = 100001;
    std::array<int, 4> fairyIds{};
    std::array<int, 4> fairyLevels{};
};

// The game-server client. The protocol is not part of the game yet: every call logs what it
// would send and sends nothing, so no progress is reported as uploaded.
class RequestServer {
public:
    static RequestServer* getInstance();
    static void destroyInstance();

    // Upload of the player document.
    static void commitUserData(bool flag);
    // Download of the saved player document.
    static void getUserData();
    // Fetch of the remote configuration.
    static void getVersionConfig();
    // Resend of scores that did not get through.
    static void commitPveScore();
    // Upload of a new best endless score (flag: the ranking it counts for, 0 the dark cave).
    static void commitInfiniteScore(int score, int flag);

    // The arena list: opponents by rank (by position after an overall ranking reply). Empty
    // until an arena reply has been read.
    const std::map<int, arenaRankData>& getArenaRankList() const { return m_arenaRankList; }
    // Stores an entry of an arena reply, replacing one under the same key.
    void setArenaRankData(int key, const arenaRankData& data) { m_arenaRankList[key] = data; }

private:
    RequestServer() = default;

    std::map<int, arenaRankData> m_arenaRankList;
};
