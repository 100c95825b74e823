#pragma once

#include <cstdint>
#include <string>

// Typed values of the player store, each kept under its key as the Base64 form of a short
// text: int and long as decimals, double as "%f", bool as "bool" (true) or "false", text as
// is. Every call is one read or one write of the engine's key-value store. A key must be used
// with one kind only.
class UserXmlEncryption {
public:
    static void setUserDataIntegerForKey(const std::string& key, int value);
    // An absent or empty entry gives defaultValue; a text that is no number reads 0 (the
    // parse stops at the first non-digit); a value beyond the int range reads as its bound.
    static int getUserDataIntegerForKey(const std::string& key, int defaultValue);

    // Longs are 64-bit (epoch times outlive 2038); the stored decimal is the same text a
    // 32-bit value would give.
    static void setUserDataLongForKey(const std::string& key, int64_t value);
    static int64_t getUserDataLongForKey(const std::string& key, int64_t defaultValue);

    // True is written "bool", false "false"; any other stored text reads as defaultValue.
    static void setUserDataBoolForKey(const std::string& key, bool value);
    static bool getUserDataBoolForKey(const std::string& key, bool defaultValue);

    // A text that is no finite number reads 0.
    static void setUserDataDoubleForKey(const std::string& key, double value);
    static double getUserDataDoubleForKey(const std::string& key, double defaultValue);

    static void setUserDataStringForKey(const std::string& key, const std::string& value);
    static std::string getUserDataStringForKey(const std::string& key,
                                               const std::string& defaultValue);
};
