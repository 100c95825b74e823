#pragma once

#include "server/GameStore.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>

namespace gwserver {

// The answer to one request: an HTTP status and a JSON body ({"userId":…,"msgBody":…} on
// success, {"error":REASON} otherwise). msgid is 0 when the request never got that far.
struct ServiceReply {
    int status = 200;
    std::string body;
    int msgid = 0;
};

// The rules of the game server, over a GameStore. Every request is checked whole before
// anything changes: the body form, the envelope, the access token, the device and the id it
// acts for, each inner member's type and range. A bad request gets a 4xx and changes nothing;
// a store failure gets a 503 with the transaction rolled back. Thread-safe.
class GameService {
public:
    GameService(GameStore& store, std::string sign) : m_store(store), m_sign(std::move(sign)) {}

    ServiceReply handle(const std::string& body);

    // {"error":reason} with status.
    static ServiceReply error(int status, const std::string& reason);

    // The keyed hash under which the store knows a device id.
    static std::string deviceHash(const std::string& key, const std::string& deviceId);

    // Who sent a request, once the envelope was checked.
    struct Caller {
        std::string device;             // the keyed hash
        std::optional<int64_t> player;  // the id acted for; none under the placeholder
        bool placeholder = true;
    };

private:
    // Each returns the reply; they run inside the request's transaction.
    ServiceReply download(Caller& caller, const rapidjson::Document& inner);
    ServiceReply upload(const Caller& caller, const rapidjson::Document& inner);
    ServiceReply submitScore(const Caller& caller, const rapidjson::Document& inner);
    ServiceReply queryScores(const Caller& caller, const rapidjson::Document& inner);
    ServiceReply arenaWin(const Caller& caller, const rapidjson::Document& inner,
                          const std::string& uId);
    ServiceReply arenaList(const Caller& caller, const rapidjson::Document& inner,
                           const std::string& uId);
    ServiceReply arenaTop(const Caller& caller, const rapidjson::Document& inner);

    ServiceReply ladderReply(const Caller& caller, const std::vector<LadderEntry>& entries);
    ServiceReply ok(const Caller& caller, const std::string& msgBody);

    GameStore& m_store;
    std::string m_sign;
};

}  // namespace gwserver
