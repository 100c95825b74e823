#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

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
    // The arena opponents for player uId: "NOTIFI_CONNECT_ARENA_SUCCESS" with the list, or
    // "NOTIFI_CONNECT_ARENA_FAILED". Without a server the request fails on the next frame.
    static void getArenaData(const std::string& uId);
    // The endless ranking: "NOTIFI_CONNECT_DARKCAVE_FINISH" whether answered or failed, with the
    // ranking at hand (an empty list without a server), on a later frame.
    static void getInfiniteScoreRank();
    // The ranking of a stage: "NOTIFI_CONNECT_COPY_RANK_SUCCESS" with the ranking text, or
    // "NOTIFI_CONNECT_COPY_RANK_FAILED" (without a server, on the next frame).
    static void getCopyData(int copyId, bool isMineral);

    // The operations called so far, oldest first, by name ("getArenaData").
    const std::vector<std::string>& getRequestNames() const { return m_requestNames; }

    // The arena list: opponents by rank (by position after an overall ranking reply). Empty
    // until an arena reply has been read.
    const std::map<int, arenaRankData>& getArenaRankList() const { return m_arenaRankList; }
    // Stores an entry of an arena reply, replacing one under the same key.
    void setArenaRankData(int key, const arenaRankData& data) { m_arenaRankList[key] = data; }

private:
    RequestServer() = default;

    void noteRequest(const char* name) { m_requestNames.emplace_back(name); }
    // Posts name without payload on a later frame, as a failed reply arrives.
    static void postLater(const std::string& name);

    std::map<int, arenaRankData> m_arenaRankList;
    std::vector<std::string> m_requestNames;
};
