/*
 * Turns the callbacks of the game-server client into JSON lines and sends each finished line to
 * all added streams. Requests, dropped requests and replies are written at once. What a reply
 * causes is gathered first: onReply takes a snapshot of the player store and clears the notes,
 * onNotify and onListChanged add to them, and onReplyHandled writes them out and compares the
 * store with the snapshot. The callbacks must therefore come in that order for each reply.
 */
#include "game/online/NetLog.h"

#include "engine/storage/UserDefault.h"
#include "game/player/MYBASE64.h"
#include "wire/WireBase64.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so text holding a zero byte is written whole instead of ending
// there.
void writeText(Writer& writer, const std::string& text) {
    writer.String(text.c_str(), rapidjson::SizeType(text.size()));
}

// Members that carry an identifier or the token are never shown.
bool isSecret(const std::string& name) {
    return name == "sign" || name == "androidid" || name == "imei" || name == "imsi";
}

// Members that carry a Base64 JSON document, shown decoded.
bool isEncodedDocument(const std::string& name) {
    return name == "CustomData" || name == "selfData" || name == "InfoData";
}

// Writes object with secrets hidden and encoded documents decoded.
void writeShown(Writer& writer, const rapidjson::Value& object) {
    writer.StartObject();
    for (const auto& member : object.GetObject()) {
        std::string name(member.name.GetString(), member.name.GetStringLength());
        writer.Key(name.c_str(), rapidjson::SizeType(name.size()));
        if (member.value.IsString() && isSecret(name)) {
            // An empty value stays empty, so the log still tells a member that was sent blank from
            // one that was filled in.
            writeText(writer, member.value.GetStringLength() == 0 ? "" : "***");
            continue;
        }
        if (member.value.IsString() && isEncodedDocument(name)) {
            // The view points into the member's own text without a copy; the decoded result is a
            // separate string, or no value when the text is not valid Base64.
            std::optional<std::string> text = wire::WireBase64::decode(
                std::string_view(member.value.GetString(), member.value.GetStringLength()));
            rapidjson::Document decoded;
            if (text) decoded.Parse(text->c_str(), text->size());
            // A decoded object goes through writeShown again, so its own members get the same
            // hiding and decoding. Other content, such as the array [1] or broken JSON, appears as
            // a plain string, and text that could not be decoded appears as "".
            if (text && !decoded.HasParseError() && decoded.IsObject()) {
                writeShown(writer, decoded);
            } else {
                writeText(writer, text.value_or(""));
            }
            continue;
        }
        // Other members are copied with their JSON type kept, so a number stays a number in the
        // log.
        member.value.Accept(writer);
    }
    writer.EndObject();
}

// Copies the whole store with its values decoded and its keys as stored. The map sorts by key,
// which gives the "store" lines a fixed order from run to run.
std::map<std::string, std::string> decodedStore() {
    std::map<std::string, std::string> values;
    for (const auto& [key, text] : eng::UserDefault::getInstance()->getAllEntries()) {
        values[key] = MYBASE64::base64_decode(text);
    }
    return values;
}

}  // namespace

void NetLog::write(const std::string& line) {
    for (std::ostream* out : m_streams) {
        *out << line << '\n';
        // Flushing after each line means that the lines written so far can be read even if the
        // program stops halfway.
        out->flush();
    }
}

void NetLog::onRequest(int seq, int msgid, const std::string& envelopeJson,
                       const std::string& innerJson) {
    rapidjson::Document envelope;
    rapidjson::Document inner;
    envelope.Parse(envelopeJson.c_str(), envelopeJson.size());
    inner.Parse(innerJson.c_str(), innerJson.size());
    // writeShown iterates over members and needs an object, so text that does not parse, or parses
    // to something else, is replaced by {} and the request line is still written.
    if (envelope.HasParseError() || !envelope.IsObject()) envelope.SetObject();
    if (inner.HasParseError() || !inner.IsObject()) inner.SetObject();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String("request");
    writer.Key("seq");
    writer.Int(seq);
    writer.Key("msgid");
    writer.Int(msgid);
    writer.Key("envelope");
    writeShown(writer, envelope);
    writer.Key("inner");
    writeShown(writer, inner);
    writer.EndObject();
    write(buffer.GetString());
}

void NetLog::onDropped(int msgid, const std::string& reason) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String("dropped");
    writer.Key("msgid");
    writer.Int(msgid);
    writer.Key("reason");
    writeText(writer, reason);
    writer.EndObject();
    write(buffer.GetString());
}

void NetLog::onReply(int seq, bool ok, long status, size_t bytes, const std::string& error) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String("reply");
    writer.Key("seq");
    writer.Int(seq);
    writer.Key("ok");
    writer.Bool(ok);
    writer.Key("status");
    // A long differs in width between platforms; the 64-bit call takes it whole on all of them.
    writer.Int64(status);
    writer.Key("bytes");
    writer.Uint64(bytes);
    if (!ok) {
        writer.Key("error");
        writeText(writer, error);
    }
    writer.EndObject();
    write(buffer.GetString());
    // The snapshot has to be taken before the reply changes the store, or the comparison in
    // onReplyHandled would find nothing. Taking it afresh for each reply also keeps changes made
    // between replies, such as a score stored before sending, out of the "store" lines.
    m_storeBefore.clear();
    for (const auto& entry : decodedStore()) m_storeBefore.push_back(entry);
    m_notified.clear();
    m_arenaChanged = m_endlessChanged = false;
}

// Only remembered here; the line is written in onReplyHandled under the sequence number given
// there, which is why this one is ignored.
void NetLog::onNotify(int, const std::string& name) {
    m_notified.push_back(name);
}

// Sets a flag instead of copying the list, so several changes during one reply give a single line
// with the list's final content.
void NetLog::onListChanged(int, bool arena) {
    (arena ? m_arenaChanged : m_endlessChanged) = true;
}

void NetLog::onReplyHandled(int seq) {
    // Opens the object and writes the two members shared by these lines, leaving it open: the
    // caller adds its own members and must call EndObject.
    auto event = [seq](Writer& writer, const char* name) {
        writer.StartObject();
        writer.Key("event");
        writer.String(name);
        writer.Key("seq");
        writer.Int(seq);
    };
    for (const std::string& name : m_notified) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        event(writer, "notify");
        writer.Key("name");
        writeText(writer, name);
        writer.EndObject();
        write(buffer.GetString());
    }
    std::map<std::string, std::string> before(m_storeBefore.begin(), m_storeBefore.end());
    std::map<std::string, std::string> after = decodedStore();
    // A null pointer stands for a removed key and becomes JSON null, which keeps it apart from a
    // key whose value is now the empty string.
    auto storeLine = [&](const std::string& key, const std::string* value) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        event(writer, "store");
        writer.Key("key");
        writeText(writer, key);
        writer.Key("value");
        if (value != nullptr) {
            writeText(writer, *value);
        } else {
            writer.Null();
        }
        writer.EndObject();
        write(buffer.GetString());
    };
    // New and changed keys come first, removed ones after. With a=1, b=2 before and b=3, c=4
    // after, the lines are b "3", c "4", then a null.
    for (const auto& [key, value] : after) {
        auto old = before.find(key);
        if (old == before.end() || old->second != value) storeLine(key, &value);
    }
    for (const auto& [key, value] : before) {
        if (after.count(key) == 0) storeLine(key, nullptr);
    }
    const RequestServer* server = RequestServer::getInstance();
    if (m_arenaChanged) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        event(writer, "arenaList");
        writer.Key("entries");
        writer.StartArray();
        // Writes the complete list as the server object holds it now, not just the entries that
        // differ.
        for (const auto& [key, data] : server->getArenaRankList()) {
            writer.StartObject();
            writer.Key("key");
            writer.Int(key);
            writer.Key("uId");
            writeText(writer, data.uId);
            writer.Key("name");
            writeText(writer, data.name);
            writer.Key("level");
            writer.Int(data.level);
            writer.Key("headId");
            writer.Int(data.headId);
            writer.Key("fairies");
            writer.StartArray();
            // Each of the four slots becomes an [id, level] pair, whatever its content, so a
            // slot's place in the array tells its number.
            for (size_t slot = 0; slot < 4; ++slot) {
                writer.StartArray();
                writer.Int(data.fairyIds[slot]);
                writer.Int(data.fairyLevels[slot]);
                writer.EndArray();
            }
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
        write(buffer.GetString());
    }
    if (m_endlessChanged) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        event(writer, "endlessList");
        writer.Key("entries");
        writer.StartArray();
        // Entries keep the order of the list; no position is written, so a reader has to count
        // them.
        for (const infiniteRankData& entry : server->getInfiniteRankList()) {
            writer.StartObject();
            writer.Key("name");
            writeText(writer, entry.name);
            writer.Key("rankparam");
            writer.Int(entry.rankparam);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
        write(buffer.GetString());
    }
}
