/*
 * Turns a finished HTTP reply into changes of the player store, the ranking lists and the
 * notifications that screens listen for. onReply is the way in: it decides whether there is a
 * usable body, informs the listener, and passes the body to one handler chosen by the context's
 * family. Replies are nested: the outer JSON holds "msgBody", Base64 of more JSON, and ranking
 * entries hold an "infoData" card packed the same way. The stage and arena handlers return false
 * for a reply they can't use, and onReply then decides whether to post a failure. The endless
 * handler posts its own notification.
 */
#include "game/online/RequestServer.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "engine/net/HttpResponse.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>

namespace {

using Family = RequestServer::Context::Family;

// The type check comes first because RapidJSON's FindMember may be called on objects only, and the
// callers pass array elements of unknown type. Copying by length keeps a string whole even if it
// holds a zero byte.
std::optional<std::string> stringMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return std::nullopt;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::nullopt;
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// IsInt accepts only integers that fit 32 bits, so 5.0, "5" and 3000000000 all count as missing.
std::optional<int> intMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return std::nullopt;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsInt()) return std::nullopt;
    return it->value.GetInt();
}

// The decoded "msgBody" of a reply object; nothing when it is absent, not a string or not
// clean Base64.
std::optional<std::string> decodedMember(const rapidjson::Value& object, const char* name) {
    std::optional<std::string> text = stringMember(object, name);
    if (!text) return std::nullopt;
    return wire::WireBase64::decode(*text);
}

// Empty text and text with anything after the first JSON value are parse errors too, so an empty
// body comes out as unreadable.
bool parse(rapidjson::Document& document, const std::string& text) {
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError();
}

// A head id as the arena shows it: portraits are 1..16 or 100001..100016 (another value
// becomes the default portrait 13), always given as 100001 or more.
int arenaHeadId(int headId) {
    // For example, 5 becomes 100005, 100005 stays as it is, and 40 or 0 becomes 100013.
    bool portrait = (headId >= 1 && headId <= 16) || (headId >= 100001 && headId <= 100016);
    if (!portrait) headId = 100013;
    return headId <= 100000 ? headId + 100000 : headId;
}

// An arena card; nothing when a member is missing or of another type. A fairy id that is no
// fairy is an empty slot; levels are held to their ranges.
std::optional<arenaRankData> readCard(const rapidjson::Value& card, const std::string& uId) {
    std::optional<std::string> name = stringMember(card, "name");
    std::optional<int> level = intMember(card, "level");
    std::optional<int> headId = intMember(card, "headId");
    // One missing member rejects the whole card, so the arena list never holds a half-filled
    // opponent.
    if (!name || !level || !headId) return std::nullopt;
    arenaRankData data;
    data.name = *name;
    data.uId = uId;
    data.level = std::clamp(*level, 1, 50);
    data.headId = arenaHeadId(*headId);
    for (int slot = 1; slot <= 4; ++slot) {
        std::optional<int> fairy = intMember(card, ("fairy" + std::to_string(slot)).c_str());
        std::optional<int> fairyLv = intMember(card, ("fairyLv" + std::to_string(slot)).c_str());
        if (!fairy || !fairyLv) return std::nullopt;
        bool isFairy = *fairy >= 100001 && *fairy <= 100016;
        data.fairyIds[size_t(slot - 1)] = isFairy ? *fairy : 0;
        // The level follows the id: an empty slot gets level 0 whatever the card says, and a real
        // fairy with level 80 is held to 50.
        data.fairyLevels[size_t(slot - 1)] = isFairy ? std::clamp(*fairyLv, 0, 50) : 0;
    }
    return data;
}

}  // namespace

// The listener hears the name, under the reply's sequence number, before the observers run.
// Whatever the observers set off is therefore reported after the notification that caused it.
void RequestServer::postNotification(const Context& context, const char* name, eng::Ref* payload) {
    if (m_listener != nullptr) m_listener->onNotify(context.seq, name);
    eng::NotificationCenter::getInstance()->postNotification(name, payload);
}

// Runs once per finished request, failed ones included; response may be null and then counts as a
// failure with status 0. The order towards the listener is fixed: onReply, then the notifications
// of the handler, then onReplyHandled.
void RequestServer::onReply(const Context& context, eng::HttpResponse* response) {
    --m_pending;
    bool ok = response != nullptr && response->isSucceed();
    long status = response != nullptr ? response->getResponseCode() : 0;
    std::string body;
    std::string error;
    if (ok) {
        const std::vector<char>& data = response->getResponseData();
        // The size is tested before the bytes are copied. A reply of exactly the limit still
        // passes; a larger one is treated like a failed request, and its body stays empty.
        if (data.size() > wire::Envelope::kMaxReplyBytes) {
            ok = false;
            error = "reply larger than 1 MiB";
        } else {
            body.assign(data.begin(), data.end());
        }
    } else {
        error = response != nullptr ? response->getErrorBuffer() : "no reply";
        // Makes sure a failure always carries a reason for the log and the listener.
        if (error.empty()) error = "request failed";
    }
    const char* tag = response != nullptr ? response->getHttpRequest()->getTag().c_str() : "";
    if (ok) {
        eng::log("HTTP Status Code: %ld, tag = %s, msgid = %d, %zu bytes", status, tag,
                 context.msgid, body.size());
    } else {
        eng::log("RequestServer: response failed, tag = %s, msgid = %d, status %ld: %s", tag,
                 context.msgid, status, error.c_str());
    }
    if (m_listener != nullptr) {
        m_listener->onReply(context.seq, ok, status,
                            response != nullptr ? response->getResponseData().size() : 0, error);
    }
    // Lets code deeper in the call, such as postForCurrentReply, find the reply it is working for.
    // The pointer is borrowed from the caller, so it has to be cleared before this method returns.
    m_handling = &context;
    switch (context.family) {
        case Family::UserData:
            if (ok) handleUserData(context, body);
            break;
        case Family::Stage:
            // A ranking query that fails must be answered, since a screen may be waiting for it. A
            // failed score submission posts nothing; its success flag in the store is just not
            // set.
            if (!(ok && handleStage(context, body)) && context.query) {
                postNotification(context, "NOTIFI_CONNECT_COPY_RANK_FAILED");
            }
            break;
        case Family::Endless:
            // Called for failed requests as well, because a query has to post its finish
            // notification in either case.
            handleEndless(context, body, ok);
            break;
        case Family::Arena:
            if (!(ok && handleArena(context, body)) && context.query) {
                postNotification(context, "NOTIFI_CONNECT_ARENA_FAILED");
            }
            break;
        case Family::ArenaAll:
            // Unlike the Arena case this one doesn't look at context.query: a failure is posted
            // for any request of this family.
            if (!(ok && handleArena(context, body))) {
                postNotification(context, "NOTIFI_CONNECT_ARENA_ALLRANK_FAILED");
            }
            break;
    }
    m_handling = nullptr;
    if (m_listener != nullptr) m_listener->onReplyHandled(context.seq);
}

// Accepts one reply object or an array of them. Array elements are handled one by one, so a bad
// element is logged and the others still count.
void RequestServer::handleUserData(const Context& context, const std::string& body) {
    rapidjson::Document document;
    if (!parse(document, body) || !(document.IsObject() || document.IsArray())) {
        eng::log("RequestServer: user-data reply (msgid %d) is not a JSON object", context.msgid);
        return;
    }
    bool download = context.msgid == 9;
    auto handleOne = [this, download](const rapidjson::Value& reply) {
        std::optional<std::string> userId = stringMember(reply, "userId");
        std::optional<std::string> msgBody = decodedMember(reply, "msgBody");
        if (!userId || userId->empty() || !msgBody) {
            eng::log("RequestServer: user-data reply without a user id or a clean body");
            return;
        }
        // The restore comes before the two writes below. If it fails, neither the user id nor
        // "userIsGetData" is written, and the download isn't marked as done.
        if (download && !restoreFromReply(*msgBody)) {
            eng::log("RequestServer: saved document unreadable; tried again at next launch");
            return;
        }
        UserDataManager::setUserId(*userId);
        if (download) UserXmlEncryption::setUserDataBoolForKey("userIsGetData", true);
    };
    if (document.IsObject()) {
        handleOne(document);
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        if (element.IsObject()) handleOne(element);
    }
}

// Returns false for a reply that can't be used. A query needs an array inside "msgBody"; a
// submission needs an object with a "scorerank" of 1 or more.
bool RequestServer::handleStage(const Context& context, const std::string& body) {
    rapidjson::Document reply;
    if (!parse(reply, body) || !reply.IsObject()) return false;
    std::optional<std::string> msgBody = decodedMember(reply, "msgBody");
    if (!msgBody) return false;
    rapidjson::Document inner;
    if (!parse(inner, *msgBody)) return false;
    if (context.query) {
        if (!inner.IsArray()) return false;
        // Observers receive the complete outer reply, not the decoded list, and have to unwrap
        // "msgBody" themselves. The decoding above only proves that this will work. The RefPtr
        // holds the string while they run.
        eng::RefPtr<eng::String> text(eng::String::create(body));
        postNotification(context, "NOTIFI_CONNECT_COPY_RANK_SUCCESS", text.get());
        return true;
    }
    std::optional<int> rank = intMember(inner, "scorerank");
    if (!rank || *rank < 1) return false;
    // The flag is kept per score id: the acknowledgement for id 12 sets "pveScoreCommitSucced12".
    UserXmlEncryption::setUserDataBoolForKey(
        "pveScoreCommitSucced" + std::to_string(context.scoreId), true);
    return true;
}

// Handles both directions. A submission is settled by a "scorerank" of 1 or more; a query replaces
// the endless list when the answer is readable and then reports that it has finished, even when
// the request failed.
void RequestServer::handleEndless(const Context& context, const std::string& body, bool ok) {
    rapidjson::Document reply;
    std::optional<std::string> msgBody;
    if (ok && parse(reply, body) && reply.IsObject()) msgBody = decodedMember(reply, "msgBody");
    rapidjson::Document inner;
    bool readable = msgBody && parse(inner, *msgBody);
    if (!context.query) {
        std::optional<int> rank = readable ? intMember(inner, "scorerank") : std::nullopt;
        if (!rank || *rank < 1) {
            eng::log("RequestServer: endless score not acknowledged; resent later");
            return;
        }
        // Endless scores use the fixed number 0 in the flag's name, where stages use their score
        // id.
        UserXmlEncryption::setUserDataBoolForKey("pveScoreCommitSucced0", true);
        UserDataManager::setUserInfiniteRank(*rank);
        commitUserData(false);
        return;
    }
    // The endless screen waits for this notification whatever the answer.
    if (readable && *msgBody != "{}") {
        // The old list is dropped only here, so a failed request, an unreadable body or an empty
        // "{}" answer leaves the last ranking on show. Readable JSON that isn't an array does
        // empty it.
        m_infiniteRankList.clear();
        if (inner.IsArray()) {
            for (const rapidjson::Value& element : inner.GetArray()) {
                std::optional<int> score = intMember(element, "rankparam");
                std::optional<std::string> info = decodedMember(element, "infoData");
                rapidjson::Document card;
                // An entry lacking a score, a card or a name is left out without spoiling the
                // rest.
                if (!score || !info || !parse(card, *info)) continue;
                std::optional<std::string> name = stringMember(card, "name");
                if (!name) continue;
                m_infiniteRankList.push_back({*name, *score});
            }
            // Highest score first. The stable sort keeps the server's order among equal scores.
            std::stable_sort(m_infiniteRankList.begin(), m_infiniteRankList.end(),
                             [](const infiniteRankData& a, const infiniteRankData& b) {
                                 return a.rankparam > b.rankparam;
                             });
        }
        if (m_listener != nullptr) m_listener->onListChanged(context.seq, false);
    }
    postNotification(context, "NOTIFI_CONNECT_DARKCAVE_FINISH");
}

// Returns true once the reply has been used. Message 7 carries just a new rank for the player; the
// other arena replies carry a list of opponents, keyed by rank or, for the overall ranking, by
// position.
bool RequestServer::handleArena(const Context& context, const std::string& body) {
    bool overall = context.family == Family::ArenaAll;
    rapidjson::Document reply;
    if (!parse(reply, body) || !reply.IsObject()) return false;
    std::optional<std::string> msgBody = decodedMember(reply, "msgBody");
    rapidjson::Document inner;
    if (!msgBody || *msgBody == "{}" || !parse(inner, *msgBody)) return false;
    if (context.msgid == 7) {
        std::optional<int> rank = intMember(inner, "rank");
        if (!rank || *rank < 1) return false;
        UserDataManager::setUserArenaRank(*rank);
        commitUserData(false);
        return true;
    }
    if (!inner.IsArray()) return false;
    if (!overall) m_arenaRankList.clear();
    const std::string myId = UserDataManager::getUserId();
    int mine = 0;
    bool found = false;
    int position = 0;
    for (const rapidjson::Value& element : inner.GetArray()) {
        // Counted before any entry is skipped, so if the second of three entries is bad, the
        // others still get keys 1 and 3.
        ++position;
        std::optional<int> rank = intMember(element, "rank");
        std::optional<std::string> uId = stringMember(element, "uId");
        std::optional<std::string> info = decodedMember(element, "infoData");
        rapidjson::Document card;
        if (!rank || *rank < 1 || !uId || uId->empty() || !info || !parse(card, *info)) continue;
        std::optional<arenaRankData> data = readCard(card, *uId);
        if (!data) continue;
        // Keeps the player's rank less one. If the player is listed, that entry decides, wherever
        // it stands; otherwise the highest rank seen is used, which places the player just behind
        // the list. Ranks 11, 12 and 13 with the player at 12 give 11, stored below as 12; without
        // the player they give 13, stored as 14.
        if (*uId == myId) {
            mine = *rank - 1;
            found = true;
        } else if (!found && *rank > mine) {
            mine = *rank;
        }
        m_arenaRankList[overall ? position : *rank] = *data;
    }
    // The overall ranking leaves the player's own arena rank untouched.
    if (!overall) UserDataManager::setUserArenaRank(mine + 1);
    if (m_listener != nullptr) m_listener->onListChanged(context.seq, true);
    postNotification(
        context, overall ? "NOTIFI_CONNECT_ARENA_ALLRANK_SUCCESS" : "NOTIFI_CONNECT_ARENA_SUCCESS");
    return true;
}
