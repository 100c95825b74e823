/*
 * Draws scenes and single nodes through an SDL renderer, onto a window, an offscreen surface or a
 * target texture, and reads the pixels back. A pass runs in a fixed order: select the target,
 * beginFrame with a root transform, visit the node tree, then flush what is still queued.
 * drawScene takes its root transform from the Director's frame fitted into the output,
 * drawNodeToTarget from the texture's height. Passes and target operations leave the default
 * target selected. Live renderers are listed by id, which lets texture handles outlive the
 * renderer that made them.
 */
#include "engine/platform/Renderer.h"

#include "engine/assets/Texture2D.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Ids count up and are not reused, so an old handle cannot match a newer renderer, even one at the
// same address.
uint64_t g_nextRendererId = 1;
std::unique_ptr<Renderer> g_sharedRenderer;

// Renderers alive, oldest first. A texture handle made by a renderer that is gone must not be
// destroyed again: SDL_DestroyRenderer already freed it. Never destroyed itself, because
// textures held by other static objects are freed at exit in no fixed order.
std::vector<Renderer*>& liveRenderers() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}

// What a Texture2D keeps in its renderer handle slot.
struct TextureHandle {
    // An id instead of a pointer, so the handle can be checked after its renderer is gone.
    uint64_t rendererId;
    SDL_Texture* texture;
};

// Passed to the Texture2D along with the handle. The handle itself is deleted in either case, the
// SDL texture only while its renderer lives.
void freeTextureHandle(void* opaque) {
    auto* handle = static_cast<TextureHandle*>(opaque);
    if (Renderer::findById(handle->rendererId) != nullptr) SDL_DestroyTexture(handle->texture);
    delete handle;
}

}  // namespace

// The software renderer draws straight into the surface. Both belong to the returned Renderer;
// until it exists, each failing step must release what was made before it.
std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) {
        log("Renderer: offscreen target %d x %d is empty", widthPx, heightPx);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log("Renderer: cannot create a %d x %d surface: %s", widthPx, heightPx, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log("Renderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface, nullptr));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (window == nullptr) {
        log("Renderer: no window");
        return nullptr;
    }
    // Render textures need target support, so it is asked for first. The fallback accepts whatever
    // SDL offers, and createTargetTexture may then fail.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        log("Renderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, nullptr, window));
}

// The two factories pass either a surface or a window and null for the other; m_window later
// decides whether a frame is presented.
Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : m_renderer(renderer), m_surface(surface), m_window(window), m_id(g_nextRendererId++) {
    SDL_GetRendererOutputSize(m_renderer, &m_outputWidthPx, &m_outputHeightPx);
    m_targetHeightPx = m_outputHeightPx;
    // Appending keeps the newest renderer last, where getShared looks for it.
    liveRenderers().push_back(this);
    // A window draws every frame: pictures loaded in the background are decoded there too, so
    // the frame that first shows one does not wait for its pixels.
    m_holdsDecodingAhead = window != nullptr;
    if (m_holdsDecodingAhead) TextureCache::holdDecodingAhead();
}

// The renderer leaves the live list before SDL destroys it together with its textures, so handles
// freed later find no owner and skip their texture. The surface goes last because the renderer
// draws into it.
Renderer::~Renderer() {
    if (m_holdsDecodingAhead) TextureCache::releaseDecodingAhead();
    liveRenderers().erase(std::remove(liveRenderers().begin(), liveRenderers().end(), this),
                          liveRenderers().end());
    SDL_DestroyRenderer(m_renderer);
    if (m_surface != nullptr) SDL_FreeSurface(m_surface);
}

// The small renderer enters the live list when it is built, so later calls find it in the first
// line. A renderer made after it takes precedence while it lives.
Renderer* Renderer::getShared() {
    if (!liveRenderers().empty()) return liveRenderers().back();
    g_sharedRenderer = createOffscreen(16, 16);
    return g_sharedRenderer.get();
}

void Renderer::destroySharedRenderer() {
    g_sharedRenderer.reset();
}

Renderer* Renderer::findById(uint64_t id) {
    for (Renderer* r : liveRenderers()) {
        if (r->getId() == id) return r;
    }
    return nullptr;
}

namespace {

// How the Director's frame sits in a target: a uniform scale and the corner's offset.
struct FrameFit {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The smaller ratio wins, so the whole frame stays visible, and the free space is halved between
// both sides. Example: a 1136 x 640 frame in a 2272 x 1480 target gets scale min(2, 2.3125) = 2
// and offsetY (1480 - 1280) / 2 = 100.
FrameFit fitFrame(float outputWidthPx, float outputHeightPx) {
    FrameFit fit;
    const Size frame = Director::getInstance()->getFrameSize();
    // An empty frame keeps scale 1 and no offset, which avoids dividing by zero here and in
    // outputToFrame.
    if (frame.width <= 0 || frame.height <= 0) return fit;
    fit.scale = std::min(outputWidthPx / frame.width, outputHeightPx / frame.height);
    fit.offsetX = (outputWidthPx - frame.width * fit.scale) * 0.5f;
    fit.offsetY = (outputHeightPx - frame.height * fit.scale) * 0.5f;
    return fit;
}

}  // namespace

AffineTransform Renderer::designToPixel() const {
    // The Director maps design units into its frame; the frame is then fitted onto the
    // target, which may be larger (a high-density window) or of another shape (a resized one).
    AffineTransform t;
    Director* director = Director::getInstance();
    const Size design = director->getWinSize();
    const Rect viewport = director->getViewportRect();
    const FrameFit fit =
        fitFrame(static_cast<float>(m_outputWidthPx), static_cast<float>(m_outputHeightPx));
    t.a = director->getScaleX() * fit.scale;
    // Design y points up and pixel y down, hence the minus sign; ty is the pixel row of design y =
    // 0.
    t.d = -director->getScaleY() * fit.scale;
    t.tx = fit.offsetX + viewport.origin.x * fit.scale;
    // Example: design height 640, Director scale 1, viewport at 0, fit scale 2 and offset 100 give
    // ty = 1380, so design y 640 lands on row 1380 - 1280 = 100.
    t.ty = fit.offsetY + (viewport.origin.y + design.height * director->getScaleY()) * fit.scale;
    return t;
}

void Renderer::refreshOutputSize() {
    // m_targetHeightPx is left alone; drawScene copies the new height when it next starts.
    SDL_GetRendererOutputSize(m_renderer, &m_outputWidthPx, &m_outputHeightPx);
}

// Reverses fitFrame. With scale 2 and offsetY 100, row 740 gives frame y 320, and row 50, on the
// upper bar, gives -25.
Vec2 Renderer::outputToFrame(const Vec2& outputPx) const {
    const FrameFit fit =
        fitFrame(static_cast<float>(m_outputWidthPx), static_cast<float>(m_outputHeightPx));
    return Vec2((outputPx.x - fit.offsetX) / fit.scale, (outputPx.y - fit.offsetY) / fit.scale);
}

void Renderer::drawScene(Scene* scene) {
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_targetHeightPx = m_outputHeightPx;
    // Clearing covers the whole target, which also paints the bars. A null scene still yields a
    // black frame.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    if (scene != nullptr) {
        beginFrame(designToPixel());
        // Identity, full opacity and white are neutral starting values; the mapping to pixels is
        // already held in m_rootToPixel.
        visit(scene, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        // The last batch is still waiting when the walk ends and would be missing without this.
        flush();
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    if (m_window != nullptr) {
        SDL_RenderPresent(m_renderer);
    } else {
        // The offscreen picture is complete when drawScene returns.
        SDL_RenderFlush(m_renderer);
    }
}

bool Renderer::renderToImage(Scene* scene, Image& out) {
    // With m_window null, drawScene takes the branch that does not present, so the pixels are
    // still there to read. The pointer is put back whether or not reading succeeds.
    SDL_Window* window = std::exchange(m_window, nullptr);
    drawScene(scene);
    const bool ok = readPixels(out);
    m_window = window;
    return ok;
}

bool Renderer::readPixels(Image& out) {
    SDL_SetRenderTarget(m_renderer, nullptr);
    // The cast makes the product a size_t, so a large picture does not overflow int. Rows are
    // packed, with a pitch of four bytes per pixel.
    std::vector<uint8_t> rgba(static_cast<size_t>(m_outputWidthPx) * m_outputHeightPx * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                             m_outputWidthPx * 4) != 0) {
        log("Renderer: cannot read the picture back: %s", SDL_GetError());
        return false;
    }
    return out.initWithRawData(m_outputWidthPx, m_outputHeightPx, std::move(rgba));
}

SDL_Texture* Renderer::createTargetTexture(int widthPx, int heightPx) {
    SDL_Texture* target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, widthPx, heightPx);
    if (target == nullptr) {
        log("Renderer: cannot create a %d x %d target: %s", widthPx, heightPx, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    // SDL leaves the contents of a new target texture undefined, so it starts fully transparent.
    clearTarget(target, Color4B{0, 0, 0, 0});
    return target;
}

// Call this while the renderer still lives, because destroying the renderer frees its textures
// too.
void Renderer::destroyTargetTexture(SDL_Texture* target) {
    if (target != nullptr) SDL_DestroyTexture(target);
}

void Renderer::clearTarget(SDL_Texture* target, const Color4B& clearColor) {
    SDL_SetRenderTarget(m_renderer, target);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
    // The default target is selected again, so a caller that wants to draw into the texture must
    // select it afterwards.
    SDL_SetRenderTarget(m_renderer, nullptr);
}

void Renderer::drawNodeToTarget(SDL_Texture* target, Node* node, bool clear,
                                const Color4B& clearColor) {
    if (target == nullptr || node == nullptr) return;
    // Has to come before the target is selected below, since clearTarget switches back to the
    // default one. Without clear, the node is drawn over the existing contents.
    if (clear) clearTarget(target, clearColor);
    int heightPx = 0;
    SDL_QueryTexture(target, nullptr, nullptr, nullptr, &heightPx);
    SDL_SetRenderTarget(m_renderer, target);
    m_targetHeightPx = heightPx;
    AffineTransform rootToPixel;
    // Flips y around the target's height: in a texture 100 pixels high, y = 0 maps to 100, the
    // bottom edge, and y = 30 to row 70.
    rootToPixel.d = -1.0f;
    rootToPixel.ty = static_cast<float>(heightPx);
    beginFrame(rootToPixel);
    visit(node, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    flush();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_targetHeightPx = m_outputHeightPx;
}

bool Renderer::readTargetPixels(SDL_Texture* target, Image& out) {
    int widthPx = 0, heightPx = 0;
    if (target == nullptr || SDL_QueryTexture(target, nullptr, nullptr, &widthPx, &heightPx) != 0) {
        return false;
    }
    SDL_SetRenderTarget(m_renderer, target);
    std::vector<uint8_t> rgba(static_cast<size_t>(widthPx) * heightPx * 4);
    const int rc =
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), widthPx * 4);
    // Done before the result is checked, so a failed read does not leave the texture selected
    // either.
    SDL_SetRenderTarget(m_renderer, nullptr);
    if (rc != 0) {
        log("Renderer: cannot read the target back: %s", SDL_GetError());
        return false;
    }
    return out.initWithRawData(widthPx, heightPx, std::move(rgba));
}

// Returns the cached SDL texture when this renderer made it. A handle from another renderer is of
// no use here, so the pixels are uploaded again and a new handle is stored. Returns null, after
// logging, when SDL cannot create the texture.
SDL_Texture* Renderer::textureFor(Texture2D* texture) {
    auto* handle = static_cast<TextureHandle*>(texture->getRendererHandle());
    if (handle != nullptr && handle->rendererId == m_id) return handle->texture;
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          texture->getPixelsWide(), texture->getPixelsHigh());
    if (sdlTexture == nullptr) {
        log("Renderer: cannot upload '%s': %s", texture->getPath().c_str(), SDL_GetError());
        return nullptr;
    }
    // The first upload decodes the pixels of a picture read from a file.
    SDL_UpdateTexture(sdlTexture, nullptr, texture->getPixels().data(),
                      texture->getPixelsWide() * 4);
    texture->setRendererHandle(new TextureHandle{m_id, sdlTexture}, freeTextureHandle);
    return sdlTexture;
}

// Starts a pass with empty batch and clip state. Quads not yet flushed are discarded, so one pass
// must end with flush before the next begins, as both callers do.
void Renderer::beginFrame(const AffineTransform& rootToPixel) {
    m_rootToPixel = rootToPixel;
    m_nodeToPixel = rootToPixel;
    m_clipStack.clear();
    m_batchTexture = nullptr;
    m_positions.clear();
    m_colors.clear();
    m_uvs.clear();
    m_indices.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

}  // namespace eng
