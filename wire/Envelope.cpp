/*
 * Converts an Envelope to the body of a POST request and back. Going out, toBody wraps the JSON
 * from toJson in Base64 and puts the fixed prefix in front. Coming in, fromBody undoes these
 * layers in reverse order and stops at the first one that fails, leaving a reason for the caller.
 * Both directions share bodyPrefix, so the text written and the text expected cannot drift apart.
 */
#include "wire/Envelope.h"

#include "wire/WireBase64.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace wire {

namespace {

// Serves the error text in fromBody; bodyPrefix spells out the same characters itself, so a change
// has to be made in both.
constexpr std::string_view kMsgPrefix = "&msg=";

std::string bodyPrefix() {
    return std::string("pkg=") + Envelope::kPackage + "&msg=";
}

bool readString(const rapidjson::Value& object, const char* name, std::string& out) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return false;
    // The explicit length keeps text with an embedded zero character whole. On failure out is left
    // untouched.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

}  // namespace

std::string Envelope::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Members appear in the order of these calls, as the writer does not sort. It also escapes
    // quotes and control characters in the values.
    auto member = [&writer](const char* name, const std::string& value) {
        writer.Key(name);
        writer.String(value.c_str(), rapidjson::SizeType(value.size()));
    };
    writer.StartObject();
    member("androidid", androidid);
    member("androidos", androidos);
    member("buildVersion", buildVersion);
    member("facturer", facturer);
    member("imei", imei);
    member("imsi", imsi);
    member("model", model);
    member("packagename", packagename);
    member("appId", appId);
    member("uId", uId);
    writer.Key("msgid");
    writer.Int(msgid);
    member("sign", sign);
    member("data", data);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string Envelope::toBody() const {
    return bodyPrefix() + WireBase64::encode(toJson());
}

std::optional<Envelope> Envelope::fromBody(std::string_view body, std::string& reason) {
    const std::string prefix = bodyPrefix();
    // Checked before any decoding, so an oversized body costs no further work. The limit counts
    // the prefix too, and exactly 65536 bytes still pass.
    if (body.size() > kMaxRequestBytes) {
        reason = "body too large";
        return std::nullopt;
    }
    // substr shortens itself on a short body, so the comparison just fails. Passing it also
    // guarantees that the substr below starts inside the body or at its end.
    if (body.substr(0, prefix.size()) != prefix) {
        reason = "body is not pkg=" + std::string(kPackage) + std::string(kMsgPrefix) + "...";
        return std::nullopt;
    }
    std::optional<std::string> json = WireBase64::decode(body.substr(prefix.size()));
    if (!json) {
        reason = "msg is not clean Base64";
        return std::nullopt;
    }
    rapidjson::Document document;
    document.Parse(json->c_str(), json->size());
    if (document.HasParseError() || !document.IsObject()) {
        reason = "envelope is not a JSON object";
        return std::nullopt;
    }
    Envelope envelope;
    // Pairs each JSON name with the string it fills. A new string member must be added here and in
    // toJson; members not listed are ignored when reading.
    struct Field {
        const char* name;
        std::string* out;
    } fields[] = {{"androidid", &envelope.androidid},
                  {"androidos", &envelope.androidos},
                  {"buildVersion", &envelope.buildVersion},
                  {"facturer", &envelope.facturer},
                  {"imei", &envelope.imei},
                  {"imsi", &envelope.imsi},
                  {"model", &envelope.model},
                  {"packagename", &envelope.packagename},
                  {"appId", &envelope.appId},
                  {"uId", &envelope.uId},
                  {"sign", &envelope.sign},
                  {"data", &envelope.data}};
    for (const Field& field : fields) {
        // Every listed member must be present, so the defaults of appId and uId never stand in for
        // something the sender left out.
        if (!readString(document, field.name, *field.out)) {
            reason = std::string("envelope member ") + field.name + " is missing or not a string";
            return std::nullopt;
        }
    }
    auto msgid = document.FindMember("msgid");
    // Handled apart because the table holds strings only. IsInt demands a number that fits a
    // signed 32-bit int: "7" in quotes or 3000000000 is refused.
    if (msgid == document.MemberEnd() || !msgid->value.IsInt()) {
        reason = "envelope member msgid is missing or not an integer";
        return std::nullopt;
    }
    envelope.msgid = msgid->value.GetInt();
    return envelope;
}

const char* Envelope::defaultSign() {
    return GEMWALL_SERVER_SIGN;
}

// Looks at length and characters only: '=' is accepted at any position and nothing is decoded.
// fromBody does not call this, so a caller that cares about the form must.
bool Envelope::isWellFormedSign(std::string_view sign) {
    if (sign.size() != kSignLength) return false;
    for (char c : sign) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/' || c == '=';
        if (!ok) return false;
    }
    return true;
}

}  // namespace wire
