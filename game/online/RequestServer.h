#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class HttpResponse;
class Ref;
}  // namespace eng

// One arena opponent as the server delivers it. Head ids are 100001 or more; fairy ids are
// 100001..100016, or 0 for an empty slot; levels 0..50.
struct arenaRankData {
    std::string name;
    std::string uId;
    int level = 0;
    int headId = 100001;
    std::array<int, 4> fairyIds{};
    std::array<int, 4> fairyLevels{};
};

// One entry of the endless ranking.
struct infiniteRankData {
    std::string name;
    int rankparam = 0;
};

// What the client did, for the network probe and its log: every request sent or dropped,
// every reply and what the reply changed. All calls come on the main thread.
class RequestServerListener {
public:
    virtual ~RequestServerListener() = default;
    // A request left: seq numbers requests from 1 in this run; the texts are the envelope's
    // and the inner object's JSON, unredacted (the listener hides what must not be shown).
    virtual void onRequest(int seq, int msgid, const std::string& envelopeJson,
                           const std::string& innerJson) = 0;
    // A submission stopped at a gate: "config", "switch", "notDownloaded" or "placeholder".
    virtual void onDropped(int msgid, const std::string& reason) = 0;
    // The reply to request seq is about to be handled; error is empty on success.
    virtual void onReply(int seq, bool ok, long status, size_t bytes, const std::string& error) = 0;
    // The handler posted a notification.
    virtual void onNotify(int seq, const std::string& name) = 0;
    // The handler rebuilt the arena or the endless list.
    virtual void onListChanged(int seq, bool arena) = 0;
    // The handler of request seq has finished.
    virtual void onReplyHandled(int seq) = 0;
};

// The client of the game's own server: uploads and restores the player document, submits and
// ranks stage and endless scores, runs the arena lists. Requests are POSTs of one form to one
// endpoint; replies are handled on the main thread. Each request keeps its own context (what
// was asked, which score id) for its reply, so overlapping requests never mix up. Submissions
// (upload, score, arena win) pass the gates in this order: the remote configuration fetched in
// this run, its data switch on, the saved document downloaded once on this installation, and a
// server-given user id. Only queries post the "NOTIFI_CONNECT_…" notifications.
class RequestServer {
public:
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:4568/gameserver/OpenAPI";
    static constexpr int kTimeoutSec = 30;

    static RequestServer* getInstance();
    // Forgets the client; replies still in flight are dropped when they arrive.
    static void destroyInstance();

    // The endpoint for requests sent from now on. False (and nothing changes) unless url is
    // an http:// URL with a host.
    static bool setServerUrl(const std::string& url);
    static const std::string& getServerUrl();
    static bool isValidServerUrl(const std::string& url);

    // Upload of the player document (msgid 4). flag changes nothing: every caller passes false.
    static void commitUserData(bool flag);
    // Download of the saved player document (msgid 9).
    static void getUserData();
    // Fetch of the remote configuration. The game has no web-server client yet: this logs a
    // line and marks the (empty) configuration fetched, every data switch on.
    static void getVersionConfig();
    // Resends stage scores 1..200 (normal and mineral) and the endless score whose
    // "pveScoreCommitSucced%d" flag is false.
    static void commitPveScore();
    // The operations called so far, oldest first, by name ("getArenaData").
    const std::vector<std::string>& getRequestNames() const { return m_requestNames; }

    // A stage score (msgid 5), or with query a ranking query (msgid 6). copyId 1..200; the
    // mineral variant is sent as copyId + 200.
    static void commitCopyData(int copyId, int score, bool mineral, bool query);
    static void getCopyData(int copyId, bool mineral);
    // The endless score (msgid 5 under "score_default"), or with query its ranking (msgid 6).
    static void commitInfiniteScore(int score, bool query);
    static void getInfiniteScoreRank();
    // An arena victory over enemyUserId (msgid 7), or with query the list around the player
    // (msgid 8).
    static void commitArenaData(const std::string& userId, const std::string& enemyUserId,
                                bool query);
    static void getArenaData(const std::string& userId);
    // The overall arena ranking (msgid 10), stored by position.
    static void getArenaAllRank();

    // Merges one parsed player document into the player store.
    static void saveDataToXml(const rapidjson::Value& document);

    // The arena list: opponents by rank (by position after an overall ranking reply).
    const std::map<int, arenaRankData>& getArenaRankList() const { return m_arenaRankList; }
    // Stores an entry of an arena reply, replacing one under the same key.
    void setArenaRankData(int key, const arenaRankData& data) { m_arenaRankList[key] = data; }
    // The endless ranking, highest score first.
    const std::vector<infiniteRankData>& getInfiniteRankList() const { return m_infiniteRankList; }

    // Requests sent whose replies have not been handled yet.
    int getPendingCount() const { return m_pending; }
    // Who hears what the client does (the probe, --net-log); it outlives every instance, so
    // it is kept for the whole run. Null for no one.
    static void setListener(RequestServerListener* listener);

    // What a request asked, kept with it until its reply is handled.
    struct Context {
        enum class Family { UserData, Stage, Endless, Arena, ArenaAll };
        Family family = Family::UserData;
        int seq = 0;
        int msgid = 0;
        bool query = false;
        int scoreId = 0;  // stage id (+200 mineral), 0 for the endless score
    };

private:
    RequestServer();
    // The instance when one exists; never creates it.
    static RequestServer* existingInstance();

    // Runs the submission gates; false when the request must not go out.
    bool passSubmissionGates(int msgid, int dataSwitch);
    void send(Context context, const std::string& innerJson, const char* tag);
    void onReply(const Context& context, eng::HttpResponse* response);
    void handleUserData(const Context& context, const std::string& body);
    bool restoreFromReply(const std::string& msgBody);
    bool handleStage(const Context& context, const std::string& body);
    void handleEndless(const Context& context, const std::string& body, bool ok);
    bool handleArena(const Context& context, const std::string& body);
    void postNotification(const Context& context, const char* name, eng::Ref* payload = nullptr);
    // Posts for the reply being handled; outside a reply it posts alone.
    static void postForCurrentReply(const char* name);
    void sendScore(int scoreId, int score, bool query);

    void noteRequest(const char* name) { m_requestNames.emplace_back(name); }

    std::map<int, arenaRankData> m_arenaRankList;
    std::vector<infiniteRankData> m_infiniteRankList;
    std::string m_sign;
    int m_nextSeq = 1;
    int m_pending = 0;
    static RequestServerListener* m_listener;
    const Context* m_handling = nullptr;  // the reply being handled, during its handler
    // Replies hold a weak reference, so one arriving after destroyInstance() is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::vector<std::string> m_requestNames;
};
