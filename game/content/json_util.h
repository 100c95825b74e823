#pragma once

#include <rapidjson/document.h>

#include <string>

// Checked readers of the JSON tables. Every member is read only after its presence and type
// are checked; a missing member gives 0 or empty, a member of the wrong type too, with a log
// line naming the file and the member.
namespace json_util {

// Parses text into document; false with a log line naming fileName when the text is empty
// or is not JSON.
bool parseDocument(const std::string& text, const char* fileName, rapidjson::Document& document);

int getInt(const rapidjson::Value& object, const char* name, const char* fileName);
double getDouble(const rapidjson::Value& object, const char* name, const char* fileName);
std::string getString(const rapidjson::Value& object, const char* name, const char* fileName);

}  // namespace json_util
