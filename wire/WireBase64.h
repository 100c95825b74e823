#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wire {

// Standard Base64 (A-Z, a-z, 0-9, '+', '/', '=' padding) as the game server's messages use it.
class WireBase64 {
public:
    // The padded Base64 text of bytes.
    static std::string encode(std::string_view bytes);
    // The bytes of text when it is clean Base64: only alphabet characters, a length that is a
    // multiple of four, at most two '=' and only at the end, and zero bits after the last byte.
    // Anything else (a space, a URL escape, a stray '=') gives nothing.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace wire
