/*
 * Runs the demo scene against the build's real assets and checks it from outside: taps go in
 * through the harness, and results are read from nodes found by name or from pixels of an
 * offscreen renderer. Time moves only when a test steps it, so bar, clock and animation values can
 * be predicted. The resource root has to be set before the scene is created, because creation
 * loads the layout. Two further tests build their own harness, one for a wide screen and one
 * without the layout file.
 */
#include "desktop/EngineDemoScene.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/core/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Depth first, with the node itself before its children, so the first match in tree order wins
// when a name occurs twice. Returns null when nothing matches.
eng::Node* findByName(eng::Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

// Null means either that no node has the name or that the first one found is of another type.
// Tests therefore assert the pointer before using it.
template <typename T>
T* find(eng::Node* root, const std::string& name) {
    return dynamic_cast<T*>(findByName(root, name));
}

// The demo from the build's asset folder, drawn offscreen at the design size 960 x 640.
class EngineDemoSceneTest : public ::testing::Test {
protected:
    // The renderer is in place before the scene is created and run. The single step at the end
    // counts as 1/60 s of game time, which the timing tests must include.
    void SetUp() override {
        eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS);
        renderer = eng::Renderer::createOffscreen(960, 640);
        ASSERT_NE(renderer, nullptr);
        eng::Director::getInstance()->setRenderer(renderer.get());
        demo = EngineDemoScene::create();
        ASSERT_NE(demo, nullptr);
        harness.runScene(demo);
        harness.step();
    }

    // The director is handed a plain pointer while the fixture owns the renderer. Members are
    // destroyed in reverse order, the renderer before the harness, so the pointer is cleared
    // first.
    void TearDown() override { eng::Director::getInstance()->setRenderer(nullptr); }

    // Takes y from the bottom, as scene coordinates do, while image rows run from the top. For
    // (250, 360) at height 640 the row is 640 - 1 - 360 = 279, and the byte offset is (279 * 960 +
    // 250) * 4 = 1072360. The colour is copied out before the local image goes away.
    eng::Color4B pixelAt(int x, int yUp) {
        eng::Image image;
        EXPECT_TRUE(renderer->readPixels(image));
        const int row = image.getHeight() - 1 - yUp;
        const uint8_t* p =
            &image.getPixels()[static_cast<size_t>((row * image.getWidth() + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

    eng::testsupport::GameHarness harness;
    std::unique_ptr<eng::Renderer> renderer;
    EngineDemoScene* demo = nullptr;
};

TEST_F(EngineDemoSceneTest, TheButtonCountsItsClicksOnTheLabel) {
    for (int i = 0; i < 3; ++i) harness.tap(eng::Vec2(250, 390));
    EXPECT_EQ(demo->getClickCount(), 3);
    auto* label = find<eng::ui::Text>(demo, "countLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Clicks: 3");
    harness.tap(eng::Vec2(20, 20));
    EXPECT_EQ(demo->getClickCount(), 3) << "a tap beside the button counts nothing";
}

TEST_F(EngineDemoSceneTest, TheBarFillsAndTheClockRunsOnSteppedTime) {
    auto* bar = find<eng::ui::LoadingBar>(demo, "fillBar");
    auto* timer = find<eng::ui::TextBMFont>(demo, "timer");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(timer, nullptr);
    harness.stepFrames(89);  // 1.5 s with the first step of SetUp
    // Ninety frames of 1/60 s are 1.5 s. Half full at that point fits a steady fill of three
    // seconds; the tolerance allows for float rounding.
    EXPECT_NEAR(bar->getPercent(), 50.0f, 0.01f);
    EXPECT_EQ(timer->getString(), "1.5");
    EXPECT_FALSE(timer->getFntFile().empty()) << "the bitmap font was found";
}

TEST_F(EngineDemoSceneTest, TheSpinnerAnimatesAndTheParticlesFly) {
    auto* spinner = find<eng::Sprite>(demo, "spinner");
    auto* sparkle = find<eng::ParticleSystem>(demo, "sparkle");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(sparkle, nullptr);
    eng::SpriteFrame* first = spinner->getSpriteFrame();
    // One and a half delays go past a frame change without landing on its edge, where rounding
    // could decide the result. The frames are compared by pointer.
    harness.stepSeconds(EngineDemoScene::kFrameDelaySec * 1.5f);
    EXPECT_NE(spinner->getSpriteFrame(), first);
    harness.stepSeconds(0.5f);
    EXPECT_GT(sparkle->getParticleCount(), 0u);
}

// After about 1.5 s the bar is half full, so x = 300 lies in the filled part and x = 680 beyond
// it. Drawn art is checked with loose bounds, the plain background with exact values.
TEST_F(EngineDemoSceneTest, TheScreenShowsTheButtonAndTheFillingBar) {
    harness.stepSeconds(1.5f);
    const eng::Color4B button = pixelAt(250, 360);  // below the title text, inside the button
    EXPECT_GT(button.g, button.r + 30) << "the green button";
    const eng::Color4B filled = pixelAt(300, 160);  // the left part of the bar, filled by now
    EXPECT_GT(filled.r, 180);
    EXPECT_GT(filled.g, 80);
    const eng::Color4B empty = pixelAt(680, 160);  // the right part, not yet filled
    EXPECT_LT(empty.r, 100);
    const eng::Color4B background = pixelAt(40, 600);
    EXPECT_EQ(background.r, 24);
    EXPECT_EQ(background.b, 64);
}

TEST(EngineDemoSceneWide, AWideScreenGetsTheWideLayoutFilledToItsEdges) {
    eng::testsupport::GameHarness harness(eng::Size(1136, 640));
    eng::FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS);
    EngineDemoScene* demo = EngineDemoScene::create();
    ASSERT_NE(demo, nullptr);
    harness.runScene(demo);
    harness.step();
    auto* bg = find<eng::Node>(demo, "bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), eng::Size(1136, 640));
    // The extra width is 1136 - 960 = 176, and half of it is 88. The button tapped at x = 250 in
    // the normal layout is therefore hit at 250 + 88 = 338.
    harness.tap(eng::Vec2(338, 390));
    EXPECT_EQ(demo->getClickCount(), 1);
}

// The writable folder serves as a resource root that holds no layout. Creation still has to return
// a scene, with the message as its single child, so callers need no null path for this case.
TEST(EngineDemoSceneMissing, AMissingLayoutIsLoggedAndShownAsAMessage) {
    eng::testsupport::GameHarness harness;
    eng::FileUtils::getInstance()->setResourceRoot(harness.getWritableDir());
    EngineDemoScene* demo = EngineDemoScene::create();
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(harness.hasLogLine("EngineDemo.csb could not be loaded"));
    EXPECT_EQ(demo->getChildrenCount(), 1u);
}

}  // namespace
