#include "game/player/MYBASE64.h"

#include "wire/WireBase64.h"

namespace {

// The 6-bit value of an alphabet character, or -1 for any other character.
int sextetOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string MYBASE64::base64_encode(const unsigned char* bytes, unsigned int length) {
    // One encoder for the store and the game server's messages.
    if (bytes == nullptr) return "";
    return wire::WireBase64::encode(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

std::string MYBASE64::base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned int group = 0;
    int bits = 0;
    for (unsigned char c : text) {
        int sextet = sextetOf(c);
        if (sextet < 0) break;
        group = (group << 6) | static_cast<unsigned int>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((group >> bits) & 0xff));
        }
    }
    return out;
}
