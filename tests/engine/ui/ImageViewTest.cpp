/*
 * Checks how a picture widget takes its size from an atlas frame or a file, stretches to a size
 * set from code, and reports touches only when asked to. Frames are registered under a name before
 * a view is created from them. Most checks look past the widget at the sprite that draws the
 * picture.
 */
#include "UiTestSupport.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"

namespace eng::ui_testing {
namespace {

using ImageViewTest = UiTest;

// The cast is unchecked and relies on the view drawing itself with a Sprite.
Sprite* picture(ui::ImageView* view) {
    return static_cast<Sprite*>(view->getVirtualRenderer());
}

TEST_F(ImageViewTest, ShowsAnAtlasFrameAtItsSize) {
    registerFrame("head.png", 60, 40);
    ui::ImageView* view = ui::ImageView::create("head.png", ui::Widget::TextureResType::PLIST);
    EXPECT_EQ(view->getContentSize(), Size(60, 40));
    // Half of 60 x 40, so the picture sits in the middle of its view.
    EXPECT_EQ(picture(view)->getPosition(), Vec2(30, 20));
    EXPECT_FALSE(view->isTouchEnabled()) << "a picture takes no touches unless asked";
}

TEST_F(ImageViewTest, LoadsAPictureFile) {
    // 16 x 8 pixels of four bytes each, 512 in all.
    std::vector<uint8_t> rgba(16 * 8 * 4, 200);
    Image image;
    ASSERT_TRUE(image.initWithRawData(16, 8, rgba));
    ASSERT_TRUE(image.saveToFile(harness.getWritableDir() + "flag.png"));
    // The picture was written to the writable directory, so that becomes the resource root for the
    // bare file name to resolve.
    FileUtils::getInstance()->setResourceRoot(harness.getWritableDir());
    ui::ImageView* view = ui::ImageView::create("flag.png");
    EXPECT_EQ(view->getContentSize(), Size(16, 8));
    EXPECT_NE(picture(view)->getTexture(), nullptr);
}

TEST_F(ImageViewTest, ASetSizeStretchesThePictureAndSurvivesANewPicture) {
    registerFrame("head.png", 60, 40);
    registerFrame("big.png", 120, 40);
    ui::ImageView* view = ui::ImageView::create("head.png", ui::Widget::TextureResType::PLIST);
    view->setContentSize(Size(120, 80));
    EXPECT_FLOAT_EQ(picture(view)->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(picture(view)->getScaleY(), 2.0f);
    view->loadTexture("big.png", ui::Widget::TextureResType::PLIST);
    EXPECT_EQ(view->getContentSize(), Size(120, 80));
    // The set size wins over the new picture's own, and each axis is scaled afresh: 120 / 120 = 1
    // and 80 / 40 = 2.
    EXPECT_FLOAT_EQ(picture(view)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(picture(view)->getScaleY(), 2.0f);
}

TEST_F(ImageViewTest, ATouchEnabledPictureReportsTouches) {
    registerFrame("head.png", 60, 40);
    ui::ImageView* view = ui::ImageView::create("head.png", ui::Widget::TextureResType::PLIST);
    view->setPosition(100, 100);
    view->setTouchEnabled(true);
    scene->addChild(view);
    TouchRecord record;
    record.attach(view);
    harness.tap(Vec2(110, 105));
    EXPECT_EQ(record.clicks, 1);
    view->setTouchEnabled(false);
    // The same tap as before, so only the touch flag can explain the missing click.
    harness.tap(Vec2(110, 105));
    EXPECT_EQ(record.clicks, 1);
}

}  // namespace
}  // namespace eng::ui_testing
