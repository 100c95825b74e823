#pragma once

#include "engine/platform/Drawable.h"
#include "engine/scene/Node.h"

namespace eng {

// A node whose children (and descendants) are drawn only inside an axis-aligned rectangle of
// its own space; scroll and list views hold their content in one. Under a rotation the clip
// is the rectangle's axis-aligned bounds on the screen.
class ClippingRectNode : public Node, public Drawable {
public:
    static ClippingRectNode* create();
    static ClippingRectNode* create(const Rect& clippingRegion);

    // In node space; the region of a new node is its content rectangle until one is set.
    void setClippingRegion(const Rect& clippingRegion);
    Rect getClippingRegion() const;
    void setClippingEnabled(bool enabled) { m_clippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_clippingEnabled; }

    Drawable* getDrawable() override { return this; }
    // Draws nothing itself; clips its subtree while clipping is enabled.
    void draw(Renderer& renderer, const Color4B& color) override;
    bool getChildClip(Rect& region) const override;

protected:
    ClippingRectNode() = default;

private:
    Rect m_region;
    bool m_hasRegion = false;
    bool m_clippingEnabled = true;
};

}  // namespace eng
