#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class Sprite;
namespace ui {
class LoadingBar;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace eng

// The engine's show-case screen, built from the layout "demo/EngineDemo.csb" (its "_1136"
// variant on wide screens) and the atlas
// "demo/EngineDemo.plist": a button that counts its clicks on a label, a loading bar that fills
// every kFillSec, a sprite turning by a frame animation, a bitmap-font clock of the stepped time
// and a particle effect. A missing layout is logged and shown as a message, never a crash.
class EngineDemoScene : public eng::Scene {
public:
    static constexpr float kFillSec = 3.0f;
    static constexpr float kFrameDelaySec = 0.08f;
    static constexpr const char* kLayout = "demo/EngineDemo.csb";
    static constexpr const char* kAtlas = "demo/EngineDemo.plist";

    static EngineDemoScene* create();
    bool init() override;
    void update(float dtSec) override;

    int getClickCount() const { return m_clicks; }

protected:
    EngineDemoScene() = default;

private:
    void showMissingLayout();
    void startSpinner(eng::Sprite* spinner);

    int m_clicks = 0;
    float m_elapsedSec = 0.0f;
    eng::ui::Text* m_countLabel = nullptr;  // in the layout tree; may be null
    eng::ui::LoadingBar* m_fillBar = nullptr;
    eng::ui::TextBMFont* m_timer = nullptr;
};
