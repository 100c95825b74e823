/*
 * Turns one request body into one reply. handle() checks the envelope, decodes its inner JSON
 * object, then resolves the calling player from the device inside a store transaction and passes
 * both to the method for the msgid. Those methods report through the reply's status alone, and
 * handle() derives commit or reject from it. Successful replies go through ok(), which wraps the
 * message body in Base64 beside the user id; refusals go through error().
 */
#include "server/GameService.h"

#include "server/Checks.h"
#include "wire/Envelope.h"
#include "wire/WireBase64.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

namespace gwserver {

namespace {

constexpr size_t kMaxEnvelopeMemberBytes = 256;

// Guards the switch in handle(), whose default branch takes 10. A new msgid needs both this range
// and a case of its own, or it would run arenaTop.
bool knownMsgid(int msgid) {
    return msgid >= 4 && msgid <= 10;
}

}  // namespace

// The JSON writer escapes the reason, so quotes in it cannot break the body.
ServiceReply GameService::error(int status, const std::string& reason) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("error");
    writer.String(reason.c_str(), rapidjson::SizeType(reason.size()));
    writer.EndObject();
    return {status, std::string(buffer.GetString(), buffer.GetSize()), 0};
}

// HMAC-SHA256 of the device id as lowercase hex: 32 bytes become 64 characters. Bound players are
// matched by this text, so a changed key or format would no longer match any stored binding.
std::string GameService::deviceHash(const std::string& key, const std::string& deviceId) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()),
         reinterpret_cast<const unsigned char*>(deviceId.data()), deviceId.size(), digest, &length);
    std::string hex;
    // Two hex digits and the terminating zero.
    char digits[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", digest[i]);
        hex += digits;
    }
    return hex;
}

// Without a resolved player the reply carries the placeholder id. A method that creates a player
// must therefore set caller.player before calling this.
ServiceReply GameService::ok(const Caller& caller, const std::string& msgBody) {
    std::string userId =
        caller.player ? std::to_string(*caller.player) : wire::Envelope::kPlaceholderUserId;
    std::string encoded = wire::WireBase64::encode(msgBody);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("userId");
    writer.String(userId.c_str(), rapidjson::SizeType(userId.size()));
    writer.Key("msgBody");
    writer.String(encoded.c_str(), rapidjson::SizeType(encoded.size()));
    writer.EndObject();
    return {200, std::string(buffer.GetString(), buffer.GetSize()), 0};
}

ServiceReply GameService::handle(const std::string& body) {
    std::string reason;
    std::optional<wire::Envelope> envelope = wire::Envelope::fromBody(body, reason);
    if (!envelope) return error(400, reason);
    int msgid = envelope->msgid;
    // From here on the msgid is known, so each refusal carries it; the refusal above has none to
    // give.
    auto fail = [msgid](int status, const std::string& why) {
        ServiceReply reply = error(status, why);
        reply.msgid = msgid;
        return reply;
    };
    if (!knownMsgid(msgid)) return fail(400, "unknown msgid");
    if (envelope->appId != wire::Envelope::kAppId) return fail(400, "unknown appId");
    if (envelope->sign != m_sign) return fail(403, "bad sign");
    // Bounds the short text members, with 256 bytes still accepted. data is left out because it
    // carries the message itself.
    for (const std::string* member :
         {&envelope->androidid, &envelope->androidos, &envelope->buildVersion, &envelope->facturer,
          &envelope->imei, &envelope->imsi, &envelope->model, &envelope->packagename,
          &envelope->uId}) {
        if (member->size() > kMaxEnvelopeMemberBytes) return fail(400, "envelope member too long");
    }
    // androidid wins and imei serves only when it is empty. The choice decides the hash, so
    // swapping the order would give devices that send both a different identity.
    const std::string& deviceId =
        envelope->androidid.empty() ? envelope->imei : envelope->androidid;
    if (deviceId.empty()) return fail(400, "no device id");
    std::optional<std::string> innerText = wire::WireBase64::decode(envelope->data);
    if (!innerText) return fail(400, "data is not clean Base64");
    rapidjson::Document inner;
    inner.Parse(innerText->c_str(), innerText->size());
    if (inner.HasParseError() || !inner.IsObject()) return fail(400, "data is not a JSON object");
    Caller caller;
    caller.placeholder = envelope->uId == wire::Envelope::kPlaceholderUserId;
    std::optional<int64_t> uId = Checks::playerId(envelope->uId);
    // Past this line a caller without the placeholder has a parsed uId, which the lambda
    // dereferences unchecked.
    if (!caller.placeholder && !uId) return fail(400, "bad uId");

    ServiceReply reply;
    // Identity is resolved in the same transaction as the message's own work, so the binding
    // checked is the one the work relies on.
    bool stored = m_store.transact([&](GameStore& store) {
        caller.device = deviceHash(store.hashKey(), deviceId);
        if (caller.placeholder) {
            // A placeholder caller may be a known device; if not, player stays empty and each
            // method has to cope with that.
            caller.player = store.findPlayerByDevice(caller.device);
        } else {
            std::optional<std::string> bound = store.playerDevice(*uId);
            // Must precede the binding test, or a failed read could be taken for an unbound id and
            // answered with 403.
            if (store.failed()) return GameStore::Outcome::Reject;
            // An id with no binding and an id bound to another device get the same answer.
            if (!bound || *bound != caller.device) {
                reply = error(403, "uId is not bound to this device");
                return GameStore::Outcome::Reject;
            }
            caller.player = uId;
        }
        switch (msgid) {
            case 4:
                reply = upload(caller, inner);
                break;
            case 5:
                reply = submitScore(caller, inner);
                break;
            case 6:
                reply = queryScores(caller, inner);
                break;
            case 7:
                reply = arenaWin(caller, inner, envelope->uId);
                break;
            case 8:
                reply = arenaList(caller, inner, envelope->uId);
                break;
            case 9:
                reply = download(caller, inner);
                break;
            default:
                reply = arenaTop(caller, inner);
                break;
        }
        // Any status but 200 rejects the transaction, so a method refuses simply by returning an
        // error.
        return reply.status == 200 ? GameStore::Outcome::Commit : GameStore::Outcome::Reject;
    });
    // Replaces whatever the lambda put in reply, so a 200 built before a failed commit is not
    // sent.
    if (!stored) reply = error(503, "store unavailable");
    reply.msgid = msgid;
    return reply;
}

// Serves the player in caller, not the one named by UserId, which is only required to be a string.
ServiceReply GameService::download(Caller& caller, const rapidjson::Document& inner) {
    std::optional<std::string> userId = Checks::string(inner, "UserId");
    if (!userId) return error(400, "UserId is missing or not a string");
    // First contact of an unknown device. Storing the new id in caller lets ok() report it to the
    // client.
    if (!caller.player) caller.player = m_store.createPlayer(caller.device);
    std::optional<std::string> document = m_store.document(*caller.player);
    // A player with no saved document gets an empty object, not an empty list.
    if (!document) return ok(caller, "{}");
    rapidjson::StringBuffer wrapper;
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(wrapper);
        writer.StartObject();
        writer.Key("CustomData");
        writer.String(document->c_str(), rapidjson::SizeType(document->size()));
        writer.EndObject();
    }
    // The wrapper goes in as a string, not as a nested object, so the client parses twice:
    // [{"userData":"{\"CustomData\":\"...\"}"}].
    rapidjson::StringBuffer list;
    rapidjson::Writer<rapidjson::StringBuffer> writer(list);
    writer.StartArray();
    writer.StartObject();
    writer.Key("userData");
    writer.String(wrapper.GetString(), rapidjson::SizeType(wrapper.GetSize()));
    writer.EndObject();
    writer.EndArray();
    return ok(caller, std::string(list.GetString(), list.GetSize()));
}

ServiceReply GameService::upload(const Caller& caller, const rapidjson::Document& inner) {
    // Refused even when the device is already known; past this line caller.player is set, since
    // handle() fills it from uId.
    if (caller.placeholder) return error(403, "an upload needs the user id");
    std::optional<std::string> custom = Checks::string(inner, "CustomData");
    rapidjson::Document document;
    // Parsed only to prove the content is a JSON object; the parsed form is then dropped.
    if (!custom || !Checks::base64Object(inner, "CustomData", document)) {
        return error(400, "CustomData is not the Base64 of a JSON object");
    }
    // The Base64 text is stored as received, so download returns exactly what was uploaded.
    m_store.setDocument(*caller.player, *custom);
    return ok(caller, "{}");
}

}  // namespace gwserver
