#include "engine/assets/Image.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>  // PNG decodes straight into the picture's own pixels

#include <climits>  // INT_MAX: SDL streams take int sizes
#include <cstring>
#include <mutex>
#include <string>

namespace eng {

namespace {

void initDecodersOnce() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// A write-only SDL stream appending to a byte vector, for encoding PNG into memory.
struct ByteSink {
    std::vector<uint8_t>* bytes;
    size_t position;
};

ByteSink* sinkOf(SDL_RWops* stream) {
    return static_cast<ByteSink*>(stream->hidden.unknown.data1);
}

Sint64 sinkSize(SDL_RWops* stream) {
    return static_cast<Sint64>(sinkOf(stream)->bytes->size());
}

Sint64 sinkSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    ByteSink* sink = sinkOf(stream);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(sink->position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(sink->bytes->size());
    Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start of the stream");
    sink->position = static_cast<size_t>(target);
    return target;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t sinkWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    ByteSink* sink = sinkOf(stream);
    size_t length = size * count;
    if (sink->position + length > sink->bytes->size()) sink->bytes->resize(sink->position + length);
    std::memcpy(sink->bytes->data() + sink->position, data, length);
    sink->position += length;
    return count;
}

int sinkClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

// Decodes PNG data of any colour type to RGBA in one pass into rgba, with no intermediate
// surface: the usual picture of the game is a large atlas, decoded at launch.
bool decodePng(const uint8_t* data, size_t length, int& widthPx, int& heightPx,
               std::vector<uint8_t>& rgba, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, length) == 0) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > INT_MAX / 4 ||
        image.height > INT_MAX / 4) {
        png_image_free(&image);
        error = "no pixels or too many";
        return false;
    }
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        error = image.message;
        rgba.clear();
        return false;
    }
    widthPx = static_cast<int>(image.width);
    heightPx = static_cast<int>(image.height);
    return true;
}

// The largest picture decoded: 16384 pixels a side and 64 Mi pixels in all (256 MiB of RGBA),
// well above any atlas the game ships; a header asking for more is damage.
constexpr uint32_t kMaxSidePx = 16384;
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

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
bool checkPngChunks(const uint8_t* data, size_t length, std::string& reason) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        reason = "its signature is cut or damaged";
        return false;
    }
    size_t offset = sizeof kSignature;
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
            if (!checkSize(readBigEndian32(header), readBigEndian32(header + 4), reason)) {
                return false;
            }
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

// Walks the markers of a JPEG up to its frame header and checks the size it declares. The
// decoder makes up an end for a cut stream, so only the size needs a check before decoding.
bool checkJpegFrame(const uint8_t* data, size_t length, std::string& reason) {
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
            return checkSize(readBigEndian16(frame + 3), readBigEndian16(frame + 1), reason);
        }
        offset += 2 + segmentLength;
    }
    reason = "it has no frame header";
    return false;
}

}  // namespace

void Image::clear() {
    m_widthPx = 0;
    m_heightPx = 0;
    m_rgba.clear();
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    clear();
    if (data == nullptr || length == 0) {
        log("Image: no picture data");
        return false;
    }
    if (length > static_cast<size_t>(INT_MAX)) {
        log("Image: picture data too large (%zu bytes)", length);
        return false;
    }
    initDecodersOnce();
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (stream == nullptr) {
        log("Image: cannot read picture data: %s", SDL_GetError());
        return false;
    }
    // Only the two formats the game ships are accepted; anything else is bad data.
    const char* type = IMG_isPNG(stream) ? "PNG" : (IMG_isJPG(stream) ? "JPG" : nullptr);
    if (type == nullptr) {
        SDL_RWclose(stream);
        log("Image: data is neither PNG nor JPEG (%zu bytes)", length);
        return false;
    }
    std::string reason;
    const bool sound = std::strcmp(type, "PNG") == 0 ? checkPngChunks(data, length, reason)
                                                     : checkJpegFrame(data, length, reason);
    if (!sound) {
        SDL_RWclose(stream);
        log("Image: damaged %s data (%zu bytes): %s", type, length, reason.c_str());
        return false;
    }
    if (std::strcmp(type, "PNG") == 0) {
        SDL_RWclose(stream);
        std::string error;
        if (!decodePng(data, length, m_widthPx, m_heightPx, m_rgba, error)) {
            clear();
            log("Image: cannot decode PNG data: %s", error.c_str());
            return false;
        }
        return true;
    }
    SDL_Surface* decoded = IMG_LoadTyped_RW(stream, 1, type);
    if (decoded == nullptr) {
        log("Image: cannot decode %s data: %s", type, IMG_GetError());
        return false;
    }
    // A PNG with alpha usually decodes straight to RGBA32: no conversion pass then.
    SDL_Surface* rgba = decoded;
    if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
    }
    if (rgba == nullptr) {
        log("Image: cannot convert %s picture to RGBA: %s", type, SDL_GetError());
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        log("Image: %s picture has no pixels", type);
        return false;
    }
    m_widthPx = rgba->w;
    m_heightPx = rgba->h;
    size_t rowBytes = static_cast<size_t>(m_widthPx) * 4;
    m_rgba.resize(rowBytes * static_cast<size_t>(m_heightPx));
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    for (int row = 0; row < m_heightPx; ++row) {
        std::memcpy(m_rgba.data() + rowBytes * static_cast<size_t>(row),
                    source + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(row), rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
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
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log("Image: cannot load %s", fullPath.c_str());
        return false;
    }
    return true;
}

bool Image::initWithRawData(int widthPx, int heightPx, std::vector<uint8_t> rgba) {
    clear();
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

std::vector<uint8_t> Image::releasePixels() {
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
    initDecodersOnce();
    // SDL only reads the pixels of a surface it is handed for saving.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_rgba.data()), m_widthPx,
                                           m_heightPx, 32, m_widthPx * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log("Image: cannot wrap pixels for encoding: %s", SDL_GetError());
        return png;
    }
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        SDL_FreeSurface(surface);
        log("Image: cannot open an encoding stream: %s", SDL_GetError());
        return png;
    }
    ByteSink sink{&png, 0};
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = sinkSize;
    stream->seek = sinkSeek;
    stream->read = sinkRead;
    stream->write = sinkWrite;
    stream->close = sinkClose;
    stream->hidden.unknown.data1 = &sink;
    int result = IMG_SavePNG_RW(surface, stream, 1);
    SDL_FreeSurface(surface);
    if (result != 0) {
        log("Image: cannot encode PNG: %s", IMG_GetError());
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
