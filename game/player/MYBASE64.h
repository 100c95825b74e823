#pragma once

#include <string>

// Standard Base64 (A-Z, a-z, 0-9, '+', '/', '=' padding) for the values of the player store.
class MYBASE64 {
public:
    // The Base64 text of length bytes at bytes (padded to a multiple of four characters).
    static std::string base64_encode(const unsigned char* bytes, unsigned int length);
    // The bytes of text. Decoding stops at the first '=' or at the first character outside
    // the alphabet; a trailing single character (no whole byte) is dropped.
    static std::string base64_decode(const std::string& text);
};
