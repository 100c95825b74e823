#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/testing/TemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The game's launch search paths: a bare name missing from the first ones is the common case.
constexpr int kSearchPaths = 43;
constexpr int kSheetFrames = 100;
constexpr int kPicturePx = 256;

using BenchDir = eng::TemporaryDirectory;

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void setUpSearchPaths(const BenchDir& dir) {
    eng::FileUtils::destroyInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(dir.path());
    for (int i = 0; i < kSearchPaths; ++i) files->addSearchPath("ui/folder" + std::to_string(i));
    writeFile(dir.path() + "atRoot.csb", "x");
    writeFile(dir.path() + "ui/folder" + std::to_string(kSearchPaths - 1) + "/inLast.csb", "x");
}

// Baseline: one stat of the full path, the least any lookup of an existing file costs.
void BM_StatFullPath(benchmark::State& state) {
    BenchDir dir;
    setUpSearchPaths(dir);
    std::string path = dir.path() + "ui/folder" + std::to_string(kSearchPaths - 1) + "/inLast.csb";
    struct stat info;
    for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &info));
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_StatFullPath);

// The name lies in the resource root, found by the first look.
void BM_ResolveNameAtRoot(benchmark::State& state) {
    BenchDir dir;
    setUpSearchPaths(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::FileUtils::getInstance()->fullPathForFilename("atRoot.csb"));
    }
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_ResolveNameAtRoot);

// The name lies in the last of the 43 search paths; remembered after the first lookup.
void BM_ResolveNameInLastSearchPath(benchmark::State& state) {
    BenchDir dir;
    setUpSearchPaths(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::FileUtils::getInstance()->fullPathForFilename("inLast.csb"));
    }
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_ResolveNameInLastSearchPath);

std::vector<uint8_t> picturePng(int sidePx = kPicturePx) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < sidePx * sidePx; ++i) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                 static_cast<uint8_t>(i * 7), 255});
    }
    eng::Image image;
    image.initWithRawData(sidePx, sidePx, std::move(rgba));
    return image.encodePng();
}

// The engine's full decode: structure and header checks, then the pixels decoded to RGBA.
void BM_ImageDecodePng256(benchmark::State& state) {
    std::vector<uint8_t> png = picturePng();
    for (auto _ : state) {
        eng::Image image;
        image.initWithImageData(png.data(), png.size());
        benchmark::DoNotOptimize(image.decode());
    }
}
BENCHMARK(BM_ImageDecodePng256)->Unit(benchmark::kMicrosecond);

// A 1024 x 1024 atlas read from its file as a headless run reads it: the bytes, the chunk walk
// and the header, its pixels left to decode when something draws or reads them.
void BM_ImageHeaderOnlyFilePng1024(benchmark::State& state) {
    BenchDir dir;
    eng::FileUtils::destroyInstance();
    eng::FileUtils::getInstance()->setResourceRoot(dir.path());
    std::vector<uint8_t> png = picturePng(1024);
    writeFile(dir.path() + "atlas.png", std::string(png.begin(), png.end()));
    for (auto _ : state) {
        eng::Image image;
        benchmark::DoNotOptimize(image.initWithImageFile("atlas.png"));
    }
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_ImageHeaderOnlyFilePng1024)->Unit(benchmark::kMicrosecond);

// Baseline: the same file read and its pixels decoded, as every load did before pictures
// waited for their first read.
void BM_ImageFullDecodeFilePng1024(benchmark::State& state) {
    BenchDir dir;
    eng::FileUtils::destroyInstance();
    eng::FileUtils::getInstance()->setResourceRoot(dir.path());
    std::vector<uint8_t> png = picturePng(1024);
    writeFile(dir.path() + "atlas.png", std::string(png.begin(), png.end()));
    for (auto _ : state) {
        eng::Image image;
        image.initWithImageFile("atlas.png");
        benchmark::DoNotOptimize(image.decode());
    }
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_ImageFullDecodeFilePng1024)->Unit(benchmark::kMicrosecond);

// A 1024 x 1024 picture cut in the middle of its data: refused by the chunk walk (the decoder
// alone would not return from such a file: it reads zeros past the end).
void BM_ImageRefuseCutPng1024(benchmark::State& state) {
    std::vector<uint8_t> png = picturePng(1024);
    png.resize(png.size() / 2);
    for (auto _ : state) {
        eng::Image image;
        benchmark::DoNotOptimize(image.initWithImageData(png.data(), png.size()));
    }
}
BENCHMARK(BM_ImageRefuseCutPng1024)->Unit(benchmark::kMicrosecond);

std::string sheetPlist() {
    std::string frames;
    for (int i = 0; i < kSheetFrames; ++i) {
        int x = (i % 10) * 20;
        int y = (i / 10) * 20;
        frames += "<key>frame" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                  std::to_string(x) + "," + std::to_string(y) +
                  "},{18,18}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
                  (i % 2 ? "<true/>" : "<false/>") +
                  "<key>sourceColorRect</key><string>{{1,1},{18,18}}</string><key>sourceSize"
                  "</key><string>{20,20}</string></dict>";
    }
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
}

// Baseline: TinyXML-2 parsing the 100-frame plist text, nothing else.
void BM_ParsePlistXmlOnly(benchmark::State& state) {
    std::string text = sheetPlist();
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        benchmark::DoNotOptimize(document.Parse(text.data(), text.size()));
    }
}
BENCHMARK(BM_ParsePlistXmlOnly)->Unit(benchmark::kMicrosecond);

// Registering the 100 frames of the sheet (texture already cached), then unregistering them.
void BM_AddSpriteFramesPlist100(benchmark::State& state) {
    BenchDir dir;
    eng::FileUtils::destroyInstance();
    eng::FileUtils::getInstance()->setResourceRoot(dir.path());
    writeFile(dir.path() + "sheet.plist", sheetPlist());
    std::vector<uint8_t> png = picturePng();
    writeFile(dir.path() + "sheet.png", std::string(png.begin(), png.end()));
    eng::TextureCache::getInstance()->addImage("sheet.png");
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames->addSpriteFramesWithFile("sheet.plist"));
        frames->removeSpriteFramesFromFile("sheet.plist");
        eng::AutoreleasePool::getInstance()->clear();
    }
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_AddSpriteFramesPlist100)->Unit(benchmark::kMicrosecond);

}  // namespace
