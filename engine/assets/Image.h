#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A decoded picture: straight (not premultiplied) RGBA8 pixels, rows top to bottom. A plain
// value, safe to build on a loader thread. Decodes PNG and JPEG; encodes PNG.
class Image {
public:
    // Decodes a PNG or JPEG held in memory. False with a log line when the bytes are neither
    // or do not decode; the image is then empty.
    bool initWithImageData(const uint8_t* data, size_t length);
    // Resolves name through FileUtils, reads the raw bytes, lets the resolver restore them
    // (restorePictureBytes) and decodes them. False with a log line when missing or bad.
    bool initWithImageFile(const std::string& name);
    // Takes width * height * 4 bytes of RGBA8; false when the sizes do not match.
    bool initWithRawData(int widthPx, int heightPx, std::vector<uint8_t> rgba);

    int getWidth() const { return m_widthPx; }
    int getHeight() const { return m_heightPx; }
    bool isEmpty() const { return m_rgba.empty(); }
    const std::vector<uint8_t>& getPixels() const { return m_rgba; }
    // Hands the pixels over and leaves the image empty.
    std::vector<uint8_t> releasePixels();

    // The picture as a PNG file's bytes; empty (with a log line) for an empty image.
    std::vector<uint8_t> encodePng() const;
    // Writes the picture as PNG to fullPath; false with a log line on failure.
    bool saveToFile(const std::string& fullPath) const;

private:
    void clear();

    int m_widthPx = 0;
    int m_heightPx = 0;
    std::vector<uint8_t> m_rgba;
};

}  // namespace eng
