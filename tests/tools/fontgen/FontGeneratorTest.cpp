/*
 * Runs the font generator on a real TrueType font and checks its output through the engine's own
 * font and image loaders. The first test follows the result from the .fnt file to its page image
 * and down to single pixels. The second feeds in settings that cannot work and expects a message
 * and no font file. Both start from options(), which gives a complete, working set.
 */
#include "tools/fontgen/FontGenerator.h"

#include "engine/assets/BMFontConfiguration.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

namespace {

const std::string kFont = std::string(GEMWALL_FONT_DIR) + "/DejaVuSans.ttf";

class FontGeneratorTest : public ::testing::Test {
protected:
    FontGenOptions options(const std::string& chars) const {
        FontGenOptions o;
        o.fontPath = kFont;
        o.sizePx = 24;
        o.color[0] = 255;
        o.color[1] = 200;
        o.color[2] = 0;
        o.outlinePx = 2;
        o.chars = chars;
        o.outFnt = harness.getWritableDir() + "digits.fnt";
        return o;
    }
    // GoogleTest builds a new fixture for each test, so each has its own harness.
    eng::EngineHarness harness;
};

TEST_F(FontGeneratorTest, WritesAFontTheEngineReadsWithGlyphsOnItsPage) {
    std::string error;
    ASSERT_TRUE(FontGenerator::generate(options("0123456789+-\xC3\xA9"), error)) << error;
    eng::BMFontConfiguration* font =
        eng::BMFontConfiguration::create(harness.getWritableDir() + "digits.fnt");
    ASSERT_NE(font, nullptr);
    // Ten digits, plus, minus and one accented letter: its two UTF-8 bytes must count as a single
    // character, giving 13 and not 14.
    EXPECT_EQ(font->getCharacterCount(), 13u);
    EXPECT_GT(font->getLineHeight(), 24);
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    EXPECT_EQ(font->getPageFiles()[0], harness.getWritableDir() + "digits.png");
    eng::Image page;
    ASSERT_TRUE(page.initWithImageFile(font->getPageFiles()[0]));
    EXPECT_EQ(page.getWidth(), font->getScaleW());
    EXPECT_EQ(page.getHeight(), font->getScaleH());
    ASSERT_NE(font->getCharacter(0xE9), nullptr);  // UTF-8 input names code points
    // Every glyph lies on the page and holds ink in the fill colour somewhere.
    for (uint32_t c : {'0', '8', '+', '-'}) {
        const eng::BMFontDef* def = font->getCharacter(c);
        // Must stop the test on null, as the lines below dereference def.
        ASSERT_NE(def, nullptr) << char(c);
        EXPECT_LE(def->rectPx.getMaxX(), page.getWidth());
        EXPECT_LE(def->rectPx.getMaxY(), page.getHeight());
        EXPECT_GT(def->xAdvancePx, 0);
        bool filled = false;
        // The upper bounds are exclusive, which fits the checks above: a glyph whose right edge
        // equals the page width still reads only pixels inside the page.
        for (int y = int(def->rectPx.getMinY()); y < int(def->rectPx.getMaxY()); ++y) {
            for (int x = int(def->rectPx.getMinX()); x < int(def->rectPx.getMaxX()); ++x) {
                // Four bytes per pixel, row after row: on a page 256 wide, x 3 and y 2 start at
                // byte (2 * 256 + 3) * 4 = 2060.
                const uint8_t* p = &page.getPixels()[(y * page.getWidth() + x) * 4];
                // Only a fully opaque pixel of exactly 255, 200, 0 counts, so blended edges do not
                // pass for fill; one such pixel is enough.
                filled = filled || (p[3] == 255 && p[0] == 255 && p[1] == 200 && p[2] == 0);
            }
        }
        EXPECT_TRUE(filled) << char(c);
    }
}

TEST_F(FontGeneratorTest, BadInputIsAnErrorNotAFile) {
    struct Case {
        const char* name;
        FontGenOptions o;
    };
    // Each set differs from a working one in a single field, so the refusal can be put down to
    // that field.
    FontGenOptions noFont = options("123");
    noFont.fontPath = "/no/such/font.ttf";
    FontGenOptions noChars = options("");
    FontGenOptions badSize = options("1");
    badSize.sizePx = 0;
    FontGenOptions noFolder = options("1");
    noFolder.outFnt = "/no/such/folder/x.fnt";
    for (const Case& c : {Case{"missing font", noFont}, Case{"no characters", noChars},
                          Case{"size 0", badSize}, Case{"unwritable", noFolder}}) {
        // New for each case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(FontGenerator::generate(c.o, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // Three of the four cases aim at this path; the unwritable one points elsewhere.
    EXPECT_FALSE(
        eng::FileUtils::getInstance()->isFileExist(harness.getWritableDir() + "digits.fnt"));
}

}  // namespace
