/*
 * Wraps rapidjson so that broken or incomplete tables give defaults and log lines instead of
 * failed assertions. parseDocument() comes first; the readers then take one member at a time from
 * an object inside the parsed document.
 */
#include "game/content/json_util.h"

#include "engine/base/Log.h"

#include <rapidjson/error/en.h>  // GetParseError_En for the log line of a broken file

namespace json_util {

bool parseDocument(const std::string& text, const char* fileName, rapidjson::Document& document) {
    if (text.empty()) {
        eng::log("%s: missing or empty, table left empty", fileName);
        return false;
    }
    // Iterative parsing: no recursion, however deeply a damaged file nests its arrays.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        eng::log("%s: not JSON (%s at offset %zu), table left empty", fileName,
                 rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return false;
    }
    // Any kind of root passes, even a lone number, so the caller must still check for the array or
    // object it expects.
    return true;
}

// The value passed as object must be a JSON object, since FindMember() requires one. IsInt() holds
// only for whole numbers within int: 3.0 and 3000000000 are both logged and read as 0.
int getInt(const rapidjson::Value& object, const char* name, const char* fileName) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return 0;
    if (!member->value.IsInt()) {
        eng::log("%s: member %s is not an integer, read as 0", fileName, name);
        return 0;
    }
    return member->value.GetInt();
}

double getDouble(const rapidjson::Value& object, const char* name, const char* fileName) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return 0.0;
    // IsNumber() also accepts integers, so 2 is read as 2.0.
    if (!member->value.IsNumber()) {
        eng::log("%s: member %s is not a number, read as 0", fileName, name);
        return 0.0;
    }
    return member->value.GetDouble();
}

std::string getString(const rapidjson::Value& object, const char* name, const char* fileName) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return {};
    if (!member->value.IsString()) {
        eng::log("%s: member %s is not a text, read as empty", fileName, name);
        return {};
    }
    // Passing the length keeps any text after an embedded zero character.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

}  // namespace json_util
