/*
 * Answers the arena requests: a reported win, the opponents offered to a caller, and the top ten.
 * A win is checked in full before the card is stored and ranks move, while the two listings only
 * read. Both listings end in ladderReply(), which turns store entries into a JSON array with each
 * card as Base64. Rank 1 is the top, so a smaller number is a better place.
 */
#include "server/GameService.h"

#include "server/Checks.h"
#include "wire/WireBase64.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace gwserver {

namespace {

// The card as the server keeps it: every member checked, written back in wire order.
std::optional<std::string> normalisedCard(const rapidjson::Document& card, std::string& reason) {
    std::optional<std::string> name = Checks::string(card, "name");
    std::optional<int64_t> level = Checks::integer(card, "level", 1, 50);
    std::optional<int64_t> head = Checks::integer(card, "headId", 1, 100016);
    // The chain reports just the first fault. The 1..100016 range alone does not make a valid
    // headId; isHeadId() narrows it further.
    if (!name || !Checks::isName(*name))
        reason = "bad card name";
    else if (!level)
        reason = "bad card level";
    else if (!head || !Checks::isHeadId(*head))
        reason = "bad card headId";
    // reason doubles as the fault flag, so it must come in empty.
    if (!reason.empty()) return std::nullopt;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("name");
    writer.String(name->c_str(), rapidjson::SizeType(name->size()));
    writer.Key("level");
    writer.Int64(*level);
    writer.Key("headId");
    writer.Int64(*head);
    for (int slot = 1; slot <= 4; ++slot) {
        std::string fairyKey = "fairy" + std::to_string(slot);
        std::string levelKey = "fairyLv" + std::to_string(slot);
        std::optional<int64_t> fairy = Checks::integer(card, fairyKey.c_str(), 0, 100016);
        std::optional<int64_t> fairyLv = Checks::integer(card, levelKey.c_str(), 0, 50);
        // The range check lets a value such as 500 through; this test leaves 0 or 100001..100016.
        if (!fairy || (*fairy != 0 && *fairy < 100001) || !fairyLv) {
            reason = "bad card " + fairyKey;
            return std::nullopt;
        }
        writer.Key(fairyKey.c_str());
        writer.Int64(*fairy);
        writer.Key(levelKey.c_str());
        writer.Int64(*fairyLv);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// msgid 7 and 8 name the caller once more inside; it must be the same id.
bool namesCaller(const rapidjson::Document& inner, const std::string& uId) {
    std::optional<std::string> userId = Checks::string(inner, "userId");
    // Compared as text, so both must be spelled alike, not merely hold the same number.
    return userId && *userId == uId;
}

}  // namespace

ServiceReply GameService::ladderReply(const Caller& caller,
                                      const std::vector<LadderEntry>& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const LadderEntry& entry : entries) {
        std::string id = std::to_string(entry.player);
        std::string info = wire::WireBase64::encode(entry.card);
        writer.StartObject();
        writer.Key("rank");
        writer.Int(entry.rank);
        writer.Key("uId");
        writer.String(id.c_str(), rapidjson::SizeType(id.size()));
        writer.Key("infoData");
        writer.String(info.c_str(), rapidjson::SizeType(info.size()));
        writer.EndObject();
    }
    writer.EndArray();
    return ok(caller, std::string(buffer.GetString(), buffer.GetSize()));
}

ServiceReply GameService::arenaWin(const Caller& caller, const rapidjson::Document& inner,
                                   const std::string& uId) {
    if (caller.placeholder) return error(403, "an arena win needs the user id");
    if (!namesCaller(inner, uId)) return error(400, "userId is not the sender's uId");
    std::optional<std::string> enemyText = Checks::string(inner, "enemyUserId");
    std::optional<int64_t> enemy = enemyText ? Checks::playerId(*enemyText) : std::nullopt;
    if (!enemy) return error(400, "bad enemyUserId");
    if (*enemy == *caller.player) return error(400, "a player cannot beat himself");
    rapidjson::Document cardDocument;
    if (!Checks::base64Object(inner, "InfoData", cardDocument)) {
        return error(400, "InfoData is not the Base64 of a JSON object");
    }
    std::string reason;
    std::optional<std::string> card = normalisedCard(cardDocument, reason);
    if (!card) return error(400, reason);
    std::optional<int> enemyRank = m_store.arenaRank(*enemy);
    // An empty rank means either that the enemy has none or that the query failed, so failed() is
    // asked first; otherwise a store fault would be answered as a 404.
    if (m_store.failed()) return error(503, "store unavailable");
    if (!enemyRank) return error(404, "enemy is not on the ladder");
    // The first write of the request, after the last possible 4xx. The card is kept even when the
    // win does not move the caller.
    m_store.setCard(*caller.player, *card);
    std::optional<int> rank = m_store.arenaRank(*caller.player);
    // A newcomer joins at the bottom: with 20 on the ladder it gets rank 21, which is also the new
    // ladderSize().
    if (!rank) {
        m_store.appendToLadder(*caller.player);
        rank = m_store.ladderSize();
    }
    // Only a better-placed enemy leads to a swap. Caller 21 beating 18 ends on 18 with the enemy
    // on 21; caller 5 beating 9 stays on 5.
    if (*enemyRank < *rank) {
        m_store.swapRanks(*enemyRank, *rank);
        rank = enemyRank;
    }
    return ok(caller, "{\"rank\":" + std::to_string(*rank) + "}");
}

ServiceReply GameService::arenaList(const Caller& caller, const rapidjson::Document& inner,
                                    const std::string& uId) {
    if (!namesCaller(inner, uId)) return error(400, "userId is not the sender's uId");
    std::optional<int> rank = caller.player ? m_store.arenaRank(*caller.player) : std::nullopt;
    int size = m_store.ladderSize();
    // Three ranked just above the caller; off the ladder the last three; the leader sees
    // itself and the three below. The client's own-rank rule then yields the true rank.
    int first, last;
    // A placeholder caller has no player and counts as off the ladder. With 20 ranks it sees
    // 18..20; an empty ladder gives 1..0, which selects nothing.
    if (!rank) {
        first = std::max(1, size - 2);
        last = size;
    } else if (*rank == 1) {
        first = 1;
        last = 4;
    } else {
        // Rank 10 sees 7..9; rank 2 is clamped to 1..1 and gets a single opponent.
        first = std::max(1, *rank - 3);
        last = *rank - 1;
    }
    return ladderReply(caller, m_store.ladder(first, last));
}

ServiceReply GameService::arenaTop(const Caller& caller, const rapidjson::Document& inner) {
    if (inner.MemberCount() != 0) return error(400, "data must be {}");
    return ladderReply(caller, m_store.ladder(1, 10));
}

}  // namespace gwserver
