#include "engine/assets/Image.h"

#include <cstring>
#include <string>

namespace eng {

namespace {

// The largest picture read: 16384 pixels a side and 64 Mi pixels in all (256 MiB of RGBA),
// well above any atlas the game ships; a header asking for more is damage.
constexpr uint32_t kMaxSidePx = 16384;
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t readBigEndian16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

bool checkSize(uint32_t widthPx, uint32_t heightPx, std::string& reason) {
    if (widthPx == 0 || heightPx == 0 || widthPx > kMaxSidePx || heightPx > kMaxSidePx ||
        uint64_t{widthPx} * heightPx > kMaxPixels) {
        reason = "its size " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                 " is empty or too large";
        return false;
    }
    return true;
}

// Walks the chunks of a PNG: a header chunk first, every chunk whole inside the data, at
// least one data chunk and the end chunk. The decoder reads chunk after chunk until the end
// chunk and takes a read past the end of the data as zeros, so a cut file would keep it
// reading forever; this walk makes sure it finds the end chunk first.
bool checkPngChunks(const uint8_t* data, size_t length, uint32_t& widthPx, uint32_t& heightPx,
                    std::string& reason) {
    if (length < sizeof kPngSignature ||
        std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        reason = "its signature is cut or damaged";
        return false;
    }
    size_t offset = sizeof kPngSignature;
    bool first = true;
    bool hasData = false;
    while (true) {
        if (length - offset < 12) {
            reason = "it stops before its end chunk";
            return false;
        }
        const uint32_t chunkLength = readBigEndian32(data + offset);
        const uint8_t* type = data + offset + 4;
        if (chunkLength > 0x7FFFFFFFu || chunkLength > length - offset - 12) {
            reason = "a chunk runs past the end of the data";
            return false;
        }
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        if (first != isHeader || (isHeader && chunkLength != 13)) {
            reason = "it does not start with one 13-byte header chunk";
            return false;
        }
        if (isHeader) {
            const uint8_t* header = type + 4;
            widthPx = readBigEndian32(header);
            heightPx = readBigEndian32(header + 4);
            if (!checkSize(widthPx, heightPx, reason)) return false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) hasData = true;
        if (std::memcmp(type, "IEND", 4) == 0) {
            if (!hasData) reason = "it has no image data chunk";
            return hasData;
        }
        first = false;
        offset += 12 + chunkLength;
    }
}

// Walks the markers of a JPEG up to its frame header and reads the size it declares. The
// decoder makes up an end for a cut stream, so only the size needs a check before decoding.
bool checkJpegFrame(const uint8_t* data, size_t length, uint32_t& widthPx, uint32_t& heightPx,
                    std::string& reason) {
    size_t offset = 2;  // after the start-of-image marker
    while (offset + 4 <= length) {
        if (data[offset] != 0xFF) {
            reason = "a marker is missing";
            return false;
        }
        const uint8_t marker = data[offset + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++offset;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // scan data or the end, before any frame
        const uint32_t segmentLength = readBigEndian16(data + offset + 2);
        if (segmentLength < 2 || segmentLength > length - offset - 2) {
            reason = "a segment runs past the end of the data";
            return false;
        }
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (segmentLength < 8) {
                reason = "its frame header is too short";
                return false;
            }
            const uint8_t* frame = data + offset + 4;
            widthPx = readBigEndian16(frame + 3);
            heightPx = readBigEndian16(frame + 1);
            return checkSize(widthPx, heightPx, reason);
        }
        offset += 2 + segmentLength;
    }
    reason = "it has no frame header";
    return false;
}

}  // namespace

Image::Format Image::formatOf(const uint8_t* data, size_t length) {
    // The first four bytes of the signature name a PNG; a cut signature is then damage.
    if (length >= 4 && std::memcmp(data, kPngSignature, 4) == 0) return Format::Png;
    // A JPEG starts with its start-of-image marker followed by another marker.
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::None;
}

bool Image::checkStructure(Format format, const uint8_t* data, size_t length, uint32_t& widthPx,
                           uint32_t& heightPx, std::string& reason) {
    return format == Format::Png ? checkPngChunks(data, length, widthPx, heightPx, reason)
                                 : checkJpegFrame(data, length, widthPx, heightPx, reason);
}

bool Image::readHeader(Format format, const uint8_t* data, size_t length, std::string& error) {
    return format == Format::Png ? readPngHeader(data, length, error)
                                 : readJpegHeader(data, length, error);
}

}  // namespace eng
