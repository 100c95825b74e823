/*
 * Checks how SpriteFrameCache turns plist sheets into named frames over a texture, and how it
 * forgets them again. Small builders assemble the plist text, the fixture writes it with
 * solid-colour pictures into a temporary directory, and the tests load it by bare name through the
 * search path "sheets". They then look at the frames, the number of registered names, the loaded
 * state of the sheet and the log. The cache, FileUtils and the texture cache are shared instances,
 * so the engine is reset around each test and the cache pointer is fetched after that reset.
 */
#include "engine/assets/SpriteFrameCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/testing/EngineHarness.h"
#include "tests/engine/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using testing_assets::LogCapture;
using testing_assets::solidPng;
using testing_assets::TempDir;
using testing_assets::writeFile;

// A plist: frames given as "<key>name</key><dict>...</dict>" bodies, then the metadata.
std::string plist(const std::string& frames, const std::string& metadata) {
    // Both parts are pasted in without escaping, so callers have to pass well-formed XML. The
    // malformed cases further down write their text directly.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

std::string formatTwoFrame(const std::string& name, const std::string& frame, bool rotated,
                           const std::string& offset, const std::string& sourceSize) {
    // frame gives the size of the upright picture even when rotated is true; the cache has to swap
    // width and height to get the area in the atlas. sourceColorRect is the same for every frame,
    // and no test checks a value taken from it.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + frame +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key>"
           "<string>" +
           sourceSize + "</string></dict>";
}

std::string metadata(int format, const std::string& textureFileName) {
    std::string text = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
    // An empty name leaves the key out altogether, which is how a test asks for the picture name
    // derived from the plist's own.
    if (!textureFileName.empty()) {
        text += "<key>textureFileName</key><string>" + textureFileName + "</string>";
    }
    // The size is fixed at 64 x 32 whatever picture the test writes, so a sheet over a smaller
    // picture declares more room than there is.
    return text + "<key>size</key><string>{64,32}</string>";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        // The root and the search path are set after the reset and before any test body writes or
        // loads a sheet.
        FileUtils::getInstance()->setResourceRoot(root.path());
        FileUtils::getInstance()->addSearchPath("sheets");
        cache = SpriteFrameCache::getInstance();
    }
    void TearDown() override { eng::EngineHarness::resetEngine(); }
    // Empties the autorelease pool, as the end of a frame would, so references held only by the
    // pool no longer keep an object in use.
    void endFrame() { AutoreleasePool::getInstance()->clear(); }

    // sheets/gems.plist (format 2) with its 64 x 32 picture beside it; a wrong-sized picture
    // of the same name at the root shows which one was used.
    void writeGemSheet() {
        writeFile(root / "sheets/gems.png", solidPng(64, 32, 9, 9, 9));
        writeFile(root / "atlas.png", solidPng(8, 8, 1, 1, 1));
        writeFile(root / "sheets/atlas.png", solidPng(64, 32, 9, 9, 9));
        writeFile(
            root / "sheets/gems.plist",
            plist(formatTwoFrame("red.png", "{{2,3},{20,10}}", false, "{0,0}", "{20,10}") +
                      formatTwoFrame("turned.png", "{{30,0},{12,28}}", true, "{1,-2}", "{16,30}"),
                  metadata(2, "atlas.png")));
    }

    TempDir root;
    SpriteFrameCache* cache = nullptr;
};

TEST_F(SpriteFrameCacheTest, ReadsPlainRotatedAndTrimmedFramesOfFormatTwo) {
    writeGemSheet();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("gems.plist"));

    SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRect(), Rect(2, 3, 20, 10));
    EXPECT_FALSE(red->isRotated());
    EXPECT_EQ(red->getOriginalSize(), Size(20, 10));
    // The path tells the two atlas.png files apart: the one beside the plist must win over the 8 x
    // 8 one at the root, which could not even hold this 20 x 10 frame.
    EXPECT_EQ(red->getTexture()->getPath(), root / "sheets/atlas.png");

    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // Stored turned: 28 wide and 12 high in the atlas.
    EXPECT_EQ(turned->getRect(), Rect(30, 0, 28, 12));
    // Only the rectangle is swapped for a rotated frame. Offset and original size stay as written,
    // in the upright picture's terms.
    EXPECT_EQ(turned->getOffset(), Vec2(1, -2));
    EXPECT_EQ(turned->getOriginalSize(), Size(16, 30));
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
}

TEST_F(SpriteFrameCacheTest, ReadsFormatThreeKeysAndAliases) {
    writeFile(root / "sheets/fx.png", solidPng(64, 32, 9, 9, 9));
    std::string frame =
        "<key>spark.png</key><dict>"
        "<key>aliases</key><array><string>spark_alias.png</string></array>"
        "<key>spriteOffset</key><string>{-3,4}</string>"
        "<key>spriteSize</key><string>{10,6}</string>"
        "<key>spriteSourceSize</key><string>{18,14}</string>"
        "<key>textureRect</key><string>{{40,20},{10,6}}</string>"
        "<key>textureRotated</key><true/></dict>";
    writeFile(root / "sheets/fx.plist", plist(frame, metadata(3, "")));

    ASSERT_TRUE(cache->addSpriteFramesWithFile("fx.plist"));
    SpriteFrame* spark = cache->getSpriteFrameByName("spark.png");
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->isRotated());
    // The plist says 10 x 6 upright, so turned it covers 6 x 10 in the atlas, from (40, 20) to
    // (46, 30), inside the 64 x 32 picture.
    EXPECT_EQ(spark->getRect(), Rect(40, 20, 6, 10));
    EXPECT_EQ(spark->getOffset(), Vec2(-3, 4));
    EXPECT_EQ(spark->getOriginalSize(), Size(18, 14));
    // Without a textureFileName the picture is the plist's name with ".png".
    EXPECT_EQ(spark->getTexture()->getPath(), root / "sheets/fx.png");
    // The alias must lead to the same object and not to an equal copy.
    EXPECT_EQ(cache->getSpriteFrameByName("spark_alias.png"), spark);
}

TEST_F(SpriteFrameCacheTest, SheetWithoutItsPictureRegistersNothing) {
    writeFile(root / "sheets/lonely.plist",
              plist(formatTwoFrame("a.png", "{{0,0},{1,1}}", false, "{0,0}", "{1,1}"),
                    metadata(2, "lonely_missing.png")));
    LogCapture logs;
    // Three ways to end up without a picture: the name in the metadata, a name passed in, and a
    // null texture. Each must leave no frame and no loaded mark, so that a later attempt is not
    // taken for a repeat.
    EXPECT_FALSE(cache->addSpriteFramesWithFile("lonely.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("lonely.plist", "nothing.png"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("lonely.plist", static_cast<Texture2D*>(nullptr)));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("lonely.plist"));
    EXPECT_GE(logs.count("lonely_missing.png"), 1);
    EXPECT_GE(logs.count("no frames registered"), 2);
}

TEST_F(SpriteFrameCacheTest, ExplicitPictureNameOrTextureIsUsed) {
    writeGemSheet();
    writeFile(root / "other.png", solidPng(64, 32, 5, 5, 5));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist", "other.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("red.png")->getTexture()->getPath(), root / "other.png");

    // The sheet is removed first because one that is loaded and complete is not read again, and
    // its frames would keep pointing at other.png.
    cache->removeSpriteFramesFromFile("gems.plist");
    Texture2D* texture = TextureCache::getInstance()->addImage("gems.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist", texture));
    EXPECT_EQ(cache->getSpriteFrameByName("turned.png")->getTexture(), texture);
}

TEST_F(SpriteFrameCacheTest, BadInputIsRefusedOrSkippedWithALogLine) {
    writeFile(root / "sheets/pic.png", solidPng(16, 16, 1, 2, 3));
    // accepted is the result of the call and frames the number of names left. A sheet can be
    // accepted with no frames at all, as bad entries are skipped one by one while a file without a
    // frames section is refused whole. In the outside case, out.png ends at x = 10 + 8 = 18,
    // beyond the 16 x 16 picture but within the 64 x 32 the metadata claims, so the limit has to
    // come from the real texture.
    struct {
        const char* label;
        std::string text;
        bool accepted;
        size_t frames;
    } cases[] = {
        {"not xml", "<plist><dict><key>frames", false, 0},
        {"no frames", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>",
         false, 0},
        {"frame outside the picture",
         plist(formatTwoFrame("in.png", "{{0,0},{16,16}}", false, "{0,0}", "{16,16}") +
                   formatTwoFrame("out.png", "{{10,0},{8,4}}", false, "{0,0}", "{8,4}") +
                   // 4 x 8 would cross the bottom edge; turned it lies 8 x 4 and fits.
                   formatTwoFrame("turnedIn.png", "{{0,10},{4,8}}", true, "{0,0}", "{4,8}"),
               metadata(2, "pic.png")),
         true, 2},
        {"unreadable numbers",
         plist(formatTwoFrame("bad.png", "{{0,0},{x,4}}", false, "{0,0}", "{4,4}") +
                   formatTwoFrame("short.png", "{{0,0},{4}}", false, "{0,0}", "{4,4}") +
                   formatTwoFrame("negative.png", "{{0,0},{-4,4}}", false, "{0,0}", "{4,4}"),
               metadata(2, "pic.png")),
         true, 0},
    };
    for (const auto& c : cases) {
        // Each case reuses the name case.plist, so it needs a cache that has not loaded that name
        // before. Destroying the instance leaves the old pointer dangling, so cache is fetched
        // again at once.
        SpriteFrameCache::destroyInstance();
        cache = SpriteFrameCache::getInstance();
        writeFile(root / "sheets/case.plist", c.text);
        LogCapture logs;
        EXPECT_EQ(cache->addSpriteFramesWithFile("case.plist", "pic.png"), c.accepted) << c.label;
        EXPECT_EQ(cache->getSpriteFrameCount(), c.frames) << c.label;
        EXPECT_GE(logs.count("SpriteFrameCache"), 1) << c.label;
    }
    LogCapture logs;
    EXPECT_FALSE(cache->addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(logs.count("absent.plist"), 1);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetLeavesFramesRegisteredSinceUnderItsNames) {
    writeGemSheet();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist"));
    SpriteFrame* own =
        SpriteFrame::create(cache->getSpriteFrameByName("red.png")->getTexture(), Rect(0, 0, 1, 1));
    // Registering under a taken name replaces the sheet's frame. From here red.png no longer
    // belongs to the sheet, and removing the sheet must not touch it.
    cache->addSpriteFrame(own, "red.png");

    cache->removeSpriteFramesFromFile("gems.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("gems.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), own);
    LogCapture logs;
    // The name is looked up twice on purpose: a missing frame gives null each time but is logged
    // only once.
    EXPECT_EQ(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_EQ(logs.count("turned.png"), 1);
}

TEST_F(SpriteFrameCacheTest, LoadedSheetIsReadAgainOnlyWhenAFrameWentMissing) {
    writeGemSheet();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist"));
    SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist"));
    // The same pointer shows that the repeated load kept the existing frame and did not build a
    // new one, so pointers held by callers stay current.
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), red);

    // Removing one frame by name does not unmark the sheet. The next load notices the gap and
    // reads the file again to fill it.
    cache->removeSpriteFrameByName("turned.png");
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("gems.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gems.plist"));
    EXPECT_NE(cache->getSpriteFrameByName("turned.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovesUnusedFramesKeepingHeldOnesAndTheirAliases) {
    writeFile(root / "sheets/fx.png", solidPng(64, 32, 9, 9, 9));
    std::string frames =
        "<key>held.png</key><dict><key>textureRect</key><string>{{0,0},{4,4}}</string>"
        "<key>aliases</key><array><string>held_too.png</string></array></dict>"
        "<key>free.png</key><dict><key>textureRect</key><string>{{4,0},{4,4}}</string>"
        "<key>aliases</key><array><string>free_too.png</string></array></dict>";
    writeFile(root / "sheets/fx.plist", plist(frames, metadata(3, "")));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("fx.plist"));
    // The holder takes a counted reference to one of the two frames. The pool is then emptied, so
    // that nothing but the cache still refers to free.png.
    RefPtr<SpriteFrame> holder(cache->getSpriteFrameByName("held.png"));
    endFrame();

    cache->removeUnusedSpriteFrames();
    // The count is of names and not of frames: four were registered, and held.png with its alias
    // held_too.png make up the two that remain.
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    EXPECT_EQ(cache->getSpriteFrameByName("held_too.png"), holder.get());
    // Unlike the call before, this drops every name even if the frame is held elsewhere, and
    // clears the sheet's loaded mark. The holder's own reference keeps its frame alive.
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("fx.plist"));
}

}  // namespace
}  // namespace eng
