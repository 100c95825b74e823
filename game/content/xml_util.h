#pragma once

#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// Readers of typed values out of TinyXML elements, shared by every table loader. An absent
// element, attribute or text gives the default; a present text that is not a number gives 0.
namespace xml_util {

// Parses the number at the start of text the way "%d" / "%u" / "%lld" / "%llu" / "%f" would,
// into a value that starts at 0; out-of-range integers are clamped to the type's range.
// False when text is null.
bool parseNumber(const char* text, int& value);
bool parseNumber(const char* text, unsigned& value);
bool parseNumber(const char* text, long long& value);
bool parseNumber(const char* text, unsigned long long& value);
bool parseNumber(const char* text, float& value);

// The number in the text of element's child named childName (or of element itself when
// childName is null). False when the element, the child or its text is missing.
template <typename T>
bool getElementNumber(const tinyxml2::XMLElement* element, const char* childName, T& value);
// The number in element's attribute name. False when the element or the attribute is missing.
template <typename T>
bool getAttributeNumber(const tinyxml2::XMLElement* element, const char* name, T& value);

std::string getCurAttributeText(const tinyxml2::XMLElement* element, const char* name);
int getCurAttributeInt(const tinyxml2::XMLElement* element, const char* name, int defaultValue);
int64_t getCurAttributeInt64(const tinyxml2::XMLElement* element, const char* name,
                             int64_t defaultValue);
float getCurAttributeFloat(const tinyxml2::XMLElement* element, const char* name,
                           float defaultValue);

// The text content of element's child named childName.
std::string getElementText(const tinyxml2::XMLElement* element, const char* childName);
int getElementInt(const tinyxml2::XMLElement* element, const char* childName, int defaultValue);
int64_t getElementInt64(const tinyxml2::XMLElement* element, const char* childName,
                        int64_t defaultValue);
float getElementFloat(const tinyxml2::XMLElement* element, const char* childName,
                      float defaultValue);

// The text content of element itself.
std::string getCurElementText(const tinyxml2::XMLElement* element);
int getCurElementInt(const tinyxml2::XMLElement* element, int defaultValue);
int64_t getCurElementInt64(const tinyxml2::XMLElement* element, int64_t defaultValue);
float getCurElementFloat(const tinyxml2::XMLElement* element, float defaultValue);

}  // namespace xml_util
