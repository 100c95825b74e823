/*
 * Renders small scenes and samples single pixels to check that a clipping node limits what its
 * children draw. Each test fills the clip with a layer larger than the region, so a black pixel
 * beyond an edge shows the clip at work. Changes to a clip take effect in the next captured frame,
 * so an image has to be taken again after each one.
 */
#include "tests/engine/platform/RenderTestSupport.h"

#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/LayerColor.h"

namespace eng {
namespace {

TEST_F(RenderTest, ChildrenAreClippedToTheRegion) {
    ClippingRectNode* clip = ClippingRectNode::create(Rect(0, 0, 50, 30));
    clip->setPosition(20, 10);
    clip->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 200, 100));
    scene->addChild(clip);
    Image image = frame();
    EXPECT_EQ(pixelAt(image, 20, 10), kRed);
    // The region at (20, 10) covers x 20 to 69 and y 10 to 39, so this is its last pixel and x 70
    // is already outside.
    EXPECT_EQ(pixelAt(image, 69, 39), kRed);
    EXPECT_EQ(pixelAt(image, 70, 20), kBlack);
    EXPECT_EQ(pixelAt(image, 30, 40), kBlack);
    EXPECT_EQ(pixelAt(image, 19, 20), kBlack);
    // Siblings after the clipping node are not clipped.
    LayerColor* after = LayerColor::create(Color4B{0, 0, 255, 255}, 10, 10);
    after->setPosition(150, 80);
    scene->addChild(after);
    clip->setClippingEnabled(false);
    image = frame();
    EXPECT_EQ(pixelAt(image, 100, 50), kRed);
    // The unclipped red layer now reaches this pixel too; blue wins because its node was added
    // later and draws on top.
    EXPECT_EQ(pixelAt(image, 155, 85), kBlue);
}

TEST_F(RenderTest, NestedClipsIntersectAndAnEmptyOneHidesAll) {
    ClippingRectNode* outer = ClippingRectNode::create(Rect(0, 0, 100, 100));
    ClippingRectNode* inner = ClippingRectNode::create(Rect(50, 50, 100, 100));
    inner->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 200, 100));
    outer->addChild(inner);
    scene->addChild(outer);
    Image image = frame();
    // The regions share only 50 to 100 on both axes.
    EXPECT_EQ(pixelAt(image, 75, 75), kGreen);
    EXPECT_EQ(pixelAt(image, 120, 75), kBlack);      // inside inner only
    EXPECT_EQ(pixelAt(image, 25, 25), kBlack);       // inside outer only
    inner->setClippingRegion(Rect(150, 0, 10, 10));  // no overlap with outer
    image = frame();
    EXPECT_EQ(pixelAt(image, 155, 5), kBlack);
    EXPECT_EQ(pixelAt(image, 5, 5), kBlack);
}

TEST_F(RenderTest, ClipRegionDefaultsToTheContentSizeAndFollowsScale) {
    ClippingRectNode* clip = ClippingRectNode::create();
    clip->setContentSize(Size(20, 20));
    clip->setScale(2);
    clip->setPosition(100, 50);
    clip->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 200, 100));
    scene->addChild(clip);
    const Image image = frame();
    // Anchor (0, 0): the 20 x 20 region doubled covers 100..140 by 50..90.
    EXPECT_EQ(clip->getClippingRegion(), Rect(0, 0, 20, 20));
    EXPECT_EQ(pixelAt(image, 101, 51), kRed);
    EXPECT_EQ(pixelAt(image, 138, 88), kRed);
    // Unclipped, the doubled layer would cover this pixel and the one at (120, 91).
    EXPECT_EQ(pixelAt(image, 141, 60), kBlack);
    EXPECT_EQ(pixelAt(image, 120, 91), kBlack);
    EXPECT_EQ(pixelAt(image, 99, 60), kBlack);
}

}  // namespace
}  // namespace eng
