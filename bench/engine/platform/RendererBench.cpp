// One 1136 x 640 frame of 500 atlas sprites (a fifth stored rotated in the atlas, a third
// half transparent) drawn offscreen by our renderer, beside the same blits made directly with
// SDL's renderer calls (SDL_RenderCopyEx) on the same kind of target.
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

// Counts C++ allocations, so the benchmark can show that a steady frame makes none.
namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// GCC takes free() of what this operator new returns for a mismatch; both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kSprites = 500;
constexpr int kAtlasPx = 512;
constexpr int kCellPx = 64;  // an 8 x 8 grid of 64 x 64 frames, a 48 x 32 picture in each

struct Blit {
    SDL_Rect src;  // in the atlas
    SDL_FRect dst;
    bool rotated;
    uint8_t alpha;
};

std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> rgba(kAtlasPx * kAtlasPx * 4);
    for (int y = 0; y < kAtlasPx; ++y) {
        for (int x = 0; x < kAtlasPx; ++x) {
            uint8_t* p = &rgba[(y * kAtlasPx + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>((x ^ y) * 3);
            p[3] = (x % kCellPx < 4 || y % kCellPx < 4) ? 0 : 255;  // transparent borders
        }
    }
    return rgba;
}

// The same 500 sprites for both sides: frame, place, rotation in the atlas, transparency.
std::vector<Blit> layout() {
    std::vector<Blit> blits;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int i = 0; i < kSprites; ++i) {
        const int cell = static_cast<int>(next(64));
        const bool rotated = i % 5 == 0;
        const int cx = (cell % 8) * kCellPx, cy = (cell / 8) * kCellPx;
        Blit b;
        b.rotated = rotated;
        b.src = rotated ? SDL_Rect{cx, cy, 32, 48} : SDL_Rect{cx, cy, 48, 32};
        const float x = static_cast<float>(next(kWidth - 48));
        const float y = static_cast<float>(next(kHeight - 32));
        b.dst = SDL_FRect{x, y, 48, 32};
        b.alpha = i % 3 == 0 ? 128 : 255;
        blits.push_back(b);
    }
    return blits;
}

// Equal sums on both sides show that both drew the same picture.
double checksum(const uint8_t* bytes, size_t size) {
    uint64_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum = (sum * 31 + bytes[i]) % 1000000007u;
    return static_cast<double>(sum);
}

void BM_OurRenderer(benchmark::State& state) {
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(kWidth, kHeight);
    director->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::EXACT_FIT);
    std::unique_ptr<eng::Renderer> renderer = eng::Renderer::createOffscreen(kWidth, kHeight);
    eng::RefPtr<eng::Texture2D> atlas = eng::Texture2D::create(kAtlasPx, kAtlasPx, atlasPixels());
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    for (const Blit& b : layout()) {
        eng::SpriteFrame* frame =
            eng::SpriteFrame::create(atlas.get(), eng::Rect(b.src.x, b.src.y, b.src.w, b.src.h),
                                     b.rotated, eng::Vec2::ZERO, eng::Size(48, 32));
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
        sprite->setAnchorPoint(eng::Vec2::ZERO);
        // Design y grows upward; the SDL rectangle's y grows downward.
        sprite->setPosition(b.dst.x, kHeight - b.dst.y - b.dst.h);
        sprite->setOpacity(b.alpha);
        scene->addChild(sprite);
    }
    eng::AutoreleasePool::getInstance()->clear();
    renderer->drawScene(scene.get());  // uploads the atlas and sizes the buffers
    const uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        renderer->drawScene(scene.get());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - allocationsBefore) /
        static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSprites);
    eng::Image picture;
    renderer->readPixels(picture);
    state.counters["checksum"] = checksum(picture.getPixels().data(), picture.getPixels().size());
}

void BM_SdlRenderCopyExBaseline(benchmark::State& state) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* atlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, kAtlasPx, kAtlasPx);
    const std::vector<uint8_t> pixels = atlasPixels();
    SDL_UpdateTexture(atlas, nullptr, pixels.data(), kAtlasPx * 4);
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    const std::vector<Blit> blits = layout();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Blit& b : blits) {
            SDL_SetTextureAlphaMod(atlas, b.alpha);
            if (b.rotated) {
                // Stored turned clockwise: turn it back by drawing the stored size turned
                // -90 degrees about the destination's centre.
                const SDL_FRect turned{b.dst.x + (b.dst.w - b.dst.h) / 2,
                                       b.dst.y + (b.dst.h - b.dst.w) / 2, b.dst.h, b.dst.w};
                SDL_RenderCopyExF(renderer, atlas, &b.src, &turned, -90.0, nullptr, SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyExF(renderer, atlas, &b.src, &b.dst, 0.0, nullptr, SDL_FLIP_NONE);
            }
        }
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    std::vector<uint8_t> picture(kWidth * kHeight * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.data(), kWidth * 4);
    state.counters["checksum"] = checksum(picture.data(), picture.size());
    SDL_DestroyTexture(atlas);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_SdlRenderCopyExBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurRenderer)->Unit(benchmark::kMillisecond);
