// Building a screen from a layout document: a map-like screen of 10 pages of 20 stage buttons
// each (about 230 nodes), read, checked and built by CSLoader, against the same tree made by
// code with the same calls, and against parsing the document's JSON alone.

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/CSLoader.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TextBMFont.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

// The layout text and the tree built by code both loop over these counts, so changing one here
// keeps the two the same size.
constexpr int kPages = 10;
constexpr int kStagesPerPage = 20;

// Ten columns, 90 apart: button 13 is in column 3, at x = 60 + 270 = 330.
float stageX(int i) {
    return 60.0f + 90.0f * static_cast<float>(i % 10);
}
// Integer division picks the row: buttons 0 to 9 sit at y = 200, buttons 10 to 19 at 360.
float stageY(int i) {
    return 200.0f + 160.0f * static_cast<float>(i / 10);
}

// Writes the layout as JSON text by joining raw string pieces with the computed names, positions
// and tags. Sizes, names, threshold and tags must match buildByCode, or the two benchmarks no
// longer build the same tree.
std::string mapLayout() {
    std::string text = R"({"layout": 1, "root": {"type": "Node", "name": "root",
        "size": [960, 640], "children": [{"type": "PageView", "name": "pageView",
        "size": [960, 640], "threshold": 10, "children": [)";
    for (int p = 0; p < kPages; ++p) {
        if (p > 0) text += ",";
        text += R"({"type": "Widget", "name": "page)" + std::to_string(p) + R"(", "children": [)";
        for (int i = 0; i < kStagesPerPage; ++i) {
            // The comma goes before each item but the first, because JSON allows none after the
            // last.
            if (i > 0) text += ",";
            text += R"({"type": "Button", "name": "stage)" + std::to_string(i) +
                    R"(", "normal": {"frame": "btn.png"}, "pressed": {"frame": "btn.png"},
                    "position": [)" +
                    std::to_string(stageX(i)) + ", " + std::to_string(stageY(i)) + R"(], "tag": )" +
                    std::to_string(p * kStagesPerPage + i + 1) + "}";
        }
        text += "]}";
    }
    text += "]}]}}";
    return text;
}

// Puts an 80 by 80 frame, made in memory with every byte at 255, into the cache as btn.png. Both
// builders name that frame, so this has to run before either of them.
void registerFrame() {
    std::vector<uint8_t> rgba(80 * 80 * 4, 255);
    eng::Texture2D* texture = eng::Texture2D::create(80, 80, std::move(rgba));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::create(texture, eng::Rect(0, 0, 80, 80), false, eng::Vec2::ZERO,
                                 eng::Size(80, 80)),
        "btn.png");
}

// The hand-written counterpart of mapLayout, with the same nesting: root, page view, pages,
// buttons. Any change to the layout text has to be repeated here.
eng::Node* buildByCode() {
    using eng::ui::Widget;
    eng::Node* root = eng::Node::create();
    root->setContentSize(eng::Size(960, 640));
    root->setName("root");
    eng::ui::PageView* pages = eng::ui::PageView::create();
    pages->setContentSize(eng::Size(960, 640));
    pages->setCustomScrollThreshold(10);
    pages->setName("pageView");
    for (int p = 0; p < kPages; ++p) {
        Widget* page = Widget::create();
        page->setName("page" + std::to_string(p));
        for (int i = 0; i < kStagesPerPage; ++i) {
            eng::ui::Button* button = eng::ui::Button::create();
            button->loadTextureNormal("btn.png", Widget::TextureResType::PLIST);
            button->loadTexturePressed("btn.png", Widget::TextureResType::PLIST);
            button->setPressedActionEnabled(false);
            button->setPosition(stageX(i), stageY(i));
            button->setName("stage" + std::to_string(i));
            button->setTag(p * kStagesPerPage + i + 1);
            page->addChild(button, 0);
        }
        // Pages join the view through addPage, whereas buttons and the page view itself are added
        // as plain children.
        pages->addPage(page);
    }
    root->addChild(pages, 0);
    return root;
}

void BM_LayoutLoadByCSLoader(benchmark::State& state) {
    eng::Director::getInstance();
    registerFrame();
    // Built once outside the loop, so the time covers loading the text and not composing it.
    const std::string text = mapLayout();
    for (auto _ : state) {
        eng::Node* root = eng::CSLoader::createNodeFromText(text, "map.csb");
        benchmark::DoNotOptimize(root);
        // Clearing the pool on each pass keeps autoreleased objects from piling up over the
        // iterations. It sits inside the timed loop, so the cost of releasing them is part of the
        // result.
        eng::AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_LayoutLoadByCSLoader)->Unit(benchmark::kMicrosecond);

// Uses the same set-up and the same pool clearing as the loader benchmark, so the difference
// between the two times comes from how the tree is built.
void BM_LayoutBuiltByCode(benchmark::State& state) {
    eng::Director::getInstance();
    registerFrame();
    for (auto _ : state) {
        eng::Node* root = buildByCode();
        benchmark::DoNotOptimize(root);
        eng::AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_LayoutBuiltByCode)->Unit(benchmark::kMicrosecond);

// Needs no director or sprite frame, since no node is made.
void BM_LayoutJsonParseOnly(benchmark::State& state) {
    const std::string text = mapLayout();
    for (auto _ : state) {
        // A new document for each pass means its allocation and release are timed along with the
        // parsing.
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        // Using the result keeps the compiler from dropping the parse as dead code.
        benchmark::DoNotOptimize(doc.IsObject());
    }
}
BENCHMARK(BM_LayoutJsonParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
