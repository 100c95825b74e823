/*
 * Checks how file lookups fall back to scrambled files when the plain one is absent, and how the
 * bytes are restored on reading. Each fixture test writes files into a temporary folder, makes it
 * the resource root of the shared FileUtils and installs a ScrambledFileResolver there. Requests
 * then go through FileUtils, Image or TextureCache, so the resolver is tested from the engine's
 * side. JSON names fall back to .mpp, whose bytes are complemented, and .png or .jpg names to
 * .lwm, whose bytes carry an added key. The last test calls the resolver directly. Engine and game
 * state is global, so it is reset after each fixture test.
 */
#include "game/content/ScrambledFileResolver.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/TextureCache.h"
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/content/ResourceScrambler.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Builds the stored form of a text with the same call that would restore it, since complementing
// twice changes nothing.
std::vector<uint8_t> asMpp(const std::string& text) {
    std::vector<uint8_t> bytes = bytesOf(text);
    ResourceScrambler::complementBytes(bytes);
    return bytes;
}

// Takes its argument by value, so the caller keeps the plain bytes for comparison with what is
// read back.
std::vector<uint8_t> asLwm(std::vector<uint8_t> bytes) {
    ResourceScrambler::addPictureKey(bytes);
    return bytes;
}

// A 3 x 2 picture with distinct pixels, as PNG file bytes.
std::vector<uint8_t> smallPng() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6; ++i) {
        // Red is 40 * i, at most 200 for i = 5, so it fits a byte and differs in each pixel. The
        // second pixel is therefore 40, 200, 1, 255.
        rgba.insert(rgba.end(), {static_cast<uint8_t>(40 * i), 200, static_cast<uint8_t>(i), 255});
    }
    eng::Image image;
    EXPECT_TRUE(image.initWithRawData(3, 2, rgba));
    return image.encodePng();
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length test has to come first: with a tail longer than the text, the unsigned
    // subtraction would wrap round to a huge position.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ScrambledFileResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = eng::FileUtils::getInstance();
        files->setResourceRoot(folder.path());
        // Files in these two folders are found by bare name, which is why the tests write to
        // gameData/ or ui/Shop/ but ask for fairy.json or Shop.png.
        files->setSearchPaths({"gameData", "ui/Shop"});
        // FileUtils takes ownership of the resolver, so the fixture keeps no pointer to it.
        files->setResolver(std::make_unique<ScrambledFileResolver>());
    }
    // The resets run before the fixture's members are destroyed, so the temporary folder still
    // exists while the engine lets go of it.
    void TearDown() override {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }

    TempFolder folder;
    // Points at the engine's shared instance and is not owned here.
    eng::FileUtils* files = nullptr;
};

TEST_F(ScrambledFileResolverTest, JsonFallsBackToItsComplementedForm) {
    folder.write("gameData/fairy.mpp", asMpp("{\"fairy\":[1,2]}"));
    EXPECT_EQ(files->getStringFromFile("fairy.json"), "{\"fairy\":[1,2]}");
}

TEST_F(ScrambledFileResolverTest, PlainJsonWinsOverItsStoredForm) {
    // Both forms exist with different contents, so the returned text shows which of them was read.
    folder.write("gameData/fairy.json", "{\"plain\":true}");
    folder.write("gameData/fairy.mpp", asMpp("{\"stored\":true}"));
    EXPECT_EQ(files->getStringFromFile("fairy.json"), "{\"plain\":true}");
}

TEST_F(ScrambledFileResolverTest, MppRequestedByNameIsComplemented) {
    // Asking for the stored name directly also yields plain text: restoring does not depend on a
    // fallback having taken place.
    folder.write("gameData/basedata.mpp", asMpp("<basedata/>"));
    EXPECT_EQ(files->getStringFromFile("basedata.mpp"), "<basedata/>");
}

TEST_F(ScrambledFileResolverTest, TextEndsAtTheFirstZeroByte) {
    // A stored 0xFF byte complements to zero: the text stops there.
    std::vector<uint8_t> stored = asMpp("{\"a\":1}tail");
    // The JSON text takes bytes 0 to 6, so index 7 is the first letter of "tail". 0xff complements
    // to 0x00, and the three letters after it must not appear.
    stored[7] = 0xff;
    folder.write("gameData/cut.mpp", stored);
    EXPECT_EQ(files->getStringFromFile("cut.json"), "{\"a\":1}");
}

struct MissingTextCase {
    const char* name;
    const char* request;
};

void PrintTo(const MissingTextCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingText : public ScrambledFileResolverTest,
                    public ::testing::WithParamInterface<MissingTextCase> {};

TEST_P(MissingText, ReadsAsEmpty) {
    const MissingTextCase& c = GetParam();
    // An .mpp beside a name without ".json" is not looked for.
    folder.write("gameData/basetext.mpp", asMpp("<Language/>"));
    // A missing text is reported as an empty string, so a caller cannot tell it from an empty file
    // by the result alone.
    EXPECT_EQ(files->getStringFromFile(c.request), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(ScrambledFileResolver, MissingText,
                         ::testing::Values(MissingTextCase{"xml without fallback", "basetext.xml"},
                                           MissingTextCase{"json without stored form", "shop.json"},
                                           MissingTextCase{"empty name", ""}),
                         eng::testsupport::CaseName());

TEST_F(ScrambledFileResolverTest, MissingPictureResolvesToItsStoredForm) {
    std::vector<uint8_t> png = smallPng();
    folder.write("ui/Shop/Shop.lwm", asLwm(png));
    std::string path = files->fullPathForFilename("Shop.png");
    EXPECT_TRUE(endsWith(path, "ui/Shop/Shop.lwm")) << path;
    // The resolved path ends in .lwm, yet the data equals the PNG bytes: the key is taken off
    // while reading, before a decoder sees the picture.
    EXPECT_EQ(files->getPictureDataFromFile(path), png);

    eng::Image image;
    ASSERT_TRUE(image.initWithImageFile("Shop.png"));
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    // With four bytes per pixel, index 4 is the red value of the second pixel, 40 * 1 = 40.
    EXPECT_EQ(image.getPixels()[4], 40);
}

TEST_F(ScrambledFileResolverTest, TextureCacheKeysAStoredPictureByItsStoredPath) {
    folder.write("ui/Shop/Shop.lwm", asLwm(smallPng()));
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    eng::Texture2D* texture = cache->addImage("Shop.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(endsWith(texture->getPath(), "ui/Shop/Shop.lwm")) << texture->getPath();
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    // The cache key is the full path of the .lwm file, not the requested name. Code that looks a
    // texture up by key has to use the resolved path.
    EXPECT_EQ(cache->getTextureForKey(folder.file("ui/Shop/Shop.lwm")), texture);
    // A second request by the original name resolves to the same key and returns the same texture
    // object.
    EXPECT_EQ(cache->addImage("Shop.png"), texture);
}

TEST_F(ScrambledFileResolverTest, PlainPictureIsUsedWhenPresent) {
    std::vector<uint8_t> png = smallPng();
    folder.write("ui/Shop/Shop.png", png);
    folder.write("ui/Shop/Shop.lwm", asLwm(png));
    std::string path = files->fullPathForFilename("Shop.png");
    EXPECT_TRUE(endsWith(path, "Shop.png")) << path;
    // The plain file must come back unchanged. Taking the key off bytes that never had it added
    // would spoil them.
    EXPECT_EQ(files->getPictureDataFromFile(path), png);
}

TEST_F(ScrambledFileResolverTest, JpegNamesFallBackToo) {
    // The content need not be a real JPEG, as only the name is resolved here and nothing is
    // decoded.
    folder.write("gameData/bg.lwm", asLwm(bytesOf("jpeg bytes")));
    EXPECT_TRUE(endsWith(files->fullPathForFilename("bg.jpg"), "bg.lwm"));
}

TEST_F(ScrambledFileResolverTest, OtherMissingNamesStayUnresolved) {
    // A stored file with the same stem exists, yet the .csb request must not find it: the .lwm
    // fallback depends on the requested extension.
    folder.write("gameData/Loading.lwm", asLwm(bytesOf("layout")));
    EXPECT_EQ(files->fullPathForFilename("Loading.csb"), "");
    // A picture name with neither form also resolves to an empty path, not to the path of a stored
    // file that does not exist.
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "");
}

TEST_F(ScrambledFileResolverTest, EmptyStoredPictureStaysEmptyAndFailsToDecode) {
    // An empty stored file still counts as present, so the path resolves. The failure shows only
    // at decoding, where initWithImageFile returns false.
    folder.write("gameData/empty.lwm", std::vector<uint8_t>());
    std::string path = files->fullPathForFilename("empty.png");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(files->getPictureDataFromFile(path).empty());
    eng::Image image;
    EXPECT_FALSE(image.initWithImageFile("empty.png"));
}

TEST(ScrambledFileResolver, RestoresOnlyStoredPictures) {
    ScrambledFileResolver resolver;
    const std::vector<uint8_t> plain = bytesOf("a picture whose length is 31 b.");
    // Ties the length to the one named in the text, so editing the string cannot quietly change
    // the size being tested.
    ASSERT_EQ(plain.size(), 31u);
    std::vector<uint8_t> bytes = asLwm(plain);
    // The bytes are restored in place and the path alone decides whether that happens. The second
    // call passes the already plain buffer under a .png name and must leave it as it is.
    resolver.restorePictureBytes("/assets/ui/Shop.lwm", bytes);
    EXPECT_EQ(bytes, plain);
    resolver.restorePictureBytes("/assets/ui/Shop.png", bytes);
    EXPECT_EQ(bytes, plain);
}

}  // namespace
