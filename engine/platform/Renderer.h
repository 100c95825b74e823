#pragma once

#include "engine/assets/Image.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/core/RendererHook.h"
#include "engine/scene/BlendMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

class Node;
class Scene;
class Texture2D;

// Draws the scene graph through one SDL_Renderer: into a window, or into an offscreen RGBA
// surface with SDL's software renderer, so a headless run draws the same picture as a window.
// Design units map to pixels by the Director's design size and fit policy; the Director's
// frame is then scaled uniformly to fit the target, centred, with black bars on the free
// sides (a window resized to another shape). Main thread only.
class Renderer : public RendererHook {
public:
    // An offscreen RGBA target; nullptr (logged) when SDL cannot make one.
    static std::unique_ptr<Renderer> createOffscreen(int widthPx, int heightPx);
    // Draws into window; nullptr (logged) when SDL has no renderer for it.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer render textures draw with: the newest one alive, else a small offscreen one
    // made on first use and kept until destroySharedRenderer().
    static Renderer* getShared();
    static void destroySharedRenderer();
    // The live renderer with that id, or null once it is destroyed.
    static Renderer* findById(uint64_t id);

    // Clears to black, draws scene in drawing order and, in a window, presents the frame.
    void drawScene(Scene* scene) override;
    // Draws scene as drawScene does, without presenting, and reads the picture back.
    bool renderToImage(Scene* scene, Image& out);
    // The target's pixels as last drawn, rows top to bottom. A window's picture is gone once
    // presented, so use renderToImage there.
    bool readPixels(Image& out);
    int getOutputWidthPx() const { return m_outputWidthPx; }
    int getOutputHeightPx() const { return m_outputHeightPx; }
    // Reads the target's size again, after its window was resized.
    void refreshOutputSize();
    // The point of the Director's frame (pixels, top-left origin) drawn at a target pixel;
    // outside the frame for a point on a bar.
    Vec2 outputToFrame(const Vec2& outputPx) const;
    uint64_t getId() const { return m_id; }
    // Times a node was drawn as the missing-picture placeholder since creation.
    uint64_t getPlaceholderCount() const { return m_placeholderCount; }

    // Off-window targets for render textures: an RGBA texture of the size, owned by the caller
    // (destroyTargetTexture), valid while this renderer lives.
    SDL_Texture* createTargetTexture(int widthPx, int heightPx);
    void destroyTargetTexture(SDL_Texture* target);
    // Draws node with its node-to-parent transform taken as world, one design unit per pixel,
    // y up from the target's bottom edge. With clear set, the target is first filled with
    // clearColor (straight alpha).
    void drawNodeToTarget(SDL_Texture* target, Node* node, bool clear, const Color4B& clearColor);
    void clearTarget(SDL_Texture* target, const Color4B& clearColor);
    bool readTargetPixels(SDL_Texture* target, Image& out);

    // Drawing primitives for Drawable nodes; positions are in the current node's space.
    // A textured quad: corners bottom left, bottom right, top left, top right and their points
    // in the texture in pixels (origin top left).
    void drawTexturedQuad(Texture2D* texture, const Vec2 corners[4], const Vec2 texPx[4],
                          const Color4B& color, BlendMode mode);
    // A quad of a render target (see createTargetTexture), texture coordinates 0 to 1.
    void drawTargetQuad(SDL_Texture* target, const Vec2 corners[4], const Color4B& color);
    // Untextured triangles, three points each.
    void drawTriangles(const Vec2* points, size_t count, const Color4B& color, BlendMode mode);
    // The placeholder for a picture that cannot be found: a magenta and black checker with a
    // magenta outline over rect. key names the node in the single log line per key.
    void drawPlaceholder(const Rect& rect, const std::string& key);
    // Children drawn between push and pop are clipped to rect (current node space; its
    // axis-aligned bounds on the target), intersected with any outer clip.
    void pushClipRect(const Rect& rect);
    void popClipRect();
    // Node space to target pixels for the node being drawn.
    const AffineTransform& getCurrentTransform() const { return m_nodeToPixel; }

private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);

    SDL_Texture* textureFor(Texture2D* texture);
    void beginFrame(const AffineTransform& rootToPixel);
    void visit(Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity,
               const Color3B& parentColor);
    void queueQuad(SDL_Texture* texture, int blend, const Vec2 corners[4], const float uv[8],
                   const Color4B& color);
    void startBatch(SDL_Texture* texture, int blend);
    // Draws a quarter-turned, upright quad as one turned SDL copy; false when it is not one.
    bool copyTurnedQuad(SDL_Texture* texture, int blend, const Vec2 px[4], const float uv[8],
                        const Color4B& color);
    void flush();
    void applyClip();
    AffineTransform designToPixel() const;

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // the offscreen target, or null in a window
    SDL_Window* m_window = nullptr;
    // A window's renderer has the texture cache decode background loads ahead while it lives.
    bool m_holdsDecodingAhead = false;
    uint64_t m_id = 0;
    int m_outputWidthPx = 0;
    int m_outputHeightPx = 0;
    int m_targetHeightPx = 0;
    AffineTransform m_rootToPixel;
    AffineTransform m_nodeToPixel;

    // Quads of one texture and blend mode wait here until something else is drawn. The
    // buffers keep their capacity, so steady frames allocate nothing.
    SDL_Texture* m_batchTexture = nullptr;
    int m_batchBlend = 0;
    std::vector<float> m_positions;
    std::vector<uint8_t> m_colors;
    std::vector<float> m_uvs;
    std::vector<int> m_indices;

    std::vector<Rect> m_clipStack;  // target pixels, origin top left
    std::unordered_set<std::string> m_reportedPlaceholders;
    uint64_t m_placeholderCount = 0;
    bool m_reportedGeometryFailure = false;
};

}  // namespace eng
