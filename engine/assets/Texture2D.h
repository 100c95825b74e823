#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A picture in memory: straight (not premultiplied) RGBA8 pixels, rows top to bottom.
// The renderer uploads it to the GPU lazily and keeps its handle in the texture.
class Texture2D : public Ref {
public:
    // Takes the pixels; width * height * 4 bytes. Returns an autoreleased texture, or nullptr
    // when the sizes do not match the buffer.
    static Texture2D* create(int widthPx, int heightPx, std::vector<uint8_t> rgba,
                             std::string path = {});
    ~Texture2D() override;

    int getPixelsWide() const { return m_widthPx; }
    int getPixelsHigh() const { return m_heightPx; }
    // Size in design units (one unit per pixel).
    Size getContentSize() const {
        return {static_cast<float>(m_widthPx), static_cast<float>(m_heightPx)};
    }
    const std::vector<uint8_t>& getPixels() const { return m_rgba; }
    // The full path the texture was loaded from (its cache key), or empty.
    const std::string& getPath() const { return m_path; }

    // Renderer-side handle (an SDL texture) and the hook that frees it; owned by the renderer.
    void* getRendererHandle() const { return m_rendererHandle; }
    void setRendererHandle(void* handle, void (*freeHandle)(void*));

private:
    Texture2D() = default;
    int m_widthPx = 0;
    int m_heightPx = 0;
    std::vector<uint8_t> m_rgba;
    std::string m_path;
    void* m_rendererHandle = nullptr;
    void (*m_freeHandle)(void*) = nullptr;
};

}  // namespace eng
