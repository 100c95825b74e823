#pragma once

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng::ui_testing {

// Registers a one-colour atlas frame of widthPx x heightPx under name. A rotated frame is
// stored turned a quarter clockwise, so its rectangle in the texture is heightPx x widthPx.
inline SpriteFrame* registerFrame(const std::string& name, int widthPx, int heightPx,
                                  bool rotated = false) {
    const int storedW = rotated ? heightPx : widthPx;
    const int storedH = rotated ? widthPx : heightPx;
    std::vector<uint8_t> rgba(static_cast<size_t>(storedW * storedH * 4), 255);
    Texture2D* texture = Texture2D::create(storedW, storedH, std::move(rgba));
    SpriteFrame* frame = SpriteFrame::create(
        texture, Rect(0, 0, static_cast<float>(storedW), static_cast<float>(storedH)), rotated,
        Vec2::ZERO, Size(static_cast<float>(widthPx), static_cast<float>(heightPx)));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    return frame;
}

// Records what a widget's touch listener and click listener were told.
struct TouchRecord {
    std::vector<ui::Widget::TouchEventType> events;
    int clicks = 0;

    void attach(ui::Widget* widget) {
        widget->addTouchEventListener(
            [this](Ref*, ui::Widget::TouchEventType type) { events.push_back(type); });
        widget->addClickEventListener([this](Ref*) { ++clicks; });
    }
};

// A fresh engine with an empty running scene of the design size 960 x 640.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    EngineHarness harness;
    Scene* scene = nullptr;
};

}  // namespace eng::ui_testing
