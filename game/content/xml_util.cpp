/*
 * Reads numbers and texts from tinyxml2 elements and their attributes, falling back to a default
 * when the source is absent. The numeric getters go through two templates, which fetch the raw
 * text and pass it to the parseNumber() overload for the type. The bool these return says only
 * that a text was there: text without digits counts as found and gives 0, not the default. The
 * getCurElement getters read the element's own text, the getElement ones that of a named child.
 */
#include "game/content/xml_util.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdlib>
#include <limits>

namespace xml_util {

namespace {

// A null childName selects the element's own text; otherwise the first child of that name is used.
// The result is null for a missing element, a missing child or one without text. A non-null result
// points into the document and is valid only while that lives.
const char* childText(const tinyxml2::XMLElement* element, const char* childName) {
    if (element == nullptr) return nullptr;
    const tinyxml2::XMLElement* target = element;
    if (childName != nullptr) {
        target = element->FirstChildElement(childName);
        if (target == nullptr) return nullptr;
    }
    return target->GetText();
}

// Compares as long long before narrowing, so 3000000000 becomes 2147483647 for int. The limits of
// T must themselves fit long long, which rules out unsigned long long.
template <typename T>
T clampLongLong(long long parsed) {
    if (parsed < static_cast<long long>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    if (parsed > static_cast<long long>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(parsed);
}

}  // namespace

bool parseNumber(const char* text, int& value) {
    if (text == nullptr) return false;
    // strtoll() stops at the first character that does not fit, so "12abc" gives 12. It saturates
    // at the long long limits, so even longer numbers are still clamped to the right end of int.
    value = clampLongLong<int>(std::strtoll(text, nullptr, 10));
    return true;
}

bool parseNumber(const char* text, unsigned& value) {
    if (text == nullptr) return false;
    unsigned long long parsed = std::strtoull(text, nullptr, 10);
    // strtoull() accepts a minus sign and wraps: "-1" becomes the largest unsigned long long and
    // is cut to UINT_MAX here.
    value = parsed > UINT_MAX ? UINT_MAX : static_cast<unsigned>(parsed);
    return true;
}

bool parseNumber(const char* text, long long& value) {
    if (text == nullptr) return false;
    value = std::strtoll(text, nullptr, 10);
    return true;
}

bool parseNumber(const char* text, unsigned long long& value) {
    if (text == nullptr) return false;
    value = std::strtoull(text, nullptr, 10);
    return true;
}

bool parseNumber(const char* text, float& value) {
    if (text == nullptr) return false;
    // strtof() expects the decimal point of the current C locale.
    value = std::strtof(text, nullptr);
    return true;
}

// The caller's value is changed only when a text was found, so it survives a false result.
template <typename T>
bool getElementNumber(const tinyxml2::XMLElement* element, const char* childName, T& value) {
    const char* text = childText(element, childName);
    if (text == nullptr) return false;
    value = T{};
    return parseNumber(text, value);
}

template <typename T>
bool getAttributeNumber(const tinyxml2::XMLElement* element, const char* name, T& value) {
    if (element == nullptr || name == nullptr) return false;
    const char* text = element->Attribute(name);
    // Only an absent attribute gives false; one written as "" has a text and is read as 0.
    if (text == nullptr) return false;
    value = T{};
    return parseNumber(text, value);
}

// The template bodies are defined here, so other files can link only the types listed below. A new
// type needs a parseNumber() overload and an instantiation of each template.
template bool getElementNumber<int>(const tinyxml2::XMLElement*, const char*, int&);
template bool getElementNumber<unsigned>(const tinyxml2::XMLElement*, const char*, unsigned&);
template bool getElementNumber<long long>(const tinyxml2::XMLElement*, const char*, long long&);
template bool getElementNumber<unsigned long long>(const tinyxml2::XMLElement*, const char*,
                                                   unsigned long long&);
template bool getElementNumber<float>(const tinyxml2::XMLElement*, const char*, float&);
template bool getAttributeNumber<int>(const tinyxml2::XMLElement*, const char*, int&);
template bool getAttributeNumber<unsigned>(const tinyxml2::XMLElement*, const char*, unsigned&);
template bool getAttributeNumber<long long>(const tinyxml2::XMLElement*, const char*, long long&);
template bool getAttributeNumber<unsigned long long>(const tinyxml2::XMLElement*, const char*,
                                                     unsigned long long&);
template bool getAttributeNumber<float>(const tinyxml2::XMLElement*, const char*, float&);

std::string getCurAttributeText(const tinyxml2::XMLElement* element, const char* name) {
    if (element == nullptr || name == nullptr) return {};
    const char* text = element->Attribute(name);
    return text == nullptr ? std::string() : std::string(text);
}

int getCurAttributeInt(const tinyxml2::XMLElement* element, const char* name, int defaultValue) {
    int value = 0;
    return getAttributeNumber(element, name, value) ? value : defaultValue;
}

int64_t getCurAttributeInt64(const tinyxml2::XMLElement* element, const char* name,
                             int64_t defaultValue) {
    // The local is long long, not int64_t: where int64_t is long, T would have no exact
    // parseNumber() overload and no instantiation.
    long long value = 0;
    return getAttributeNumber(element, name, value) ? value : defaultValue;
}

float getCurAttributeFloat(const tinyxml2::XMLElement* element, const char* name,
                           float defaultValue) {
    float value = 0.0f;
    return getAttributeNumber(element, name, value) ? value : defaultValue;
}

std::string getElementText(const tinyxml2::XMLElement* element, const char* childName) {
    // Without this check a null name would make childText() return the element's own text.
    if (childName == nullptr) return {};
    const char* text = childText(element, childName);
    return text == nullptr ? std::string() : std::string(text);
}

int getElementInt(const tinyxml2::XMLElement* element, const char* childName, int defaultValue) {
    int value = 0;
    // A null name must give the default; passed on, it would read the element itself.
    if (childName == nullptr) return defaultValue;
    return getElementNumber(element, childName, value) ? value : defaultValue;
}

int64_t getElementInt64(const tinyxml2::XMLElement* element, const char* childName,
                        int64_t defaultValue) {
    long long value = 0;
    if (childName == nullptr) return defaultValue;
    return getElementNumber(element, childName, value) ? value : defaultValue;
}

float getElementFloat(const tinyxml2::XMLElement* element, const char* childName,
                      float defaultValue) {
    float value = 0.0f;
    if (childName == nullptr) return defaultValue;
    return getElementNumber(element, childName, value) ? value : defaultValue;
}

std::string getCurElementText(const tinyxml2::XMLElement* element) {
    const char* text = childText(element, nullptr);
    return text == nullptr ? std::string() : std::string(text);
}

int getCurElementInt(const tinyxml2::XMLElement* element, int defaultValue) {
    int value = 0;
    // The null name makes childText() take this element's own text. For "abc" the result is 0;
    // defaultValue is used only when the element or its text is missing.
    return getElementNumber(element, nullptr, value) ? value : defaultValue;
}

int64_t getCurElementInt64(const tinyxml2::XMLElement* element, int64_t defaultValue) {
    long long value = 0;
    return getElementNumber(element, nullptr, value) ? value : defaultValue;
}

float getCurElementFloat(const tinyxml2::XMLElement* element, float defaultValue) {
    float value = 0.0f;
    // Parsing stops where the number ends, so "1.5x" gives 1.5 in the "C" locale.
    return getElementNumber(element, nullptr, value) ? value : defaultValue;
}

}  // namespace xml_util
