/*
 * Saves typed values as text: a number becomes decimal digits, a bool one of two words, and
 * storeText writes the base64 form of that text to UserDefault. Reading goes back through
 * loadText, whose false result makes the getter return the caller's default. An entry carries no
 * type, so a key has to be read with the type it was written with.
 */
#include "game/player/UserXmlEncryption.h"

#include "engine/storage/UserDefault.h"
#include "game/player/MYBASE64.h"

#include <cinttypes>  // PRId64 for the decimal form of a long
#include <climits>
#include <cmath>  // std::isfinite to refuse "nan" and "inf" texts
#include <cstdio>
#include <cstdlib>

namespace {

void storeText(const std::string& key, const std::string& text) {
    std::string encoded =
        MYBASE64::base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<unsigned int>(text.size()));
    eng::UserDefault::getInstance()->setStringForKey(key.c_str(), encoded);
}

// The decoded text under key; false when the entry is absent or empty.
bool loadText(const std::string& key, std::string& text) {
    std::string stored = eng::UserDefault::getInstance()->getStringForKey(key.c_str(), "");
    if (stored.empty()) return false;
    text = MYBASE64::base64_decode(stored);
    return true;
}

// Decimal prefix of text as atol reads it (leading blanks, a sign, digits), 0 when there is
// none, clamped to the 64-bit range instead of overflowing.
int64_t parseDecimal(const std::string& text) {
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

}  // namespace

void UserXmlEncryption::setUserDataIntegerForKey(const std::string& key, int value) {
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    storeText(key, text);
}

int UserXmlEncryption::getUserDataIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    if (!loadText(key, text)) return defaultValue;
    int64_t value = parseDecimal(text);
    // Clamps before the cast: the text "3000000000" reads as 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void UserXmlEncryption::setUserDataLongForKey(const std::string& key, int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    storeText(key, text);
}

int64_t UserXmlEncryption::getUserDataLongForKey(const std::string& key, int64_t defaultValue) {
    std::string text;
    if (!loadText(key, text)) return defaultValue;
    return parseDecimal(text);
}

void UserXmlEncryption::setUserDataBoolForKey(const std::string& key, bool value) {
    // These words are the saved format; true is written as "bool", and the getter gives the
    // default for other text, such as "true".
    storeText(key, value ? "bool" : "false");
}

bool UserXmlEncryption::getUserDataBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    if (!loadText(key, text)) return defaultValue;
    if (text == "bool") return true;
    if (text == "false") return false;
    return defaultValue;
}

void UserXmlEncryption::setUserDataDoubleForKey(const std::string& key, double value) {
    // Room for the largest double: %f prints 309 digits before the point and six after it. Smaller
    // steps than that are lost, so 0.0000001 reads back as 0.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    storeText(key, text);
}

double UserXmlEncryption::getUserDataDoubleForKey(const std::string& key, double defaultValue) {
    std::string text;
    if (!loadText(key, text)) return defaultValue;
    double value = std::strtod(text.c_str(), nullptr);
    // A text such as "nan", or one beyond the double range, gives 0.0 and not the default, which
    // is kept for absent or empty entries.
    return std::isfinite(value) ? value : 0.0;
}

void UserXmlEncryption::setUserDataStringForKey(const std::string& key, const std::string& value) {
    storeText(key, value);
}

std::string UserXmlEncryption::getUserDataStringForKey(const std::string& key,
                                                       const std::string& defaultValue) {
    std::string text;
    if (!loadText(key, text)) return defaultValue;
    return text;
}
