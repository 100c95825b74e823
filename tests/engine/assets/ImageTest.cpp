#include "engine/assets/Image.h"
#include "engine/testing/EngineHarness.h"

#include "tests/engine/assets/AssetTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

using testing_assets::LogCapture;
using testing_assets::TempDir;
using testing_assets::writeFile;

// 2 x 2 RGBA PNG, rows top to bottom: red opaque, green alpha 128 / blue opaque, white alpha 0.
const uint8_t kRgbaPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x08, 0x1b, 0x18, 0x80, 0x34, 0x08, 0x30, 0x00, 0x00, 0x43, 0xd3, 0x08, 0x79, 0xc9, 0x15,
    0x1c, 0x0f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kRgbaPixels = {255, 0, 0,   255, 0,   255, 0,   128,
                                          0,   0, 255, 255, 255, 255, 255, 0};

// 3 x 1 paletted PNG with a transparency chunk: (10,20,30) alpha 0, (200,100,50) alpha 255,
// (1,2,3) alpha 77.
const uint8_t kPalettePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0x2c,
    0x3e, 0xe4, 0x86, 0x00, 0x00, 0x00, 0x09, 0x50, 0x4c, 0x54, 0x45, 0x0a, 0x14, 0x1e, 0xc8,
    0x64, 0x32, 0x01, 0x02, 0x03, 0xb8, 0x8b, 0x9f, 0x6d, 0x00, 0x00, 0x00, 0x03, 0x74, 0x52,
    0x4e, 0x53, 0x00, 0xff, 0x4d, 0x61, 0x3f, 0x04, 0x81, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44,
    0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x64, 0x02, 0x00, 0x00, 0x08, 0x00, 0x04, 0x36,
    0xe0, 0xb0, 0xa6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kPalettePixels = {10, 20, 30, 0, 200, 100, 50, 255, 1, 2, 3, 77};

// A JPEG of widthPx x heightPx: left half (240, 16, 16), right half (16, 16, 240).
std::vector<uint8_t> twoColourJpeg(const TempDir& dir, int widthPx, int heightPx) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < heightPx; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < widthPx; ++x) {
            bool left = x < widthPx / 2;
            uint8_t* px = row + x * 4;
            px[0] = left ? 240 : 16;
            px[1] = 16;
            px[2] = left ? 16 : 240;
            px[3] = 255;
        }
    }
    std::string path = dir / "fixture.jpg";
    IMG_SaveJPG(surface, path.c_str(), 95);
    SDL_FreeSurface(surface);
    std::string bytes = testing_assets::readFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct DecodeCase {
    const char* label;
    const uint8_t* data;
    size_t length;
    int widthPx, heightPx;
    const std::vector<uint8_t>* pixels;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.label;
}

class ImageDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageDecode, GivesStraightRgbaRowsTopToBottom) {
    const DecodeCase& c = GetParam();
    Image image;
    ASSERT_TRUE(image.initWithImageData(c.data, c.length)) << c.label;
    EXPECT_EQ(image.getWidth(), c.widthPx);
    EXPECT_EQ(image.getHeight(), c.heightPx);
    EXPECT_EQ(image.getPixels(), *c.pixels) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Image, ImageDecode,
                         ::testing::Values(DecodeCase{"rgba", kRgbaPng, sizeof kRgbaPng, 2, 2,
                                                      &kRgbaPixels},
                                           DecodeCase{"palette with transparency", kPalettePng,
                                                      sizeof kPalettePng, 3, 1, &kPalettePixels}),
                         eng::testsupport::CaseName());

TEST(ImageTest, DecodesJpegFromMemory) {
    TempDir dir;
    std::vector<uint8_t> jpeg = twoColourJpeg(dir, 16, 8);
    ASSERT_GT(jpeg.size(), 100u);
    Image image;
    ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size()));
    ASSERT_EQ(image.getWidth(), 16);
    ASSERT_EQ(image.getHeight(), 8);
    // Lossy: compare the middle of each half with a tolerance.
    auto pixel = [&](int x, int y) { return &image.getPixels()[(y * 16 + x) * 4]; };
    const uint8_t* left = pixel(3, 4);
    const uint8_t* right = pixel(12, 4);
    EXPECT_NEAR(left[0], 240, 24);
    EXPECT_NEAR(left[2], 16, 24);
    EXPECT_NEAR(right[0], 16, 24);
    EXPECT_NEAR(right[2], 240, 24);
    EXPECT_EQ(left[3], 255);
}

TEST(ImageTest, BadDataIsRefusedWithALogLine) {
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    const std::vector<uint8_t> truncated(kRgbaPng, kRgbaPng + 40);
    std::vector<uint8_t> bmp(64, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    struct {
        const char* label;
        const std::vector<uint8_t>* bytes;
    } cases[] = {{"garbage", &garbage}, {"truncated png", &truncated}, {"bmp", &bmp}};
    for (const auto& c : cases) {
        LogCapture logs;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes->data(), c.bytes->size())) << c.label;
        EXPECT_TRUE(image.isEmpty()) << c.label;
        EXPECT_EQ(image.getWidth(), 0) << c.label;
        EXPECT_GE(logs.count("Image:"), 1) << c.label;
    }
    Image empty;
    EXPECT_FALSE(empty.initWithImageData(nullptr, 0));
}

// A 420 x 48 RGBA PNG cut after 78 bytes, inside its data chunk: no end chunk. Before its
// chunks were checked, the decoder never returned from it.
const uint8_t kCutPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x01, 0xa4, 0x00, 0x00, 0x00, 0x30, 0x08, 0x06, 0x00, 0x00, 0x00, 0x5e, 0xcc, 0x0e,
    0xd4, 0x5d, 0x00, 0x00, 0xb7, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0xed, 0xd7, 0x31, 0x11, 0x02,
    0x51, 0x14, 0x04, 0xc1, 0x77, 0x14, 0xa2, 0x51, 0x80, 0x12, 0x84, 0x10, 0xa1, 0x80, 0xf0, 0x04,
    0x20, 0x80, 0xfc, 0xf0, 0x70, 0xc9, 0x1f, 0xaa, 0xba, 0x15, 0x6c, 0x36, 0xb5, 0x33};

std::vector<uint8_t> bytesOf(const uint8_t* data, size_t length) {
    return std::vector<uint8_t>(data, data + length);
}

// The 2 x 2 picture with its header's size replaced.
std::vector<uint8_t> pngSized(uint32_t widthPx, uint32_t heightPx) {
    std::vector<uint8_t> png = bytesOf(kRgbaPng, sizeof kRgbaPng);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(widthPx >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(heightPx >> (24 - 8 * i));
    }
    return png;
}

TEST(ImageTest, DamagedPicturesAreRefusedBeforeDecodingWithTheirReason) {
    TempDir dir;
    std::vector<uint8_t> jpeg = twoColourJpeg(dir, 16, 8);
    std::vector<uint8_t> hugeJpeg = jpeg;
    for (size_t i = 2; i + 9 < hugeJpeg.size(); ++i) {
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {  // the frame header: size at +5
            hugeJpeg[i + 5] = hugeJpeg[i + 6] = hugeJpeg[i + 7] = hugeJpeg[i + 8] = 0xFF;
            break;
        }
    }
    const std::vector<uint8_t> png = bytesOf(kRgbaPng, sizeof kRgbaPng);
    std::vector<uint8_t> headerAndEnd(png.begin(), png.begin() + 33);
    headerAndEnd.insert(headerAndEnd.end(), png.end() - 12, png.end());
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"cut inside its data", bytesOf(kCutPng, sizeof kCutPng), "a chunk runs past the end"},
        {"cut before its end chunk", std::vector<uint8_t>(png.begin(), png.end() - 12),
         "it stops before its end chunk"},
        {"cut inside its signature", std::vector<uint8_t>(png.begin(), png.begin() + 6),
         "its signature is cut or damaged"},
        {"no image data", headerAndEnd, "it has no image data chunk"},
        {"empty size", pngSized(0, 2), "its size 0 x 2 is empty or too large"},
        {"huge size", pngSized(100000, 100000), "its size 100000 x 100000"},
        {"too many pixels", pngSized(16384, 16384), "is empty or too large"},
        {"huge JPEG", hugeJpeg, "its size 65535 x 65535 is empty or too large"},
        {"JPEG without a frame", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9, 0, 0},
         "it has no frame header"},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.label;
        EXPECT_TRUE(image.isEmpty()) << c.label;
        EXPECT_EQ(logs.count("Image: damaged"), 1) << c.label;
        EXPECT_EQ(logs.count(c.reason), 1) << c.label;
    }
    // The same JPEG with its own size decodes.
    Image image;
    EXPECT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size()));
}

TEST(ImageTest, FailedDecodeLeavesNoOldPixels) {
    Image image;
    ASSERT_TRUE(image.initWithImageData(kRgbaPng, sizeof kRgbaPng));
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(image.initWithImageData(junk, sizeof junk));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.getHeight(), 0);
}

TEST(ImageTest, PngEncodeRoundTripsEveryPixel) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 5 * 3; ++i) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 16)});
    }
    Image source;
    ASSERT_TRUE(source.initWithRawData(5, 3, rgba));
    std::vector<uint8_t> png = source.encodePng();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Image decoded;
    ASSERT_TRUE(decoded.initWithImageData(png.data(), png.size()));
    EXPECT_EQ(decoded.getWidth(), 5);
    EXPECT_EQ(decoded.getHeight(), 3);
    EXPECT_EQ(decoded.getPixels(), rgba);

    EXPECT_TRUE(Image().encodePng().empty());
    EXPECT_FALSE(source.initWithRawData(2, 2, std::vector<uint8_t>(15)));
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        FileUtils::getInstance()->setResourceRoot(dir.path());
    }
    void TearDown() override { eng::EngineHarness::resetEngine(); }
    TempDir dir;
};

// Pictures stored with every byte inverted, restored by the hook.
class InvertingResolver : public FileResolver {
public:
    void restorePictureBytes(const std::string& fullPath, std::vector<uint8_t>& bytes) override {
        if (fullPath.find(".inv") == std::string::npos) return;
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
    }
};

TEST_F(ImageFileTest, SaveThenLoadByBareName) {
    Image source;
    ASSERT_TRUE(source.initWithImageData(kRgbaPng, sizeof kRgbaPng));
    FileUtils::getInstance()->addSearchPath("pics");
    std::filesystem::create_directories(dir / "pics");
    ASSERT_TRUE(source.saveToFile(dir / "pics/saved.png"));

    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile("saved.png"));
    EXPECT_EQ(loaded.getPixels(), kRgbaPixels);

    LogCapture logs;
    EXPECT_FALSE(source.saveToFile(dir / "no/such/dir/x.png"));
    EXPECT_FALSE(loaded.initWithImageFile("absent.png"));
    EXPECT_EQ(logs.count("absent.png"), 1);
}

TEST_F(ImageFileTest, FileBytesAreRestoredBeforeDecoding) {
    std::vector<uint8_t> stored(kRgbaPng, kRgbaPng + sizeof kRgbaPng);
    for (uint8_t& byte : stored) byte = static_cast<uint8_t>(~byte);
    writeFile(dir / "secret.inv", stored);

    Image withoutHook;
    EXPECT_FALSE(withoutHook.initWithImageFile("secret.inv"));

    FileUtils::getInstance()->setResolver(std::make_unique<InvertingResolver>());
    Image image;
    ASSERT_TRUE(image.initWithImageFile("secret.inv"));
    EXPECT_EQ(image.getPixels(), kRgbaPixels);
}

}  // namespace
}  // namespace eng
