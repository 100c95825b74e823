/*
 * Checks how Image loads PNG and JPEG data, when it decodes it, and what is left after a failure.
 * Inputs are small pictures held as bytes, written by libjpeg, or made by damaging a good one at a
 * known offset. A load must reject a bad structure, size or header value at once, while damage in
 * the compressed body shows only at the first decode, which is tried once. Parameterised cases
 * cover the good and the damaged bodies, and plain tests cover refused loads and encoding. The
 * file tests go through the shared FileUtils, so their fixture resets the engine before and after
 * each test.
 */
#include "engine/assets/Image.h"
#include "engine/testing/EngineHarness.h"

#include "tests/engine/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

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
// The colour under the transparent white pixel is kept as 255, 255, 255, so a decoder that
// multiplied colour by alpha would fail the comparison.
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

std::vector<uint8_t> bytesOf(const uint8_t* data, size_t length) {
    return std::vector<uint8_t>(data, data + length);
}

// A JPEG of widthPx x heightPx in the colour space given, written by libjpeg at quality 95.
// Its left half holds left, its right half right: components per pixel as the space has them
// (1 grey, 3 RGB, 4 CMYK as stored, inverted as Adobe's files are).
std::vector<uint8_t> jpegOf(int widthPx, int heightPx, J_COLOR_SPACE space,
                            const std::vector<uint8_t>& left, const std::vector<uint8_t>& right) {
    // The error handler has to be in place before the compressor is created, because creation
    // itself can report an error. The standard handler ends the process on a fatal error, so a bad
    // argument here stops the whole test run instead of failing one test.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    // The component count comes from left alone. right must have the same number of values, since
    // a longer one would be copied past the end of the row.
    const int components = static_cast<int>(left.size());
    info.image_width = static_cast<JDIMENSION>(widthPx);
    info.image_height = static_cast<JDIMENSION>(heightPx);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults derive the file's colour space from in_color_space, so that field is set first.
    // The quality follows because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(widthPx * components));
    // One row serves for the whole picture, as the halves differ only across x. With a width of
    // 16, columns 0 to 7 take left and 8 to 15 take right; an odd width gives the extra column to
    // right.
    for (int x = 0; x < widthPx; ++x) {
        const std::vector<uint8_t>& half = x < widthPx / 2 ? left : right;
        std::copy(half.begin(), half.end(), row.begin() + x * components);
    }
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buffer and size are final only once the compression has finished, so the copy waits until
    // here. libjpeg allocates the buffer with malloc and leaves it to the caller, hence the free
    // after the copy.
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// The usual JPEG: left half (240, 16, 16), right half (16, 16, 240).
std::vector<uint8_t> twoColourJpeg(int widthPx, int heightPx) {
    return jpegOf(widthPx, heightPx, JCS_RGB, {240, 16, 16}, {16, 16, 240});
}

// The CRC of a PNG chunk, over its type and data.
uint32_t chunkCrc(const uint8_t* typeAndData, size_t length) {
    // This is the bitwise, reflected CRC-32 that PNG uses: it starts from all ones and is inverted
    // at the end.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= typeAndData[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The 2 x 2 PNG with the first byte of its compressed data changed. With fixCrc the chunk's
// checksum is made to match, so only the decompression finds the damage.
std::vector<uint8_t> pngWithDamagedData(bool fixCrc) {
    std::vector<uint8_t> png = bytesOf(kRgbaPng, sizeof kRgbaPng);
    // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte checksum. The data chunk
    // starts at 33, so its type is at 37, its data at 41 and, after 21 bytes of data, its checksum
    // at 62.
    const size_t idat = 33;  // signature 8, header chunk 25
    const size_t dataLength = 0x15;
    // The first data byte belongs to the zlib header: 0x78 becomes 0x87, which inflation rejects
    // before it yields any pixel.
    png[idat + 8] ^= 0xFF;
    if (fixCrc) {
        // The checksum covers the type and the data but not the length field, so it runs over 4 +
        // 21 = 25 bytes. It is stored with the highest byte first.
        const uint32_t crc = chunkCrc(&png[idat + 4], 4 + dataLength);
        for (int i = 0; i < 4; ++i) {
            png[idat + 8 + dataLength + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
    }
    return png;
}

// data cut just after the start of its scan, beyond the frame header the load reads.
std::vector<uint8_t> jpegCutInItsScan(std::vector<uint8_t> jpeg) {
    // The search starts at 2 to step over the start-of-image marker. If no scan marker is found,
    // the data is returned uncut.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            // The segment's length counts its own two bytes but not the marker. For three
            // components it is 12, so the cut falls at i + 22 and leaves 8 bytes of compressed
            // data, far too few for the 64 rows of the case that uses it.
            const size_t headerLength = (size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
            jpeg.resize(i + 2 + headerLength + 8);
            break;
        }
    }
    return jpeg;
}

// A pixel a lossy picture must come close to.
struct Sample {
    int x, y;
    std::vector<uint8_t> rgba;
};

// One picture that must decode. Lossless pictures give all their pixels, while JPEGs give samples
// only, since their values shift a little in compression.
struct DecodeCase {
    const char* label;
    std::vector<uint8_t> bytes;
    int widthPx, heightPx;
    std::vector<uint8_t> pixels;  // every pixel exactly, or empty: samples only
    std::vector<Sample> samples;  // within kLossyTolerance on every channel
};

// Largest difference allowed per channel, in steps of 0 to 255. It applies to the samples only; a
// case with a full pixel list has to match it exactly.
constexpr int kLossyTolerance = 24;

// GoogleTest finds this overload by the argument's type and prints the label in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.label;
}

// Gives each pixel its own values so that a swapped row, column or channel shows. In the 5 x 3
// picture, pixel 0 is (0, 255, 0, 0) and pixel 14 is (238, 241, 42, 224). The zero alpha of pixel
// 0 also shows whether colour survives under full transparency. Larger pictures wrap around at
// 256.
std::vector<uint8_t> gradientPixels(int widthPx, int heightPx) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < widthPx * heightPx; ++i) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 16)});
    }
    return rgba;
}

// Ties the encoder to the decoder: raw pixels go through encodePng here, and the decode case
// expects the very same pixels back.
std::vector<uint8_t> encodedGradient() {
    Image source;
    source.initWithRawData(5, 3, gradientPixels(5, 3));
    return source.encodePng();
}

// The samples at x = 3 and x = 12 of the 16-wide JPEGs lie well inside the two halves, away from
// the edge at x = 8 where compression blurs the colours. The CMYK input is stored inverted, so 255
// means no ink: (255, 0, 0, 255) lacks cyan and black, has full magenta and yellow, and must come
// out red.
std::vector<DecodeCase> decodeCases() {
    return {
        {"PNG rgba", bytesOf(kRgbaPng, sizeof kRgbaPng), 2, 2, kRgbaPixels, {}},
        {"PNG palette with transparency",
         bytesOf(kPalettePng, sizeof kPalettePng),
         3,
         1,
         kPalettePixels,
         {}},
        {"PNG written by the engine", encodedGradient(), 5, 3, gradientPixels(5, 3), {}},
        {"JPEG colour",
         twoColourJpeg(16, 8),
         16,
         8,
         {},
         {{3, 4, {240, 16, 16, 255}}, {12, 4, {16, 16, 240, 255}}}},
        {"JPEG grey",
         jpegOf(16, 8, JCS_GRAYSCALE, {200}, {40}),
         16,
         8,
         {},
         {{3, 4, {200, 200, 200, 255}}, {12, 4, {40, 40, 40, 255}}}},
        {"JPEG CMYK as Adobe stores it",
         jpegOf(16, 8, JCS_CMYK, {255, 0, 0, 255}, {0, 0, 255, 255}),
         16,
         8,
         {},
         {{3, 4, {255, 0, 0, 255}}, {12, 4, {0, 0, 255, 255}}}},
    };
}

class ImageDecode : public ::testing::TestWithParam<DecodeCase> {};

// The size comes from the header at once; the pixels are decoded on the first read, once.
TEST_P(ImageDecode, ReadsItsSizeAtOnceAndDecodesStraightRgbaOnFirstRead) {
    const DecodeCase& c = GetParam();
    Image image;
    // The count is shared by all images, so the test compares it with its value before the load
    // and not with a fixed number.
    const uint64_t before = Image::getDecodeCount();
    ASSERT_TRUE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(image.getWidth(), c.widthPx);
    EXPECT_EQ(image.getHeight(), c.heightPx);
    EXPECT_FALSE(image.isEmpty());
    EXPECT_FALSE(image.isDecoded());
    EXPECT_EQ(Image::getDecodeCount(), before);

    const std::vector<uint8_t>& pixels = image.getPixels();
    EXPECT_TRUE(image.isDecoded());
    EXPECT_EQ(Image::getDecodeCount(), before + 1);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.widthPx * c.heightPx * 4));
    if (!c.pixels.empty()) {
        EXPECT_EQ(pixels, c.pixels);
    }
    for (const Sample& sample : c.samples) {
        // Four bytes per pixel, rows packed without padding: sample (3, 4) in a picture 16 wide
        // starts at (4 * 16 + 3) * 4 = 268.
        const uint8_t* p = &pixels[static_cast<size_t>((sample.y * c.widthPx + sample.x) * 4)];
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(p[channel], sample.rgba[channel], kLossyTolerance)
                << "pixel " << sample.x << "," << sample.y << " channel " << channel;
        }
    }
    // Asking again, through decode or through getPixels, must use the pixels already there, so the
    // count stays at one more than before.
    EXPECT_TRUE(image.decode());
    EXPECT_EQ(image.getPixels(), pixels);
    EXPECT_EQ(Image::getDecodeCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Image, ImageDecode, ::testing::ValuesIn(decodeCases()),
                         eng::testsupport::CaseName());

// A picture with a sound header and a damaged body. reason is a piece of text the log line must
// contain, which ties the failure to the damage that was made.
struct DamagedBodyCase {
    const char* label;
    std::vector<uint8_t> bytes;
    int widthPx, heightPx;
    const char* reason;
};

void PrintTo(const DamagedBodyCase& c, std::ostream* out) {
    *out << c.label;
}

std::vector<DamagedBodyCase> damagedBodyCases() {
    return {
        {"PNG data changed under a wrong checksum", pngWithDamagedData(false), 2, 2, "IDAT"},
        {"PNG data changed under a right checksum", pngWithDamagedData(true), 2, 2, "IDAT"},
        {"JPEG cut in its scan", jpegCutInItsScan(twoColourJpeg(64, 64)), 64, 64,
         "it ends before its last row"},
    };
}

class ImageDamagedBody : public ::testing::TestWithParam<DamagedBodyCase> {};

// The header is sound, so the load succeeds; the decode finds the damage, says so once, and
// the picture is transparent at the header's size.
TEST_P(ImageDamagedBody, DecodesToATransparentPictureOfItsSizeWithOneLogLine) {
    const DamagedBodyCase& c = GetParam();
    // The capture is set up before the load, so the check for zero lines below covers the load as
    // well.
    LogCapture logs;
    Image image;
    ASSERT_TRUE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(image.getWidth(), c.widthPx);
    EXPECT_EQ(image.getHeight(), c.heightPx);
    EXPECT_EQ(logs.size(), 0u);

    const uint64_t before = Image::getDecodeCount();
    // The failed attempt counts as the one decode. The read and the second decode call after it
    // must neither try again nor log again, yet decode keeps returning false, so a caller can
    // still tell the blank pixels from a real picture.
    EXPECT_FALSE(image.decode());
    EXPECT_EQ(image.getPixels(),
              std::vector<uint8_t>(static_cast<size_t>(c.widthPx * c.heightPx * 4), 0));
    EXPECT_FALSE(image.decode());
    EXPECT_EQ(Image::getDecodeCount(), before + 1);
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs.count("do not decode"), 1);
    EXPECT_EQ(logs.count(c.reason), 1) << logs.text();
    EXPECT_EQ(
        logs.count("transparent " + std::to_string(c.widthPx) + " x " + std::to_string(c.heightPx)),
        1);
    // Still a picture: it encodes as one.
    EXPECT_FALSE(image.encodePng().empty());
}

INSTANTIATE_TEST_SUITE_P(Image, ImageDamagedBody, ::testing::ValuesIn(damagedBodyCases()),
                         eng::testsupport::CaseName());

TEST(ImageTest, BadDataIsRefusedWithALogLine) {
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    // 40 bytes hold the signature, the whole header chunk (33 bytes together) and 7 bytes of the
    // data chunk's start, so the header is intact and the data chunk is not.
    const std::vector<uint8_t> truncated(kRgbaPng, kRgbaPng + 40);
    // Only the two letters of a BMP signature are set. It stands for a known picture format that
    // this load does not accept.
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

// The 2 x 2 picture with its header's size replaced.
std::vector<uint8_t> pngSized(uint32_t widthPx, uint32_t heightPx) {
    // Width sits at byte 16 and height at byte 20, after the 8-byte signature and the header
    // chunk's length and type, each with the highest byte first: 100000 is written as 00 01 86 A0.
    // The header's checksum is left as it was, so the tests expect the size to be named as the
    // reason even though the checksum no longer matches.
    std::vector<uint8_t> png = bytesOf(kRgbaPng, sizeof kRgbaPng);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(widthPx >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(heightPx >> (24 - 8 * i));
    }
    return png;
}

TEST(ImageTest, DamagedPicturesAreRefusedBeforeDecodingWithTheirReason) {
    std::vector<uint8_t> jpeg = twoColourJpeg(16, 8);
    std::vector<uint8_t> hugeJpeg = jpeg;
    // After the marker come two bytes of length and one of precision, so height is at +5 and +7
    // holds the width. Filling all four bytes with 0xFF gives 65535 x 65535.
    for (size_t i = 2; i + 9 < hugeJpeg.size(); ++i) {
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {  // the frame header: size at +5
            hugeJpeg[i + 5] = hugeJpeg[i + 6] = hugeJpeg[i + 7] = hugeJpeg[i + 8] = 0xFF;
            break;
        }
    }
    const std::vector<uint8_t> png = bytesOf(kRgbaPng, sizeof kRgbaPng);
    // Joins the signature and header chunk, 33 bytes, to the 12-byte end chunk, so every chunk
    // present is whole and only the image data is absent.
    std::vector<uint8_t> headerAndEnd(png.begin(), png.begin() + 33);
    headerAndEnd.insert(headerAndEnd.end(), png.end() - 12, png.end());
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case breaks one rule and names the reason expected. The cut 420 x 48 picture declares
    // 46921 bytes of data with 37 present. The 16384 x 16384 one has 268435456 pixels, which would
    // take 1 GiB as RGBA, so it must be refused before memory is set aside for it.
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
    // The second load runs on an object that already holds a picture. Its failure has to clear the
    // size of the first one too, or the image would describe data that was never loaded.
    EXPECT_FALSE(image.initWithImageData(junk, sizeof junk));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.getHeight(), 0);
}

TEST(ImageTest, EncodingNeedsAPictureAndRawDataItsSize) {
    LogCapture logs;
    EXPECT_TRUE(Image().encodePng().empty());
    EXPECT_EQ(logs.count("cannot encode an empty picture"), 1);
    Image source;
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one short and the data is refused
    // whole.
    EXPECT_FALSE(source.initWithRawData(2, 2, std::vector<uint8_t>(15)));
    EXPECT_TRUE(source.isEmpty());
}

// A header whose structure is sound but whose values the decoder refuses fails at the load,
// with the decoder's reason, not at the first read.
TEST(ImageTest, HeaderTheDecoderRefusesFailsAtTheLoad) {
    std::vector<uint8_t> badDepth = bytesOf(kRgbaPng, sizeof kRgbaPng);
    // Byte 24 follows the width and height in the header chunk: 8 for the signature, 8 for length
    // and type, 8 for the two sizes.
    badDepth[24] = 3;  // bit depth 3 does not exist
    std::vector<uint8_t> badTable = twoColourJpeg(16, 8);
    for (size_t i = 2; i + 4 < badTable.size(); ++i) {
        if (badTable[i] == 0xFF && badTable[i + 1] == 0xDB) {  // quantisation table: index at +4
            // The byte holds the precision in its high half and the table's index in its low half.
            // 0x0F keeps 8-bit precision but names table 15, while JPEG has only tables 0 to 3.
            badTable[i + 4] = 0x0F;
            break;
        }
    }
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {{"PNG of bit depth 3", badDepth, "Image: cannot decode PNG data"},
                          {"JPEG table 15", badTable, "Image: cannot decode JPG data"}};
    for (const Case& c : cases) {
        LogCapture logs;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.label;
        EXPECT_TRUE(image.isEmpty()) << c.label;
        EXPECT_EQ(logs.count(c.line), 1) << c.label;
    }
}

class ImageFileTest : public ::testing::Test {
protected:
    // The tests add a search path and a resolver to the shared FileUtils, so each starts from a
    // reset engine whose resource root is its own directory. As a member, dir is destroyed only
    // after TearDown has run.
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
        // Inverting twice gives the original back, so the same operation stores and restores. The
        // cast is needed because ~ works on int: 0x89 becomes 0x76 once cut back to a byte.
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
    }
};

TEST_F(ImageFileTest, SaveThenLoadByBareName) {
    Image source;
    ASSERT_TRUE(source.initWithImageData(kRgbaPng, sizeof kRgbaPng));
    // The picture is saved below pics but loaded by its bare name, so the load succeeds only if
    // the search path is applied.
    FileUtils::getInstance()->addSearchPath("pics");
    std::filesystem::create_directories(dir / "pics");
    ASSERT_TRUE(source.saveToFile(dir / "pics/saved.png"));

    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile("saved.png"));
    EXPECT_EQ(loaded.getPixels(), kRgbaPixels);

    LogCapture logs;
    // Saving does not create missing directories; it reports failure through its result. The
    // missing file on the next line must be logged exactly once.
    EXPECT_FALSE(source.saveToFile(dir / "no/such/dir/x.png"));
    EXPECT_FALSE(loaded.initWithImageFile("absent.png"));
    EXPECT_EQ(logs.count("absent.png"), 1);
}

TEST_F(ImageFileTest, FileBytesAreRestoredBeforeDecoding) {
    std::vector<uint8_t> stored(kRgbaPng, kRgbaPng + sizeof kRgbaPng);
    for (uint8_t& byte : stored) byte = static_cast<uint8_t>(~byte);
    writeFile(dir / "secret.inv", stored);

    // Without a resolver the signature itself is inverted, so the load fails. This proves that the
    // success below comes from the hook.
    Image withoutHook;
    EXPECT_FALSE(withoutHook.initWithImageFile("secret.inv"));

    FileUtils::getInstance()->setResolver(std::make_unique<InvertingResolver>());
    Image image;
    ASSERT_TRUE(image.initWithImageFile("secret.inv"));
    EXPECT_EQ(image.getPixels(), kRgbaPixels);
}

}  // namespace
}  // namespace eng
