#pragma once

#include "engine/assets/Image.h"
#include "engine/base/Color.h"
#include "engine/platform/Drawable.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>

struct SDL_Texture;

namespace eng {

// An offscreen RGBA picture that nodes are drawn into and whose pixels can be read back.
// A node drawn into it uses its own node-to-parent transform as its place, one design unit per
// pixel, origin at the bottom left of the picture. Added to a scene, it shows the picture
// over its content size (its pixel size), when the scene is drawn by the renderer that was
// the newest when it was made. Starts cleared to transparent black. Additive drawing adds
// colour and leaves the picture's alpha as it is (SDL's rule).
class RenderTexture : public Node, public Drawable {
public:
    // nullptr (logged) for an empty size or when no target can be made.
    static RenderTexture* create(int widthPx, int heightPx);
    ~RenderTexture() override;

    int getPixelsWide() const { return m_widthPx; }
    int getPixelsHigh() const { return m_heightPx; }

    // Fills the whole picture with color (straight alpha, no blending).
    void clear(const Color4B& color);
    // Draws node (and its children) over what the picture holds.
    void renderNode(Node* node);
    // The pixels, rows top to bottom; an empty image (logged) when they cannot be read.
    Image newImage() const;
    // Writes the picture as PNG; false (logged) on failure.
    bool saveToFile(const std::string& fullPath) const;

    Drawable* getDrawable() override { return this; }
    void draw(Renderer& renderer, const Color4B& color) override;

protected:
    RenderTexture() = default;

private:
    bool initWithSize(int widthPx, int heightPx);
    // The target, when the renderer that made it still lives.
    SDL_Texture* liveTarget() const;

    int m_widthPx = 0;
    int m_heightPx = 0;
    uint64_t m_rendererId = 0;
    SDL_Texture* m_target = nullptr;
    bool m_reportedForeignRenderer = false;
};

}  // namespace eng
