#pragma once

#include "engine/assets/Image.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A picture in memory: straight (not premultiplied) RGBA8 pixels, rows top to bottom.
// Its size is known at once; the pixels of a picture read from a file are decoded the first
// time they are read (getPixels), which the renderer does when it first draws the texture.
// The renderer uploads it to the GPU lazily and keeps its handle in the texture. Main thread
// only.
class Texture2D : public Ref {
public:
    // Takes the pixels; width * height * 4 bytes. Returns an autoreleased texture, or nullptr
    // when the sizes do not match the buffer.
    static Texture2D* create(int widthPx, int heightPx, std::vector<uint8_t> rgba,
                             std::string path = {});
    // Takes image, decoded or not. Returns an autoreleased texture, or nullptr for an empty
    // image.
    static Texture2D* createWithImage(Image image, std::string path = {});
    ~Texture2D() override;

    int getPixelsWide() const { return m_image.getWidth(); }
    int getPixelsHigh() const { return m_image.getHeight(); }
    // Size in design units (one unit per pixel).
    Size getContentSize() const {
        return {static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())};
    }
    // The pixels, decoded first if they wait (transparent when the file's body is damaged).
    const std::vector<uint8_t>& getPixels() const { return m_image.getPixels(); }
    // False while the pixels wait to be decoded.
    bool isDecoded() const { return m_image.isDecoded(); }
    // The full path the texture was loaded from (its cache key), or empty.
    const std::string& getPath() const { return m_path; }

    // Renderer-side handle (an SDL texture) and the hook that frees it; owned by the renderer.
    void* getRendererHandle() const { return m_rendererHandle; }
    void setRendererHandle(void* handle, void (*freeHandle)(void*));

private:
    Texture2D() = default;
    Image m_image;
    std::string m_path;
    void* m_rendererHandle = nullptr;
    void (*m_freeHandle)(void*) = nullptr;
};

}  // namespace eng
