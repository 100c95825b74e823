#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gwserver {

// Reading members of request objects with their types and ranges checked.
class Checks {
public:
    static constexpr size_t kMaxNameBytes = 64;

    static std::optional<std::string> string(const rapidjson::Value& object, const char* name);
    static std::optional<int64_t> integer(const rapidjson::Value& object, const char* name,
                                          int64_t lo, int64_t hi);
    // A decimal id as the server gives them: digits only, no leading zero, at most 18 digits.
    static std::optional<int64_t> playerId(std::string_view text);
    // A stage id: "1".."400" in plain decimal, or "score_default".
    static bool isStageId(std::string_view text);
    // Valid UTF-8 of at most kMaxNameBytes bytes, without control characters.
    static bool isName(std::string_view text);
    // A portrait id: 1..16 or 100001..100016.
    static bool isHeadId(int64_t head);
    // Base64 member name holding a JSON object; parsed into out.
    static bool base64Object(const rapidjson::Value& object, const char* name,
                             rapidjson::Document& out);
};

}  // namespace gwserver
