#include "engine/assets/TextureCache.h"

#include "engine/assets/FileUtils.h"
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

// Stores pictures as "*.lwm" with every byte XOR 0x33, like the game's scrambled pictures.
class XorPictureResolver : public FileResolver {
public:
    std::string fallbackName(const std::string& name) override {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            return name.substr(0, name.size() - 4) + ".lwm";
        }
        return {};
    }
    void restorePictureBytes(const std::string& fullPath, std::vector<uint8_t>& bytes) override {
        if (fullPath.find(".lwm") == std::string::npos) return;
        for (uint8_t& byte : bytes) byte ^= 0x33;
    }
};

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        FileUtils::getInstance()->setResourceRoot(root.path());
        FileUtils::getInstance()->addSearchPath("ui");
        cache = TextureCache::getInstance();
    }
    void TearDown() override { eng::EngineHarness::resetEngine(); }
    // What the end of a frame does to autoreleased textures.
    void endFrame() { AutoreleasePool::getInstance()->clear(); }

    TempDir root;
    TextureCache* cache = nullptr;
};

TEST_F(TextureCacheTest, CachesByResolvedFullPath) {
    writeFile(root / "ui/button.png", solidPng(4, 2, 255, 0, 0));
    Texture2D* texture = cache->addImage("button.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getPath(), root / "ui/button.png");
    EXPECT_EQ(texture->getPixels()[0], 255);

    // Every way of naming the same file gives the same texture.
    EXPECT_EQ(cache->addImage("button.png"), texture);
    EXPECT_EQ(cache->addImage(root / "ui/button.png"), texture);
    EXPECT_EQ(cache->getTextureForKey("button.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(root / "ui/button.png"), texture);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("other.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingAndBadPicturesGiveNullLoggedOncePerName) {
    writeFile(root / "ui/broken.png", std::string("this is not a picture"));
    LogCapture logs;
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(cache->addImage("absent.png"), nullptr);
        EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    }
    EXPECT_EQ(logs.count("absent.png"), 1);
    EXPECT_EQ(logs.count("TextureCache: cannot decode broken.png"), 1);
    // The broken file was decoded once, not on every call.
    EXPECT_EQ(logs.count("Image: data is neither"), 1);
    EXPECT_EQ(cache->getTextureCount(), 0u);

    // A missing picture that appears later, written through the engine, is loaded.
    FileUtils::getInstance()->writeDataToFile(solidPng(1, 1, 0, 0, 0), root / "absent.png");
    EXPECT_NE(cache->addImage("absent.png"), nullptr);
}

TEST_F(TextureCacheTest, ScrambledFallbackIsRestoredAndKeyedByItsOwnPath) {
    FileUtils::getInstance()->setResolver(std::make_unique<XorPictureResolver>());
    std::vector<uint8_t> stored = solidPng(3, 3, 0, 200, 0);
    for (uint8_t& byte : stored) byte ^= 0x33;
    writeFile(root / "ui/Shop.lwm", stored);

    Texture2D* texture = cache->addImage("Shop.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPath(), root / "ui/Shop.lwm");
    EXPECT_EQ(texture->getPixels()[1], 200);
    EXPECT_EQ(cache->getTextureForKey("Shop.png"), texture);
}

TEST_F(TextureCacheTest, RemovesUnusedOnlyWhenNothingElseHoldsThem) {
    writeFile(root / "kept.png", solidPng(1, 1, 1, 1, 1));
    writeFile(root / "dropped.png", solidPng(1, 1, 2, 2, 2));
    RefPtr<Texture2D> holder(cache->addImage("kept.png"));
    ASSERT_NE(cache->addImage("dropped.png"), nullptr);

    // Within the frame the autorelease pool still holds both.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 2u);

    endFrame();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("kept.png"), holder.get());
    EXPECT_EQ(cache->getTextureForKey("dropped.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveByTextureByKeyAndAll) {
    writeFile(root / "a.png", solidPng(1, 1, 1, 1, 1));
    writeFile(root / "ui/b.png", solidPng(1, 1, 2, 2, 2));
    writeFile(root / "c.png", solidPng(1, 1, 3, 3, 3));
    Texture2D* a = cache->addImage("a.png");
    cache->addImage("b.png");
    cache->addImage("c.png");
    ASSERT_EQ(cache->getTextureCount(), 3u);

    cache->removeTexture(a);
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    cache->removeTextureForKey("b.png");
    EXPECT_EQ(cache->getTextureForKey(root / "ui/b.png"), nullptr);
    cache->removeTexture(nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AddsAnImageUnderAKey) {
    Image image;
    ASSERT_TRUE(image.initWithRawData(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    Texture2D* texture = cache->addImage(&image, "generated");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixels(), image.getPixels());
    EXPECT_FALSE(image.isEmpty());
    EXPECT_EQ(cache->getTextureForKey("generated"), texture);
    EXPECT_EQ(cache->addImage(nullptr, "generated"), texture);
    EXPECT_EQ(cache->addImage(nullptr, "other"), nullptr);
    Image empty;
    EXPECT_EQ(cache->addImage(&empty, "empty"), nullptr);
}

// A picture is cached with the size its header gives; its pixels are decoded when first read,
// once, and a copy made under a key waits as well.
TEST_F(TextureCacheTest, APictureWaitsUndecodedUntilItsPixelsAreRead) {
    writeFile(root / "ui/atlas.png", solidPng(8, 4, 0, 0, 90));
    const uint64_t before = Image::getDecodeCount();
    Texture2D* texture = cache->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_FALSE(texture->isDecoded());
    EXPECT_EQ(Image::getDecodeCount(), before);

    EXPECT_EQ(texture->getPixels()[2], 90);
    EXPECT_TRUE(texture->isDecoded());
    EXPECT_EQ(texture->getPixels().size(), 8u * 4u * 4u);
    EXPECT_EQ(Image::getDecodeCount(), before + 1);

    Image source;
    ASSERT_TRUE(source.initWithImageFile("atlas.png"));
    Texture2D* copy = cache->addImage(&source, "copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isDecoded());
    EXPECT_FALSE(source.isDecoded());
    EXPECT_EQ(copy->getPixels()[2], 90);
    EXPECT_EQ(Image::getDecodeCount(), before + 2);
}

// A file whose body is damaged still loads: it is a transparent picture of its size, logged
// once when its pixels are first read.
TEST_F(TextureCacheTest, ADamagedBodyGivesATransparentPictureOfItsSize) {
    std::vector<uint8_t> png = solidPng(6, 3, 255, 255, 255);
    png[png.size() - 20] ^= 0x5A;  // inside the compressed data, before its checksum
    writeFile(root / "ui/damaged.png", png);
    LogCapture logs;
    Texture2D* texture = cache->addImage("damaged.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(logs.size(), 0u);
    EXPECT_EQ(texture->getPixels(), std::vector<uint8_t>(6 * 3 * 4, 0));
    EXPECT_EQ(texture->getPixels(), std::vector<uint8_t>(6 * 3 * 4, 0));
    EXPECT_EQ(logs.count("Image: the pixels of " + (root / "ui/damaged.png")), 1) << logs.text();
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(cache->addImage("damaged.png"), texture);
}

// A name that gave a cached texture gives it again without looking at the disk (sprites are
// made from file names every frame), until the file look-ups change.
TEST_F(TextureCacheTest, ANameAlreadyLoadedSkipsTheFileLookUpUntilLookUpsChange) {
    writeFile(root / "ui/gem.png", solidPng(2, 2, 9, 9, 9));
    Texture2D* texture = cache->addImage("gem.png");
    ASSERT_NE(texture, nullptr);
    std::filesystem::remove(root / "ui/gem.png");
    EXPECT_EQ(cache->addImage("gem.png"), texture);

    FileUtils::getInstance()->purgeCachedEntries();
    LogCapture logs;
    EXPECT_EQ(cache->addImage("gem.png"), nullptr);
    EXPECT_EQ(logs.count("TextureCache: cannot find gem.png"), 1);
}

}  // namespace
}  // namespace eng
