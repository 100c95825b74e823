/*
 * Pixel tests for DrawNode: shapes are drawn into a node, the node joins the fixture's scene, and
 * frame() returns the picture whose pixels are compared. The probes sit just inside and just
 * outside each shape's edge, so a shape that is too small fails as surely as one that is too
 * large.
 */
#include "tests/engine/platform/RenderTestSupport.h"

#include "engine/scene/DrawNode.h"

namespace eng {
namespace {

TEST_F(RenderTest, DotsAndSegmentsCoverTheirShapes) {
    DrawNode* draw = DrawNode::create();
    draw->drawDot(Vec2(30, 50), 10, Color4B{0, 0, 255, 255});
    draw->drawSegment(Vec2(80, 50), Vec2(160, 50), 4, Color4B{207, 179, 98, 255});
    scene->addChild(draw);
    const Image image = frame();
    EXPECT_EQ(pixelAt(image, 30, 50), kBlue);
    EXPECT_EQ(pixelAt(image, 37, 50), kBlue);
    // The pixel's centre is 7.5 off on both axes, so about 10.6 from the dot's centre and past its
    // radius of 10.
    EXPECT_EQ(pixelAt(image, 37, 57), kBlack);  // outside the circle, inside its square
    EXPECT_EQ(pixelAt(image, 42, 50), kBlack);
    const Color4B line{207, 179, 98, 255};
    EXPECT_EQ(pixelAt(image, 120, 50), line);
    EXPECT_EQ(pixelAt(image, 120, 52), line);
    EXPECT_EQ(pixelAt(image, 120, 55), kBlack);
    EXPECT_EQ(pixelAt(image, 162, 50), line);  // the round end reaches past the end point
    EXPECT_EQ(pixelAt(image, 166, 50), kBlack);
}

TEST_F(RenderTest, ClearForgetsTheShapesAndOpacityTintsThem) {
    DrawNode* draw = DrawNode::create();
    draw->drawSolidRect(Vec2(10, 10), Vec2(40, 40), Color4B{255, 255, 255, 255});
    scene->addChild(draw);
    draw->setOpacity(128);
    Image image = frame();
    // White at opacity 128 over black gives about 128 per channel; near() leaves room for blending
    // to round.
    EXPECT_TRUE(near(pixelAt(image, 20, 20), Color4B{128, 128, 128, 255}))
        << pixelAt(image, 20, 20);
    draw->clear();
    EXPECT_EQ(draw->getShapeCount(), 0u);
    draw->drawDot(Vec2(100, 50), 5, Color4B{255, 0, 0, 255});
    draw->setOpacity(255);
    image = frame();
    EXPECT_EQ(pixelAt(image, 20, 20), kBlack);
    EXPECT_EQ(pixelAt(image, 100, 50), kRed);
}

}  // namespace
}  // namespace eng
