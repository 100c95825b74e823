/*
 * Loads a picture in two stages: the init methods check the input and keep it, and encoded pixels
 * are decoded on first use. File and memory input both end in initWithEncodedBytes, which records
 * the size and takes over the bytes, while raw RGBA goes straight to m_rgba. From then on
 * m_encoded acts as the state flag: while it holds bytes, a read of the pixels goes through
 * decodePixels, which fills m_rgba and empties it. Const reads can therefore change mutable
 * members.
 */
#include "engine/assets/Image.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <climits>  // INT_MAX: the largest picture data read
#include <string>

namespace eng {

namespace {

std::atomic<uint64_t> s_decodeCount{0};

const char* formatName(bool png) {
    return png ? "PNG" : "JPG";
}

// Whether length bytes can be a picture at all; a log line when not.
bool acceptsLength(const uint8_t* data, size_t length) {
    if (data == nullptr || length == 0) {
        log("Image: no picture data");
        return false;
    }
    if (length > static_cast<size_t>(INT_MAX)) {
        log("Image: picture data too large (%zu bytes)", length);
        return false;
    }
    return true;
}

}  // namespace

uint64_t Image::getDecodeCount() {
    return s_decodeCount.load();
}

// The three init methods call this first, so a failed load leaves an empty image, not the previous
// picture.
void Image::clear() {
    m_widthPx = 0;
    m_heightPx = 0;
    m_format = Format::None;
    m_source.clear();
    m_encoded.clear();
    m_rgba.clear();
    m_damaged = false;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    clear();
    // Checked before the copy, as a null pointer must not reach the vector's range constructor.
    if (!acceptsLength(data, length)) return false;
    return initWithEncodedBytes(std::vector<uint8_t>(data, data + length));
}

bool Image::initWithEncodedBytes(std::vector<uint8_t> bytes) {
    clear();
    const uint8_t* data = bytes.data();
    const size_t length = bytes.size();
    if (!acceptsLength(data, length)) return false;
    // Only the two formats the game ships are accepted; anything else is bad data.
    const Format format = formatOf(data, length);
    if (format == Format::None) {
        log("Image: data is neither PNG nor JPEG (%zu bytes)", length);
        return false;
    }
    const char* type = formatName(format == Format::Png);
    uint32_t widthPx = 0, heightPx = 0;
    std::string reason;
    // Must come before readHeader, which hands the data to the decoder: a PNG cut before its end
    // chunk is refused here. Members are set after both checks, so a refusal leaves the image
    // empty.
    if (!checkStructure(format, data, length, widthPx, heightPx, reason)) {
        log("Image: damaged %s data (%zu bytes): %s", type, length, reason.c_str());
        return false;
    }
    if (!readHeader(format, data, length, reason)) {
        log("Image: cannot decode %s data: %s", type, reason.c_str());
        return false;
    }
    // The casts cannot overflow, as checkStructure refuses a side above 16384.
    m_widthPx = static_cast<int>(widthPx);
    m_heightPx = static_cast<int>(heightPx);
    m_format = format;
    m_source = std::string(type) + " data";
    m_encoded = std::move(bytes);
    return true;
}

bool Image::initWithImageFile(const std::string& name) {
    clear();
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(name);
    if (fullPath.empty()) {
        log("Image: cannot find %s", name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files->getPictureDataFromFile(fullPath);
    if (bytes.empty()) {
        log("Image: %s is empty", fullPath.c_str());
        return false;
    }
    if (!initWithEncodedBytes(std::move(bytes))) {
        log("Image: cannot load %s", fullPath.c_str());
        return false;
    }
    // Set last, because initWithEncodedBytes clears m_source and then stores a general text such
    // as "PNG data".
    m_source = fullPath;
    return true;
}

bool Image::initWithRawData(int widthPx, int heightPx, std::vector<uint8_t> rgba) {
    clear();
    // The sign tests come first, since a negative int would become a huge size_t. For example, 2 x
    // 3 pixels need exactly 24 bytes.
    if (widthPx <= 0 || heightPx <= 0 ||
        rgba.size() != static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4) {
        log("Image: %d x %d pixels do not match %zu bytes", widthPx, heightPx, rgba.size());
        return false;
    }
    m_widthPx = widthPx;
    m_heightPx = heightPx;
    m_rgba = std::move(rgba);
    return true;
}

// Needs bytes in m_encoded. Runs at most once per load, even on failure, because emptying
// m_encoded makes isDecoded true.
bool Image::decodePixels() const {
    // Counted before the outcome is known, so a damaged body counts too.
    ++s_decodeCount;
    m_rgba.assign(static_cast<size_t>(m_widthPx) * static_cast<size_t>(m_heightPx) * 4, 0);
    std::string error;
    const bool ok = m_format == Format::Png
                        ? decodePng(m_encoded.data(), m_encoded.size(), m_widthPx, m_heightPx,
                                    m_rgba.data(), error)
                        : decodeJpeg(m_encoded.data(), m_encoded.size(), m_widthPx, m_heightPx,
                                     m_rgba.data(), error);
    // The encoded bytes are not needed again: a damaged body stays damaged.
    std::vector<uint8_t>().swap(m_encoded);
    if (!ok) {
        // Whatever the decoder wrote before it stopped is not shown.
        std::fill(m_rgba.begin(), m_rgba.end(), 0);
        m_damaged = true;
        log("Image: the pixels of %s do not decode (%s); it shows as a transparent %d x %d "
            "picture",
            m_source.c_str(), error.c_str(), m_widthPx, m_heightPx);
    }
    return ok;
}

bool Image::decode() {
    if (!isDecoded()) return decodePixels();
    // Nothing waits here: raw pixels give true, an empty image or an earlier failed decode gives
    // false.
    return !isEmpty() && !m_damaged;
}

const std::vector<uint8_t>& Image::getPixels() const {
    if (!isDecoded()) decodePixels();
    return m_rgba;
}

std::vector<uint8_t> Image::releasePixels() {
    if (!isDecoded()) decodePixels();
    // Moved out before clear, which would wipe them. It also resets the size, so a caller that
    // needs width and height reads them beforehand.
    std::vector<uint8_t> pixels = std::move(m_rgba);
    clear();
    return pixels;
}

std::vector<uint8_t> Image::encodePng() const {
    std::vector<uint8_t> png;
    if (isEmpty()) {
        log("Image: cannot encode an empty picture");
        return png;
    }
    const std::vector<uint8_t>& rgba = getPixels();
    std::string error;
    if (!writePng(rgba.data(), m_widthPx, m_heightPx, png, error)) {
        log("Image: cannot encode PNG: %s", error.c_str());
        // Drops partial output, since saveToFile takes an empty result as the sign of failure.
        png.clear();
    }
    return png;
}

bool Image::saveToFile(const std::string& fullPath) const {
    std::vector<uint8_t> png = encodePng();
    if (png.empty()) {
        log("Image: nothing saved to %s", fullPath.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeDataToFile(png, fullPath);
}

}  // namespace eng
