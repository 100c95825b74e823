/*
 * Checks drawing into a RenderTexture and getting the picture back, either as an Image through
 * newImage or by placing the texture in a scene as a node. Colours must come back with straight
 * alpha and rows from the top down. The last two tests take the fixture's renderer away, once
 * after the texture was made and once before.
 */
#include "tests/engine/platform/RenderTestSupport.h"

#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

TEST_F(RenderTest, NodeDrawnIntoATextureReadsBackTopDown) {
    RenderTexture* target = RenderTexture::create(16, 8);
    ASSERT_NE(target, nullptr);
    Sprite* sprite = Sprite::createWithTexture(
        makeTexture(8, 8, [](int, int row) { return row < 4 ? kRed : kBlue; }));
    sprite->setPosition(4, 4);  // fills the left half
    target->renderNode(sprite);
    const Image image = target->newImage();
    ASSERT_EQ(image.getWidth(), 16);
    ASSERT_EQ(image.getHeight(), 8);
    const auto at = [&image](int x, int row) {
        // Pixels are four bytes each in rows of 16, with no padding between rows.
        const uint8_t* p = &image.getPixels()[(row * 16 + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), kRed);  // first row is the top of the picture
    EXPECT_EQ(at(7, 7), kBlue);
    EXPECT_EQ(at(8, 0), (Color4B{0, 0, 0, 0}));  // cleared to transparent black
    EXPECT_EQ(at(15, 7), (Color4B{0, 0, 0, 0}));
}

TEST_F(RenderTest, ClearAndTransparencyKeepStraightAlpha) {
    RenderTexture* target = RenderTexture::create(4, 4);
    target->clear(Color4B{10, 20, 30, 40});
    Image image = target->newImage();
    // Premultiplied storage would show here: 10 at alpha 40 would come back as about 2.
    EXPECT_EQ(pixelAt(image, 1, 1), (Color4B{10, 20, 30, 40}));
    target->clear(Color4B{0, 0, 0, 0});
    // The sprite is red but fully transparent, so no red may leak into the cleared target.
    Sprite* transparent = Sprite::createWithTexture(solidTexture(4, 4, Color4B{255, 0, 0, 0}));
    transparent->setPosition(2, 2);
    target->renderNode(transparent);
    image = target->newImage();
    EXPECT_EQ(pixelAt(image, 1, 1), (Color4B{0, 0, 0, 0}));
}

TEST_F(RenderTest, RenderTextureShowsItsPictureInAScene) {
    RenderTexture* target = RenderTexture::create(20, 10);
    target->clear(kGreen);
    target->setPosition(100, 50);
    target->setAnchorPoint(Vec2(0.5f, 0.5f));
    scene->addChild(target);
    const Image image = frame();
    // A 20 by 10 picture centred on (100, 50) covers x 90 to 110 and y 45 to 55.
    EXPECT_EQ(pixelAt(image, 91, 46), kGreen);
    EXPECT_EQ(pixelAt(image, 108, 53), kGreen);
    EXPECT_EQ(pixelAt(image, 111, 50), kBlack);
}

TEST_F(RenderTest, RenderTextureOutlivingItsRendererReadsNothing) {
    RefPtr<RenderTexture> target = RenderTexture::create(4, 4);
    ASSERT_NE(target.get(), nullptr);
    // The texture was made with this renderer, so drawing and reading must now do nothing but log.
    renderer.reset();
    target->renderNode(Sprite::createWithTexture(solidTexture(4, 4, kRed)));
    EXPECT_TRUE(target->newImage().isEmpty());
    EXPECT_TRUE(harness.hasLogLine("renderer is gone"));
}

TEST_F(RenderTest, RenderTextureWorksWithoutAnyRendererMadeByTheGame) {
    renderer.reset();
    RenderTexture* target = RenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    target->renderNode(Sprite::createWithTexture(solidTexture(2, 2, kRed)));
    // The sprite is centred on the origin, so only a quarter of it, exactly this corner pixel,
    // lies on the target.
    EXPECT_EQ(pixelAt(target->newImage(), 0, 0), kRed);
    EXPECT_EQ(RenderTexture::create(0, 4), nullptr);
}

}  // namespace
}  // namespace eng
