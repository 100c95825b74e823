/*
 * Turns bytes into padded Base64 text and back, working through 24-bit groups: three bytes on one
 * side, four 6-bit digits on the other. The decoding table is built at compile time from the
 * encoder's alphabet, so the two always agree. The decoder is strict, accepting just the one text
 * that encode would produce for given bytes.
 */
#include "wire/WireBase64.h"

#include <array>
#include <cstdint>

namespace wire {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for an alphabet character, -1 for anything else.
constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> table{};
    // Zero is the valid value of 'A', so the unused slots need a distinct mark.
    for (auto& value : table) value = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
    return table;
}
constexpr std::array<int8_t, 256> kTable = makeTable();

}  // namespace

std::string WireBase64::encode(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts stop a negative char from spreading sign bits over its neighbours.
        // "Man" packs to 0x4D616E, giving digits 19, 22, 5, 46, or "TWFu".
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                     uint8_t(bytes[i + 2]);
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<std::string> WireBase64::decode(std::string_view text) {
    // Besides refusing odd lengths, this makes sure that text[text.size() - 2] exists below when
    // text is not empty.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Only the last group may hold fewer than four digits. An '=' anywhere else is looked up
        // like a digit, finds -1 and is refused.
        size_t digits = last ? 4 - padding : 4;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int d = 0;
            if (k < digits) {
                d = kTable[static_cast<unsigned char>(text[i + k])];
                if (d < 0) return std::nullopt;
            }
            v = v << 6 | uint32_t(d);
        }
        bytes += char(v >> 16);
        if (digits > 2) bytes += char((v >> 8) & 0xff);
        if (digits > 3) bytes += char(v & 0xff);
        // Bits past the last byte must be zero, or two texts would decode to the same bytes.
        if (digits == 2 && (v & 0xffff) != 0) return std::nullopt;
        // "TWE=" leaves zeros here and passes; "TWF=" packs to 0x4D6140, whose low byte 0x40 gets
        // it refused.
        if (digits == 3 && (v & 0xff) != 0) return std::nullopt;
    }
    return bytes;
}

}  // namespace wire
