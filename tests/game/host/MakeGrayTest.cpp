/*
 * Checks the grey conversion on single pixels through MakeGray::greyPixel and on a whole frame
 * through MakeGray::createSprite. The second finds its source by name in the sprite frame cache,
 * so the atlas test first registers a frame there and then reads the new texture back. Its six
 * strip pixels also appear in the pixel table, so both levels must agree on the same results.
 */
#include "game/host/MakeGray.h"

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>

namespace {

using Pixel = std::array<uint8_t, 4>;

// Both pixels are in red, green, blue, alpha order. For "alpha kept", 10 * 0.1 + 20 * 0.6 + 30 *
// 0.3 gives 22, and alpha 77 passes through. Mid grey ends at 127 rather than 128 because
// truncation follows a floating-point sum.
struct GreyCase {
    const char* name;
    Pixel in;
    Pixel out;
};

void PrintTo(const GreyCase& c, std::ostream* out) {
    *out << c.name;
}

// Red is byte 0 and weighs 0.1, blue byte 2 and weighs 0.3; the sum is truncated.
const GreyCase kGreyCases[] = {
    {"transparent", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"red", {255, 0, 0, 255}, {25, 25, 25, 255}},
    {"green", {0, 255, 0, 255}, {153, 153, 153, 255}},
    {"blue", {0, 0, 255, 255}, {76, 76, 76, 255}},
    {"white", {255, 255, 255, 255}, {255, 255, 255, 255}},
    {"mid grey", {128, 128, 128, 255}, {127, 127, 127, 255}},
    {"alpha kept", {10, 20, 30, 77}, {22, 22, 22, 77}},
};

class GreyPixel : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyPixel, WeighsTheChannelsAndKeepsAlpha) {
    const GreyCase& c = GetParam();
    // greyPixel writes its result over its input, so it gets a copy and the shared table stays
    // unchanged.
    Pixel pixel = c.in;
    MakeGray::greyPixel(pixel.data());
    EXPECT_EQ(pixel, c.out) << c.name;
}

INSTANTIATE_TEST_SUITE_P(MakeGray, GreyPixel, ::testing::ValuesIn(kGreyCases),
                         eng::testsupport::CaseName());

class MakeGrayTest : public ::testing::Test {
protected:
    eng::testsupport::GameHarness engine;
};

TEST_F(MakeGrayTest, CopiesAFrameOfAnAtlasIntoAGreyTextureOfItsOwn) {
    // An atlas of 8 x 2 pixels whose frame is the 6 x 1 strip at (1, 1).
    std::vector<uint8_t> rgba(8 * 2 * 4, 200);
    const Pixel strip[6] = {{0, 0, 0, 0},     {255, 0, 0, 255},     {0, 255, 0, 255},
                            {0, 0, 255, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}};
    for (int x = 0; x < 6; ++x) {
        // Row 1, column 1 + x, four bytes a pixel: x = 0 starts at byte (8 + 1) * 4 = 36. The rest
        // of the atlas stays at 200, so a copy taken from the wrong place shows up in the
        // comparison.
        std::copy(strip[x].begin(), strip[x].end(), rgba.begin() + ((1 * 8) + 1 + x) * 4);
    }
    eng::Texture2D* atlas = eng::Texture2D::create(8, 2, rgba);
    ASSERT_NE(atlas, nullptr);
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::create(atlas, eng::Rect(1, 1, 6, 1)), "strip.png");

    eng::RefPtr<eng::Sprite> grey(MakeGray::createSprite("strip.png"));
    ASSERT_TRUE(grey);
    eng::Texture2D* texture = grey->getTexture();
    ASSERT_NE(texture, nullptr);
    // The atlas may serve other sprites, so the grey pixels must go into a separate texture.
    EXPECT_NE(texture, atlas);
    // The new texture has the size of the frame, 6 x 1, and not that of the 8 x 2 atlas.
    ASSERT_EQ(texture->getPixelsWide(), 6);
    ASSERT_EQ(texture->getPixelsHigh(), 1);
    const std::vector<uint8_t>& pixels = texture->getPixels();
    const Pixel expected[6] = {{0, 0, 0, 0},      {25, 25, 25, 255},    {153, 153, 153, 255},
                               {76, 76, 76, 255}, {255, 255, 255, 255}, {127, 127, 127, 255}};
    for (int x = 0; x < 6; ++x) {
        Pixel got{pixels[x * 4], pixels[x * 4 + 1], pixels[x * 4 + 2], pixels[x * 4 + 3]};
        EXPECT_EQ(got, expected[x]) << "pixel " << x;
    }
    EXPECT_EQ(grey->getContentSize().width, 6.0f);
    EXPECT_EQ(grey->getContentSize().height, 1.0f);
}

TEST_F(MakeGrayTest, AMissingFrameGivesNoCopyAndALogLine) {
    EXPECT_EQ(MakeGray::createSprite("no_such_frame.png"), nullptr);
    EXPECT_TRUE(engine.hasLogLine("MakeGray: no sprite frame 'no_such_frame.png'"));
}

}  // namespace
