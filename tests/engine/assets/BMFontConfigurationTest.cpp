/*
 * Loads font descriptions in the text .fnt form from a temporary folder and checks the values
 * read, the caching, and the refusal of broken files. The fixture makes that folder the resource
 * root and adds "fonts" as a search path, so the tests can load by bare file name. One test reads
 * a full sample; the other runs through a table of faulty texts, each of which must give null and
 * one log line.
 */
#include "engine/assets/BMFontConfiguration.h"

#include "engine/assets/FileUtils.h"
#include "engine/testing/EngineHarness.h"
#include "tests/engine/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using testing_assets::LogCapture;
using testing_assets::TempDir;
using testing_assets::writeFile;

// The sample also covers awkward spellings: CRLF line ends, several spaces between fields, a
// quoted name with spaces in it, and a last glyph that leaves out its offsets and page.
const char* kFont =
    "info face=\"Gem Sans Bold\" size=32 bold=1 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\r\n"
    "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
    "page id=0 file=\"digits_0.png\"\r\n"
    "page id=1 file=\"digits_1.png\"\r\n"
    "chars count=3\r\n"
    "char id=48   x=10  y=20  width=18  height=26  xoffset=1  yoffset=-4 xadvance=20 page=0 "
    "chnl=15\r\n"
    "char id=37 x=0 y=0 width=22 height=26 xoffset=0 yoffset=4 xadvance=23 page=1 chnl=15\r\n"
    "char id=20320 x=40 y=0 width=30 height=30 xadvance=32\r\n"
    "kernings count=1\r\n"
    "kerning first=48 second=37 amount=-2\r\n";

class BMFontConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        FileUtils::getInstance()->setResourceRoot(root.path());
        FileUtils::getInstance()->addSearchPath("fonts");
    }
    // Runs before root is destroyed, so the engine lets go of its state while the folder object is
    // still there.
    void TearDown() override { eng::EngineHarness::resetEngine(); }
    TempDir root;
};

TEST_F(BMFontConfigurationTest, ReadsMetricsPagesGlyphsAndKerning) {
    writeFile(root / "fonts/digits.fnt", std::string(kFont));
    // Only the first page is written. The path of the second is still expected below, so loading
    // does not need the page pictures to exist.
    writeFile(root / "fonts/digits_0.png", std::string("page"));
    BMFontConfiguration* font = BMFontConfiguration::create("digits.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFaceName(), "Gem Sans Bold");
    EXPECT_EQ(font->getFontSize(), 32);
    EXPECT_EQ(font->getLineHeight(), 38);
    EXPECT_EQ(font->getBase(), 30);
    EXPECT_EQ(font->getScaleW(), 256);
    EXPECT_EQ(font->getScaleH(), 128);
    // Pages are looked for beside the .fnt, whatever the search paths say.
    EXPECT_EQ(font->getPageFiles(),
              (std::vector<std::string>{root / "fonts/digits_0.png", root / "fonts/digits_1.png"}));

    const BMFontDef* zero = font->getCharacter('0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->rectPx, Rect(10, 20, 18, 26));
    EXPECT_EQ(zero->xOffsetPx, 1);
    EXPECT_EQ(zero->yOffsetPx, -4);
    EXPECT_EQ(zero->xAdvancePx, 20);
    // '%' is character 37, the glyph placed on the second page.
    EXPECT_EQ(font->getCharacter('%')->page, 1);
    ASSERT_NE(font->getCharacter(20320), nullptr);
    // This glyph's line has no xoffset, and a missing offset counts as 0.
    EXPECT_EQ(font->getCharacter(20320)->xOffsetPx, 0);
    EXPECT_EQ(font->getCharacter('1'), nullptr);
    EXPECT_EQ(font->getCharacterCount(), 3u);

    EXPECT_EQ(font->getKerningAmount('0', '%'), -2);
    // Kerning goes by ordered pair: the file gives 48 then 37, so the reverse order has none.
    EXPECT_EQ(font->getKerningAmount('%', '0'), 0);

    // Cached by full path: any name of the same file gives the same configuration.
    EXPECT_EQ(BMFontConfiguration::create(root / "fonts/digits.fnt"), font);
}

TEST_F(BMFontConfigurationTest, MalformedFilesGiveNullWithALogLine) {
    // These three pieces together make a valid font, as the end of the test shows, so a case built
    // from them fails because of the one thing it changes or leaves out.
    const std::string common = "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=5 height=5 xadvance=6 page=0\n";
    struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no common", page + glyph},
        {"zero line height", "common lineHeight=0 pages=1\n" + page},
        {"no pages", "common lineHeight=10 pages=0\n"},
        {"page id out of range", common + "page id=1 file=\"p.png\"\n"},
        {"page without file", common + "page id=0\n"},
        {"page missing", "common lineHeight=10 pages=2\n" + page},
        {"char on missing page", common + page +
                                     "char id=65 x=0 y=0 width=5 height=5 xadvance=6 "
                                     "page=3\n"},
        {"char without width", common + page + "char id=65 x=0 y=0 height=5 xadvance=6\n"},
        {"negative size", common + page + "char id=65 x=0 y=0 width=-5 height=5 xadvance=6\n"},
        {"not a number", common + page + "char id=6x5 x=0 y=0 width=5 height=5 xadvance=6\n"},
        {"unterminated quote", "info face=\"broken\n" + common + page},
        {"binary form", std::string("BMF\x03\x01\x02", 6)},
    };
    for (const auto& c : cases) {
        writeFile(root / "fonts/bad.fnt", c.text);
        // Every case reuses the same path and the cache goes by path, so it is emptied to make
        // sure that the new text is read.
        BMFontConfiguration::clearCache();
        // A new capture for each case starts the count at zero, so the check for exactly one line
        // also catches a fault that is reported twice.
        LogCapture logs;
        EXPECT_EQ(BMFontConfiguration::create("bad.fnt"), nullptr) << c.label;
        EXPECT_EQ(logs.count("BMFontConfiguration"), 1) << c.label;
    }
    // The counterpart to the faulty cases: the same pieces, unchanged, must load.
    writeFile(root / "fonts/good.fnt", common + page + glyph);
    EXPECT_NE(BMFontConfiguration::create("good.fnt"), nullptr);

    LogCapture logs;
    EXPECT_EQ(BMFontConfiguration::create("absent.fnt"), nullptr);
    // For a file that cannot be found, the log line has to name what was asked for.
    EXPECT_EQ(logs.count("absent.fnt"), 1);
}

}  // namespace
}  // namespace eng
