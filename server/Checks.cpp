/*
 * Reads and validates untrusted request values. A missing member, a wrong type and a value out of
 * range all come back as the same empty result, so callers choose the error text. The text checks
 * work on raw bytes and do not depend on a locale.
 */
#include "server/Checks.h"

#include "wire/WireBase64.h"

namespace gwserver {

std::optional<std::string> Checks::string(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return std::nullopt;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::nullopt;
    // The explicit length keeps any zero byte inside the JSON string, where a plain C string would
    // end.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::optional<int64_t> Checks::integer(const rapidjson::Value& object, const char* name, int64_t lo,
                                       int64_t hi) {
    if (!object.IsObject()) return std::nullopt;
    auto it = object.FindMember(name);
    // Numbers written with a fraction, such as 1.0, and numbers in quotes are refused, not
    // converted.
    if (it == object.MemberEnd() || !it->value.IsInt64()) return std::nullopt;
    int64_t value = it->value.GetInt64();
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

std::optional<int64_t> Checks::playerId(std::string_view text) {
    // Eighteen digits stay below the int64_t maximum of about 9.2e18, so the loop cannot overflow.
    // Refusing a leading zero leaves one spelling per id and also rules out "0".
    if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool Checks::isStageId(std::string_view text) {
    if (text == "score_default") return true;
    // Going through playerId refuses "007" and "+7" as well as "401".
    std::optional<int64_t> number = playerId(text);
    return number && *number >= 1 && *number <= 400;
}

// Walks the text one UTF-8 sequence at a time; an empty name passes.
bool Checks::isName(std::string_view text) {
    if (text.size() > kMaxNameBytes) return false;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead byte.
        size_t length = byte < 0x80         ? 1
                        : (byte >> 5) == 6  ? 2
                        : (byte >> 4) == 14 ? 3
                        : (byte >> 3) == 30 ? 4
                                            : 0;
        // Must come before the inner loop, which would otherwise read past the end of a cut-off
        // sequence.
        if (length == 0 || i + length > text.size()) return false;
        if (length == 1 && (byte < 0x20 || byte == 0x7f)) return false;
        // The mask strips the length bits: for C3 A9 it is 0x1f, leaving 3, and 3 << 6 | 0x29
        // gives U+00E9.
        uint32_t code = length == 1 ? byte : byte & (0x7f >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = code << 6 | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum is indexed by length: C0 80 decodes to 0, below 0x80, and is refused as
        // overlong.
        if (code < kMinimum[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool Checks::isHeadId(int64_t head) {
    return (head >= 1 && head <= 16) || (head >= 100001 && head <= 100016);
}

// out is overwritten as soon as the text decodes, so use it only when the result is true.
bool Checks::base64Object(const rapidjson::Value& object, const char* name,
                          rapidjson::Document& out) {
    std::optional<std::string> text = string(object, name);
    if (!text) return false;
    std::optional<std::string> json = wire::WireBase64::decode(*text);
    if (!json) return false;
    out.Parse(json->c_str(), json->size());
    return !out.HasParseError() && out.IsObject();
}

}  // namespace gwserver
