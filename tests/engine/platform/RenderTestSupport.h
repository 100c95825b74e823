#pragma once

// Offscreen drawing for pixel tests: a fresh engine whose design area is the target's size,
// so one design unit is one pixel and (x, y) design maps to column x, row height - 1 - y.
#include "engine/assets/Image.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Color.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

namespace eng {

inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a)
               << ")";
}

// The pixel holding design point (x, y) of a picture drawn one unit per pixel.
inline Color4B pixelAt(const Image& image, int x, int y) {
    const int row = image.getHeight() - 1 - y;
    const uint8_t* p = &image.getPixels()[(static_cast<size_t>(row) * image.getWidth() + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

// Within tolerance on every channel: blending rounds differently by a unit or two.
inline bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// A picture of w x h pixels whose pixel (x, row) is paint(x, row), rows top to bottom.
template <typename Paint>
Texture2D* makeTexture(int w, int h, Paint paint) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            const Color4B c = paint(x, row);
            uint8_t* p = &rgba[(static_cast<size_t>(row) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return Texture2D::create(w, h, std::move(rgba));
}

inline Texture2D* solidTexture(int w, int h, const Color4B& color) {
    return makeTexture(w, h, [color](int, int) { return color; });
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    RenderTest()
        : harness(Size(kWidth, kHeight)), renderer(Renderer::createOffscreen(kWidth, kHeight)) {
        scene = Scene::create();
    }

    // The scene drawn as the renderer draws a frame.
    Image frame() {
        Image image;
        EXPECT_TRUE(renderer->renderToImage(scene.get(), image));
        return image;
    }

    EngineHarness harness;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;
};

}  // namespace eng
