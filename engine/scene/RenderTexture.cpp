/*
 * Owns an offscreen render target and forwards clearing, node drawing and pixel reading to the
 * renderer that created it. That renderer is remembered by id and looked up again for each
 * operation, because it may be destroyed before this node. Calls that touch the target go through
 * liveTarget first and do nothing, or return an empty result, once the renderer is gone.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/platform/Renderer.h"

namespace eng {

RenderTexture* RenderTexture::create(int widthPx, int heightPx) {
    auto* texture = new RenderTexture();
    if (!texture->initWithSize(widthPx, heightPx)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithSize(int widthPx, int heightPx) {
    if (!init()) return false;
    if (widthPx <= 0 || heightPx <= 0) {
        log("RenderTexture: size %d x %d is empty", widthPx, heightPx);
        return false;
    }
    // The target is bound to whichever renderer is shared at this moment, and the id stored below
    // ties later calls to it.
    Renderer* renderer = Renderer::getShared();
    if (renderer == nullptr) return false;
    m_target = renderer->createTargetTexture(widthPx, heightPx);
    if (m_target == nullptr) return false;
    m_rendererId = renderer->getId();
    m_widthPx = widthPx;
    m_heightPx = heightPx;
    setContentSize(Size(static_cast<float>(widthPx), static_cast<float>(heightPx)));
    return true;
}

// With the renderer gone there is nothing to free: SDL destroys a renderer's textures along with
// it.
RenderTexture::~RenderTexture() {
    if (SDL_Texture* target = liveTarget())
        Renderer::findById(m_rendererId)->destroyTargetTexture(target);
}

// Comparing m_target with null is not enough, since the pointer keeps its old value after the
// renderer dies.
SDL_Texture* RenderTexture::liveTarget() const {
    if (m_target == nullptr || Renderer::findById(m_rendererId) == nullptr) return nullptr;
    return m_target;
}

void RenderTexture::clear(const Color4B& color) {
    if (SDL_Texture* target = liveTarget()) {
        Renderer::findById(m_rendererId)->clearTarget(target, color);
    }
}

void RenderTexture::renderNode(Node* node) {
    SDL_Texture* target = liveTarget();
    if (target == nullptr) {
        log("RenderTexture: its renderer is gone; nothing drawn");
        return;
    }
    Renderer::findById(m_rendererId)->drawNodeToTarget(target, node, false, Color4B{});
}

Image RenderTexture::newImage() const {
    Image image;
    SDL_Texture* target = liveTarget();
    if (target == nullptr) {
        log("RenderTexture: its renderer is gone; no pixels");
        return image;
    }
    Renderer::findById(m_rendererId)->readTargetPixels(target, image);
    return image;
}

bool RenderTexture::saveToFile(const std::string& fullPath) const {
    const Image image = newImage();
    // An empty image means the pixels could not be read, so no file is written.
    return !image.isEmpty() && image.saveToFile(fullPath);
}

void RenderTexture::draw(Renderer& renderer, const Color4B& color) {
    // Targets belong to the renderer that made them; another one cannot sample this picture.
    if (renderer.getId() != m_rendererId || liveTarget() == nullptr) {
        if (!m_reportedForeignRenderer) {
            log("RenderTexture: made by another renderer; not shown in this scene");
            // draw may run each frame, so the message is logged once per object.
            m_reportedForeignRenderer = true;
        }
        return;
    }
    const float w = static_cast<float>(m_widthPx), h = static_cast<float>(m_heightPx);
    // Bottom left, bottom right, top left, top right in node space, one unit per pixel.
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    renderer.drawTargetQuad(m_target, corners, color);
}

}  // namespace eng
