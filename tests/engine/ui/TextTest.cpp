/*
 * Checks that text widgets measure themselves as soon as their string, font size or area changes,
 * without a frame being drawn in between. The tests compare sizes with each other instead of with
 * fixed numbers, because glyph widths depend on the font in use. They cover system font text and
 * bitmap font text, including a font file that does not exist.
 */
#include "UiTestSupport.h"
#include "engine/assets/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace eng::ui_testing {
namespace {

using TextTest = UiTest;

TEST_F(TextTest, ItsSizeFollowsTheTextAtOnce) {
    ui::Text* text = ui::Text::create("A", "", 24);
    ASSERT_NE(text, nullptr);
    const float one = text->getContentSize().width;
    EXPECT_GT(one, 0.0f);
    text->setString("AAAA");
    const float four = text->getContentSize().width;
    EXPECT_GT(four, one * 3.0f) << "measured before anything is drawn";
    text->setFontSize(48);
    // Twice the font size should give about twice the width; 1.5 leaves room for rounding.
    EXPECT_GT(text->getContentSize().width, four * 1.5f);
    EXPECT_GT(text->getContentSize().height, 0.0f);
    // The label sits in the middle of the widget, so the anchor places the text.
    Node* label = text->getVirtualRenderer();
    EXPECT_EQ(label->getPosition(),
              Vec2(text->getContentSize().width / 2, text->getContentSize().height / 2));
    text->setString("");
    EXPECT_FLOAT_EQ(text->getContentSize().width, 0.0f);
}

TEST_F(TextTest, ATextAreaWrapsLongText) {
    ui::Text* text = ui::Text::create("one two three four five six", "", 20);
    const float oneLine = text->getContentSize().height;
    // Width 80 is fixed, while height 0 lets the widget grow with the wrapped lines.
    text->setTextAreaSize(Size(80, 0));
    EXPECT_FLOAT_EQ(text->getContentSize().width, 80.0f);
    EXPECT_GT(text->getContentSize().height, oneLine * 2.0f);
}

TEST_F(TextTest, ABitmapFontTextMeasuresItsGlyphs) {
    // The font is a real asset, so its bare name has to resolve in the test assets folder.
    FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS);
    ui::TextBMFont* text = ui::TextBMFont::create("1", "num4_0.fnt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getFntFile(), "num4_0.fnt");
    const float one = text->getContentSize().width;
    EXPECT_GT(one, 0.0f);
    text->setString("1234");
    EXPECT_GT(text->getContentSize().width, one * 3.0f);
    EXPECT_EQ(text->getString(), "1234");
}

TEST_F(TextTest, AMissingBitmapFontIsLoggedAndTheTextStaysReadable) {
    ui::TextBMFont* text = ui::TextBMFont::create("42", "missing.fnt");
    // A missing font file still yields a widget, so callers get text and a log line instead of
    // null.
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(harness.hasLogLine("missing.fnt"));
    EXPECT_EQ(text->getString(), "42");
    EXPECT_GT(text->getContentSize().width, 0.0f) << "still shown in the system font";
}

}  // namespace
}  // namespace eng::ui_testing
