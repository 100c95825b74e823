#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A picture: straight (not premultiplied) RGBA8 pixels, rows top to bottom. A plain value,
// safe to build on a loader thread. Reads PNG and JPEG; writes PNG.
//
// A picture read from PNG or JPEG data knows its size from its header at once and keeps the
// encoded bytes; its pixels are decoded the first time something reads them (getPixels,
// releasePixels, encodePng, or decode), so a picture nobody draws or reads costs no decoding.
// Data whose header is bad is refused when it is read. A body found damaged when the pixels are
// decoded gives one log line and a transparent picture of the header's size. An image is not
// to be read from two threads at once: the first read may decode.
class Image {
public:
    // Reads a PNG or JPEG held in memory: checks its structure and header and keeps the bytes.
    // False with a log line when the bytes are neither or their header is bad; the image is
    // then empty.
    bool initWithImageData(const uint8_t* data, size_t length);
    // Resolves name through FileUtils, reads the raw bytes, lets the resolver restore them
    // (restorePictureBytes) and reads them as above. False with a log line when missing or bad.
    bool initWithImageFile(const std::string& name);
    // Takes width * height * 4 bytes of RGBA8; false when the sizes do not match.
    bool initWithRawData(int widthPx, int heightPx, std::vector<uint8_t> rgba);

    int getWidth() const { return m_widthPx; }
    int getHeight() const { return m_heightPx; }
    bool isEmpty() const { return m_widthPx == 0; }
    // False while the pixels of a picture read from PNG or JPEG wait to be decoded.
    bool isDecoded() const { return m_encoded.empty(); }
    // Decodes the pixels now if they wait. False for an empty image or a damaged body (the
    // picture is then transparent).
    bool decode();
    // The pixels, decoded first if they wait.
    const std::vector<uint8_t>& getPixels() const;
    // Hands the pixels over (decoded first if they wait) and leaves the image empty.
    std::vector<uint8_t> releasePixels();

    // The picture as a PNG file's bytes; empty (with a log line) for an empty image.
    std::vector<uint8_t> encodePng() const;
    // Writes the picture as PNG to fullPath; false with a log line on failure.
    bool saveToFile(const std::string& fullPath) const;

    // Pictures whose encoded pixels were decoded, on any thread, since the process started.
    static uint64_t getDecodeCount();

private:
    enum class Format : uint8_t { None, Png, Jpeg };

    void clear();
    // initWithImageData over bytes it keeps without a copy.
    bool initWithEncodedBytes(std::vector<uint8_t> bytes);
    // Decodes m_encoded into m_rgba and drops it; transparent pixels when the body is damaged.
    bool decodePixels() const;

    // Which of the two formats data holds, from its first bytes.
    static Format formatOf(const uint8_t* data, size_t length);
    // Walks the structure up to the pixel data and reads the size the header declares; false
    // with the reason when it is damaged or the size is empty or too large.
    static bool checkStructure(Format format, const uint8_t* data, size_t length, uint32_t& widthPx,
                               uint32_t& heightPx, std::string& reason);
    // Lets the decoder read everything before the pixel data; false with its message.
    static bool readHeader(Format format, const uint8_t* data, size_t length, std::string& error);
    // Decodes into rgba, which holds widthPx * heightPx * 4 bytes; false with the reason.
    static bool decodePng(const uint8_t* data, size_t length, int widthPx, int heightPx,
                          uint8_t* rgba, std::string& error);
    static bool decodeJpeg(const uint8_t* data, size_t length, int widthPx, int heightPx,
                           uint8_t* rgba, std::string& error);
    static bool readPngHeader(const uint8_t* data, size_t length, std::string& error);
    static bool readJpegHeader(const uint8_t* data, size_t length, std::string& error);
    static bool writePng(const uint8_t* rgba, int widthPx, int heightPx, std::vector<uint8_t>& png,
                         std::string& error);

    int m_widthPx = 0;
    int m_heightPx = 0;
    Format m_format = Format::None;
    // What the picture was read from, for the log line of a damaged body.
    std::string m_source;
    // The encoded bytes until the pixels are decoded; then empty.
    mutable std::vector<uint8_t> m_encoded;
    mutable std::vector<uint8_t> m_rgba;
    mutable bool m_damaged = false;
};

}  // namespace eng
