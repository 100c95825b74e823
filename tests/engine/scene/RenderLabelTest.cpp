/*
 * Checks how Label measures, wraps, aligns and draws text, first with system fonts and then with
 * bitmap fonts read from the test assets. Measurements are read straight from the label, often
 * before any frame exists, while placement is judged by scanning a rendered picture for ink.
 * Wrapping tests compare the lines from getLines() with the content size, so the two have to
 * agree. The last test covers fonts that fail to load.
 */
#include "tests/engine/platform/RenderTestSupport.h"

#include "engine/assets/BMFontConfiguration.h"
#include "engine/assets/FileUtils.h"
#include "engine/scene/Label.h"

#include <algorithm>

namespace eng {
namespace {

// White pixels (anti-aliased glyph cores) inside the picture.
int countBright(const Image& image, int x0, int y0, int x1, int y1) {
    // The ranges are half open, so two calls that share an edge count no pixel twice. Only the red
    // channel is tested, which is enough for white text on black.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += pixelAt(image, x, y).r > 200;
    }
    return n;
}

TEST_F(RenderTest, SystemLabelWidthGrowsWithItsTextBeforeItIsDrawn) {
    Label* label = Label::createWithSystemFont("1", "Arial", 20);
    ASSERT_NE(label, nullptr);
    float previous = label->getContentSize().width;
    EXPECT_GT(previous, 0);
    EXPECT_GT(label->getContentSize().height, 0);
    // Each text extends the one before it, so the width has to grow at every step; no frame is
    // rendered, so setString alone must bring the size up to date.
    for (const char* text : {"12", "123", "123 456", "123 456 789"}) {
        label->setString(text);
        EXPECT_GT(label->getContentSize().width, previous) << text;
        previous = label->getContentSize().width;
    }
    Label* bigger = Label::createWithSystemFont("123 456 789", "Arial", 40);
    // Here previous holds the width of the same text at size 20. Twice the size should give about
    // twice the width, and 1.8 leaves room for rounding in the glyph metrics.
    EXPECT_GT(bigger->getContentSize().width, 1.8f * previous);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(RenderTest, SystemLabelDrawsItsTextInsideItsBoxInItsColour) {
    Label* label = Label::createWithSystemFont("HHHH", "Arial", 30);
    label->setPosition(100, 50);
    label->setTextColor(Color4B{255, 0, 0, 255});
    scene->addChild(label);
    const Size size = label->getContentSize();
    const Image image = frame();
    // The label is centred on its position, so the box reaches half its size each way from (100,
    // 50). The casts drop fractions, which the one-pixel margin in inBox makes up for.
    const int x0 = 100 - static_cast<int>(size.width / 2), x1 = 100 + int(size.width / 2);
    const int y0 = 50 - static_cast<int>(size.height / 2), y1 = 50 + int(size.height / 2);
    int red = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color4B c = pixelAt(image, x, y);
            const bool inBox = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            // Only strongly red pixels count, so faint anti-aliased edges are ignored. The
            // conditional yields the counter itself, not a copy, and the increment lands on the
            // chosen one.
            if (c.r > 200 && c.g < 50) (inBox ? red : outside)++;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, DimensionsWrapTheTextAndAlignIt) {
    // A width of 80 with a height of 0 fixes the wrapping width and lets the height follow the
    // number of lines.
    Label* label = Label::createWithSystemFont("one two three four five six", "Arial", 16,
                                               Size(80, 0), TextHAlignment::RIGHT);
    ASSERT_GT(label->getLines().size(), 1u);
    EXPECT_EQ(label->getContentSize().width, 80);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    label->getLineHeight() * static_cast<float>(label->getLines().size()));
    // A break uses up the space it falls on, so no line is empty or starts with a blank.
    for (const std::string& line : label->getLines()) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
    }
    // Text without spaces still breaks.
    label->setString(
        "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80"
        "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80");
    EXPECT_GT(label->getLines().size(), 1u);
    // Right alignment puts the ink against the right edge of the box.
    label->setString("ab");
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(10, 10);
    scene->addChild(label);
    const Image image = frame();
    // With a zero anchor at x 10 the box spans x 10 to 90. The short text must leave the left 50
    // pixels dark and put its ink in the last 30; the scan runs to 91 to take in the edge pixel.
    EXPECT_EQ(countBright(image, 10, 0, 60, kHeight), 0);
    EXPECT_GT(countBright(image, 60, 0, 91, kHeight), 5);
}

TEST_F(RenderTest, AnIndentedParagraphKeepsItsIndentOnItsFirstLineOnly) {
    Label* label =
        Label::createWithSystemFont("      one two three four five six", "Arial", 16, Size(90, 0));
    const std::vector<std::string>& lines = label->getLines();
    ASSERT_GT(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("      one", 0), 0u) << lines[0];
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].front(), ' ') << lines[i];
    // An indent never becomes a line of its own, even before a word too long to fit.
    label->setString("   abcdefghijklmnopqrstuvwxyz");
    // The first line must hold the indent and at least the first letter, which means the long word
    // is split rather than pushed down whole.
    EXPECT_EQ(label->getLines()[0].rfind("   a", 0), 0u) << label->getLines()[0];
}

TEST_F(RenderTest, VerticalAlignmentPlacesTheTextInItsBox) {
    struct Case {
        TextVAlignment alignment;
        float expectedMidY;  // the middle of the ink, in a box spanning y 20..80
    };
    Label* label = Label::createWithSystemFont("HH", "Arial", 16, Size(100, 60),
                                               TextHAlignment::CENTER, TextVAlignment::TOP);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(50, 20);
    scene->addChild(label);
    const float line = label->getLineHeight();
    // TOP centres the single line half a line height below 80, and BOTTOM half a line height above
    // 20. With a line height of 18, for example, the middles are 71, 50 and 29.
    for (const Case& c :
         {Case{TextVAlignment::TOP, 80 - line / 2}, Case{TextVAlignment::CENTER, 50},
          Case{TextVAlignment::BOTTOM, 20 + line / 2}}) {
        label->setVerticalAlignment(c.alignment);
        const Image image = frame();
        // The bounds start inverted, so a picture without ink leaves maxY at -1 and stops at the
        // assertion below instead of giving a meaningless middle.
        int minY = kHeight, maxY = -1, minX = kWidth, maxX = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (pixelAt(image, x, y).r <= 200) continue;
                minY = std::min(minY, y), maxY = std::max(maxY, y);
                minX = std::min(minX, x), maxX = std::max(maxX, x);
            }
        }
        ASSERT_GE(maxY, 0);
        // Capitals do not sit exactly in the middle of their line, hence the tolerance of a third
        // of a line.
        EXPECT_NEAR((minY + maxY) / 2.0f, c.expectedMidY, line / 3) << int(c.alignment);
        EXPECT_NEAR((minX + maxX) / 2.0f, 100, 3) << int(c.alignment);  // centred across
    }
}

// Points the resource root at the test assets, so that the tests can name fonts by bare file name.
// The base fixture is constructed first.
class BMFontLabelTest : public RenderTest {
protected:
    BMFontLabelTest() { FileUtils::getInstance()->setResourceRoot(GEMWALL_TEST_ASSETS); }
};

TEST_F(BMFontLabelTest, GeneratedFontsMeasureByTheirAdvances) {
    for (const char* font :
         {"num4_0.fnt", "comboNum.fnt", "gameFight1.fnt", "gameFight2.fnt", "gameFight3.fnt"}) {
        Label* label = Label::createWithBMFont(font, "-0123456789+:%");
        ASSERT_NE(label, nullptr) << font;
        BMFontConfiguration* config = BMFontConfiguration::create(font);
        float advance = 0;
        for (char c : std::string("-0123456789+:%")) {
            // Plain char may be signed; the cast keeps a code above 127 from turning negative
            // before the lookup.
            const BMFontDef* def = config->getCharacter(static_cast<unsigned char>(c));
            ASSERT_NE(def, nullptr) << font << " " << c;
            advance += static_cast<float>(def->xAdvancePx);
        }
        // The width must be the plain sum of the advances of all 14 characters, with nothing added
        // between glyphs or trimmed after the last.
        EXPECT_FLOAT_EQ(label->getContentSize().width, advance) << font;
        EXPECT_FLOAT_EQ(label->getContentSize().height,
                        static_cast<float>(config->getLineHeight()));
    }
}

TEST_F(BMFontLabelTest, BitmapLabelDrawsItsGlyphs) {
    Label* label = Label::createWithBMFont("num4_0.fnt", "888");
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 50);
    scene->addChild(label);
    const float w = label->getContentSize().width;
    const Image image = frame();
    const int inside = countBright(image, 100 - int(w / 2), 30, 100 + int(w / 2), 70);
    EXPECT_GT(inside, 50);
    // The strip left of the label, less two pixels of slack, must stay dark.
    EXPECT_EQ(countBright(image, 0, 0, 100 - int(w / 2) - 2, kHeight), 0);
    label->setString("8");
    // One of three equal glyphs takes about a third of the old width, so it falls below half.
    EXPECT_LT(label->getContentSize().width, w / 2);
}

TEST_F(BMFontLabelTest, BitmapLabelWrapsAtItsMaximumWidth) {
    Label* label =
        Label::createWithBMFont("num4_0.fnt", "11 22 33 44 55 66", TextHAlignment::LEFT, 60);
    ASSERT_NE(label, nullptr);
    ASSERT_GT(label->getLines().size(), 1u);
    // A wrapped label reports its maximum width, not the width of its longest line.
    EXPECT_EQ(label->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    label->getLineHeight() * static_cast<float>(label->getLines().size()));
    // This text would fit on one line, so the split can come only from the newline.
    label->setString("1\n2");
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(BMFontLabelTest, MissingFontGivesNoLabel) {
    EXPECT_EQ(Label::createWithBMFont("no_such_font.fnt", "1"), nullptr);
    EXPECT_TRUE(harness.hasLogLine("no_such_font.fnt"));
    Label* label = Label::createWithSystemFont("12", "Arial", 20);
    const Size before = label->getContentSize();
    // A failed font change must leave the label as it was: still a system-font label with its old
    // size.
    EXPECT_FALSE(label->setBMFontFilePath("no_such_font.fnt"));
    EXPECT_FALSE(label->isBMFont());
    EXPECT_EQ(label->getContentSize(), before);
}

}  // namespace
}  // namespace eng
