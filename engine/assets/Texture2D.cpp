/*
 * Builds autoreleased textures and ties the renderer's handle to their lifetime. create checks the
 * raw buffer and wraps it in an Image, and createWithImage finishes both routes.
 */
#include "engine/assets/Texture2D.h"

namespace eng {

Texture2D* Texture2D::create(int widthPx, int heightPx, std::vector<uint8_t> rgba,
                             std::string path) {
    // The buffer must match exactly: a 2x3 picture needs 2 * 3 * 4 = 24 bytes.
    if (widthPx <= 0 || heightPx <= 0 ||
        rgba.size() != static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4) {
        return nullptr;
    }
    Image image;
    image.initWithRawData(widthPx, heightPx, std::move(rgba));
    return createWithImage(std::move(image), std::move(path));
}

Texture2D* Texture2D::createWithImage(Image image, std::string path) {
    if (image.isEmpty()) return nullptr;
    auto* texture = new Texture2D();
    texture->m_image = std::move(image);
    texture->m_path = std::move(path);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (m_rendererHandle != nullptr && m_freeHandle != nullptr) m_freeHandle(m_rendererHandle);
}

void Texture2D::setRendererHandle(void* handle, void (*freeHandle)(void*)) {
    // The old handle goes through the hook it came with, before both are replaced.
    if (m_rendererHandle != nullptr && m_freeHandle != nullptr) m_freeHandle(m_rendererHandle);
    m_rendererHandle = handle;
    m_freeHandle = freeHandle;
}

}  // namespace eng
