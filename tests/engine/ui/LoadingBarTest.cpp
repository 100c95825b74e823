/*
 * Checks that a progress bar shows part of its picture by cropping, not by squeezing it. The
 * percentage and direction decide which piece of the texture the inner sprite takes and at which
 * edge it is anchored, while the widget keeps the full picture's size. The cases also cover atlas
 * frames stored turned, percentages out of range and a picture that cannot be found.
 */
#include "UiTestSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "tests/support/CaseName.h"

namespace eng::ui_testing {
namespace {

using ui::LoadingBar;

class LoadingBarTest : public UiTest {
protected:
    Sprite* barSprite(LoadingBar* bar) { return static_cast<Sprite*>(bar->getVirtualRenderer()); }
};

// One crop. The texture rectangle follows the way the frame is stored, the size follows the way it
// is shown, so for a turned frame a 20 x 50 rectangle appears as 50 x 20.
struct CropCase {
    const char* name;
    bool rotated;
    LoadingBar::Direction direction;
    float percent;
    Rect expectedRectPx;  // in the texture
    Size expectedSize;    // shown
};

// Makes gtest name the case in its output instead of dumping the struct's bytes.
void PrintTo(const CropCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadingBarCrop : public LoadingBarTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(LoadingBarCrop, ShowsThePictureUpToThePercentage) {
    const CropCase& c = GetParam();
    registerFrame("bar.png", 200, 20, c.rotated);
    LoadingBar* bar = LoadingBar::create("bar.png", ui::Widget::TextureResType::PLIST);
    bar->setDirection(c.direction);
    bar->setPercent(c.percent);
    // Layout around the bar must not shift with progress, so this stays at the full 200 x 20 for
    // every percentage.
    EXPECT_EQ(bar->getContentSize(), Size(200, 20)) << c.name;
    Sprite* sprite = barSprite(bar);
    EXPECT_EQ(sprite->getTextureRect(), c.expectedRectPx) << c.name;
    EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated) << c.name;
    EXPECT_EQ(sprite->getContentSize(), c.expectedSize) << c.name;
}

// 25 percent of 200 is 50. Filling from the right, the piece starts at 200 - 50 = 150; for a
// turned frame the same numbers apply to y.
INSTANTIATE_TEST_SUITE_P(
    Bars, LoadingBarCrop,
    ::testing::Values(CropCase{"left 25", false, LoadingBar::Direction::LEFT, 25,
                               Rect(0, 0, 50, 20), Size(50, 20)},
                      CropCase{"right 25", false, LoadingBar::Direction::RIGHT, 25,
                               Rect(150, 0, 50, 20), Size(50, 20)},
                      CropCase{"full", false, LoadingBar::Direction::LEFT, 100, Rect(0, 0, 200, 20),
                               Size(200, 20)},
                      // Stored turned clockwise: 20 wide, 200 high; the picture's left is the top.
                      CropCase{"rotated left 25", true, LoadingBar::Direction::LEFT, 25,
                               Rect(0, 0, 20, 50), Size(50, 20)},
                      CropCase{"rotated right 25", true, LoadingBar::Direction::RIGHT, 25,
                               Rect(0, 150, 20, 50), Size(50, 20)}),
    eng::testsupport::CaseName());

TEST_F(LoadingBarTest, PercentIsClampedAndEmptyShowsNothing) {
    registerFrame("bar.png", 200, 20);
    LoadingBar* bar = LoadingBar::create("bar.png", ui::Widget::TextureResType::PLIST, 150);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
    bar->setPercent(-5);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    // An empty bar hides its sprite altogether, and any percentage above zero has to bring it
    // back.
    EXPECT_FALSE(barSprite(bar)->isVisible());
    bar->setPercent(12.5f);
    EXPECT_TRUE(barSprite(bar)->isVisible());
    // 12.5 percent of 200.
    EXPECT_FLOAT_EQ(barSprite(bar)->getContentSize().width, 25.0f);
}

TEST_F(LoadingBarTest, TheBarStaysAnchoredAtItsStartingEdge) {
    registerFrame("bar.png", 200, 20);
    LoadingBar* bar = LoadingBar::create("bar.png", ui::Widget::TextureResType::PLIST, 30);
    Sprite* sprite = barSprite(bar);
    // Position and anchor change together. At 30 percent the piece is 60 wide and covers x 0 to
    // 60; from the right, with anchor 1 at x 200, it covers 140 to 200.
    EXPECT_EQ(sprite->getPosition(), Vec2(0, 10));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0.5f));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_EQ(sprite->getPosition(), Vec2(200, 10));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(1, 0.5f));
}

TEST_F(LoadingBarTest, AMissingPictureIsLoggedAndLeftToThePlaceholder) {
    // Zero percent would normally hide the sprite, so its being visible below shows that the
    // placeholder takes precedence.
    LoadingBar* bar = LoadingBar::create("none.png", ui::Widget::TextureResType::PLIST, 0);
    EXPECT_EQ(bar->getContentSize(), Size::ZERO);
    EXPECT_TRUE(barSprite(bar)->isPictureMissing());
    EXPECT_TRUE(barSprite(bar)->isVisible()) << "the player sees that something is missing";
    EXPECT_TRUE(harness.hasLogLine("none.png"));
}

}  // namespace
}  // namespace eng::ui_testing
