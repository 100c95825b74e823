/*
 * Takes in stage scores and serves the ranking of a stage. A submission is validated whole, then
 * updates the player's profile, keeps the score if it beats the stored best, and answers with the
 * resulting rank. A query reads the top entries and wraps each player's name, and head where the
 * stage shows one, in Base64 JSON.
 */
#include "server/GameService.h"

#include "server/Checks.h"
#include "wire/WireBase64.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace gwserver {

namespace {

constexpr const char* kEndless = "score_default";

}  // namespace

ServiceReply GameService::submitScore(const Caller& caller, const rapidjson::Document& inner) {
    if (caller.placeholder) return error(403, "a score needs the user id");
    std::optional<std::string> stage = Checks::string(inner, "stageId");
    if (!stage || !Checks::isStageId(*stage)) return error(400, "bad stageId");
    std::optional<int64_t> score = Checks::integer(inner, "score", 0, INT32_MAX);
    if (!score) return error(400, "score is missing or out of range");
    rapidjson::Document self;
    if (!Checks::base64Object(inner, "selfData", self)) {
        return error(400, "selfData is not the Base64 of a JSON object");
    }
    std::optional<std::string> name = Checks::string(self, "name");
    if (!name || !Checks::isName(*name)) return error(400, "bad name");
    std::optional<int> head;
    bool endless = *stage == kEndless;
    // headId is required except on the endless stage, where it may be absent but is still checked
    // when sent. Without it head stays empty and setProfile() leaves the stored head alone.
    if (!endless || self.HasMember("headId")) {
        std::optional<int64_t> headId = Checks::integer(self, "headId", 1, 100016);
        if (!headId || !Checks::isHeadId(*headId)) return error(400, "bad headId");
        head = int(*headId);
    }
    m_store.setProfile(*caller.player, *name, head);
    std::optional<int64_t> best = m_store.bestScore(*caller.player, *stage);
    // An equal score is not written again: that would draw a new sequence number and drop the
    // player behind others with the same score.
    if (!best || *score > *best) m_store.setBestScore(*caller.player, *stage, *score);
    // This ranks the stored best, not the score just sent. With a best of 500, a submission of 300
    // still returns the rank of 500.
    int64_t rank = m_store.scoreRank(*caller.player, *stage);
    return ok(caller, "{\"scorerank\":" + std::to_string(rank) + "}");
}

ServiceReply GameService::queryScores(const Caller& caller, const rapidjson::Document& inner) {
    std::optional<std::string> stage = Checks::string(inner, "stageId");
    if (!stage || !Checks::isStageId(*stage)) return error(400, "bad stageId");
    bool endless = *stage == kEndless;
    std::vector<ScoreEntry> entries = m_store.topScores(*stage);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    // Ranks are simply positions, since topScores() sorts by the same rule scoreRank() counts by;
    // ties get different ranks.
    int rank = 0;
    for (const ScoreEntry& entry : entries) {
        rapidjson::StringBuffer info;
        {
            rapidjson::Writer<rapidjson::StringBuffer> infoWriter(info);
            infoWriter.StartObject();
            if (!endless) {
                infoWriter.Key("headId");
                infoWriter.Int(entry.head);
            }
            infoWriter.Key("name");
            infoWriter.String(entry.name.c_str(), rapidjson::SizeType(entry.name.size()));
            infoWriter.EndObject();
        }
        std::string encoded =
            wire::WireBase64::encode(std::string_view(info.GetString(), info.GetSize()));
        writer.StartObject();
        writer.Key("rank");
        writer.Int(++rank);
        writer.Key("rankparam");
        writer.Int64(entry.score);
        writer.Key("infoData");
        writer.String(encoded.c_str(), rapidjson::SizeType(encoded.size()));
        writer.EndObject();
    }
    writer.EndArray();
    return ok(caller, std::string(buffer.GetString(), buffer.GetSize()));
}

}  // namespace gwserver
