/*
 * Checks background picture loading in TextureCache with a few tiny PNGs in a temporary directory.
 * A request goes out through load(), a loader thread does the file work, and the callback appends
 * a Delivery once the test runs frames through Director::mainLoop. GateResolver, installed in
 * FileUtils, lets a test hold back the slow picture and so choose the order in which loads finish.
 * The usual sequence is request, open the gate, waitForAsyncDecodes, step frames, then inspect
 * deliveries.
 */
#include "engine/assets/TextureCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/TaskQueue.h"
#include "engine/core/Director.h"
#include "engine/testing/EngineHarness.h"
#include "tests/engine/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace eng {
namespace {

using testing_assets::solidPng;
using testing_assets::TempDir;
using testing_assets::writeFile;

constexpr float kDtSec = 1.0f / 60.0f;

// Holds the loader thread that restores a picture whose path contains "slow" until opened.
class GateResolver : public FileResolver {
public:
    void restorePictureBytes(const std::string& fullPath, std::vector<uint8_t>&) override {
        // Other paths return without touching the lock, so quick.png can finish while slow.png is
        // held. The bytes are left as they are for both.
        if (fullPath.find("slow") == std::string::npos) return;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate makes a late arrival pass at once if the gate is already open, and sends a
        // spurious wake-up back to waiting.
        m_changed.wait(lock, [&] { return m_open; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex. It goes from false to true and is not set back, so an opened gate stays
    // open for the rest of the test.
    bool m_open = false;
};

struct Delivery {
    std::string name;
    Texture2D* texture;
    // Looked up inside the callback, since a later check could not tell when the texture entered
    // the cache. A null texture gives false.
    bool inCacheDuringCallback;
    bool onMainThread;
};

class TextureCacheAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineHarness::resetEngine();
        FileUtils::getInstance()->setResourceRoot(root.path());
        auto gate = std::make_unique<GateResolver>();
        // The raw pointer is taken before the move below hands ownership to FileUtils and leaves
        // gate null. It is usable only while FileUtils keeps this resolver.
        m_gate = gate.get();
        FileUtils::getInstance()->setResolver(std::move(gate));
        // The widths (2, 3, 1) and red values (10, 20, 30) differ, so one width or first byte
        // tells which picture arrived.
        writeFile(root / "slow.png", solidPng(2, 2, 10, 0, 0));
        writeFile(root / "quick.png", solidPng(3, 1, 20, 0, 0));
        writeFile(root / "cached.png", solidPng(1, 1, 30, 0, 0));
        cache = TextureCache::getInstance();
    }
    void TearDown() override {
        // Opened before the reset, because a loader thread may still be waiting on the mutex and
        // condition variable that live inside the resolver.
        m_gate->open();
        eng::EngineHarness::resetEngine();
    }

    void load(const std::string& name) {
        cache->addImageAsync(name, [this, name](Texture2D* texture) {
            TextureCache* current = TextureCache::getInstance();
            deliveries.push_back({name, texture,
                                  texture != nullptr && current->getTextureForKey(name) == texture,
                                  std::this_thread::get_id() == m_mainThread});
        });
    }
    // Runs frames until count deliveries arrived, at most maxFrames frames.
    void stepUntilDelivered(size_t count, int maxFrames = 5) {
        // The frame limit turns a delivery that does not come into a failed size check in the
        // caller instead of an endless loop.
        for (int frame = 0; frame < maxFrames && deliveries.size() < count; ++frame) {
            Director::getInstance()->mainLoop(kDtSec);
        }
    }

    TempDir root;
    TextureCache* cache = nullptr;
    GateResolver* m_gate = nullptr;
    std::vector<Delivery> deliveries;
    std::thread::id m_mainThread = std::this_thread::get_id();
};

TEST_F(TextureCacheAsyncTest, DeliversOnTheMainThreadInRequestOrder) {
    // Loaded up front so that the asynchronous request for it below finds it cached, yet still has
    // to queue behind slow.png.
    ASSERT_NE(cache->addImage("cached.png"), nullptr);
    load("slow.png");
    load("quick.png");
    load("absent.png");
    load("cached.png");
    // No callback runs from inside addImageAsync, not even for the cached or the absent picture.
    EXPECT_TRUE(deliveries.empty());

    // quick.png is decoded while slow.png is held, yet waits for it.
    cache->waitForAsyncDecodes(1);
    Director::getInstance()->mainLoop(kDtSec);
    Director::getInstance()->mainLoop(kDtSec);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(cache->getPendingAsyncCount(), 4u);

    m_gate->open();
    // The argument is a running total: quick.png made one, slow.png makes two. The absent and the
    // cached picture add none, so waiting for four would not end.
    cache->waitForAsyncDecodes(2);
    stepUntilDelivered(4);
    ASSERT_EQ(deliveries.size(), 4u);
    const char* order[] = {"slow.png", "quick.png", "absent.png", "cached.png"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(deliveries[i].name, order[i]);
        EXPECT_TRUE(deliveries[i].onMainThread) << order[i];
        // Index 2 is absent.png, the one expected to be null. Its cache flag is skipped because a
        // null texture records false.
        EXPECT_EQ(deliveries[i].texture == nullptr, i == 2) << order[i];
        if (i != 2) {
            EXPECT_TRUE(deliveries[i].inCacheDuringCallback) << order[i];
        }
    }
    EXPECT_EQ(deliveries[0].texture->getPixelsWide(), 2);
    EXPECT_EQ(deliveries[1].texture->getPixels()[0], 20);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);
}

TEST_F(TextureCacheAsyncTest, SamePictureTwiceIsDecodedOnceAndSharesTheTexture) {
    m_gate->open();
    load("quick.png");
    load("quick.png");
    cache->waitForAsyncDecodes(1);
    // One decode, but still one callback for each of the two requests.
    stepUntilDelivered(2);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[0].texture, deliveries[1].texture);
    EXPECT_EQ(cache->getAsyncDecodeCount(), 1u);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

// A cache handed its own queue delivers when that queue runs, never from the frames.
TEST_F(TextureCacheAsyncTest, DeliversThroughTheQueueItWasHanded) {
    auto queue = std::make_shared<TaskQueue>();
    cache->setTaskQueue(queue);
    m_gate->open();
    load("quick.png");
    cache->waitForAsyncDecodes(1);
    // Five frames are as many as stepUntilDelivered runs by default, enough for a delivery tied to
    // frames to show up.
    for (int frame = 0; frame < 5; ++frame) Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_TRUE(deliveries.empty());
    queue->runAll();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
}

// A picture fetched ahead is decoded once, on a loader thread, and handed to the load that
// asks for it; a missing one is left for that load to report.
TEST_F(TextureCacheAsyncTest, APrefetchedPictureIsDecodedOnceAndTakenByTheLoad) {
    m_gate->open();
    cache->prefetchImage("quick.png");
    cache->prefetchImage("quick.png");
    cache->prefetchImage("absent.png");
    // The repeated prefetch and the absent file add no decode, so one is all there is to wait for.
    cache->waitForAsyncDecodes(1);
    EXPECT_EQ(cache->getTextureCount(), 0u) << "nothing is cached before it is asked for";
    Texture2D* texture = cache->addImage("quick.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(cache->getAsyncDecodeCount(), 1u);
    EXPECT_EQ(cache->addImage("quick.png"), texture);
    EXPECT_EQ(cache->addImage("absent.png"), nullptr);
}

TEST_F(TextureCacheAsyncTest, SynchronousLoadMeanwhileIsTheTextureDelivered) {
    load("slow.png");
    Texture2D* sync = cache->addImage("quick.png");
    load("quick.png");
    // Must come before the synchronous load below: restoring the slow path on this thread would
    // wait for an open() that only this thread can call.
    m_gate->open();
    Texture2D* slowNow = cache->addImage("slow.png");
    // Only slow.png needs the loader, as quick.png was already cached when its load was requested.
    cache->waitForAsyncDecodes(1);
    stepUntilDelivered(2);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].texture, slowNow);
    EXPECT_EQ(deliveries[1].texture, sync);
}

TEST_F(TextureCacheAsyncTest, BadPictureDeliversNull) {
    m_gate->open();
    writeFile(root / "broken.png", std::string("garbage"));
    load("broken.png");
    load("broken.png");
    // A failed decode counts as finished too, and both requests share it.
    cache->waitForAsyncDecodes(1);
    stepUntilDelivered(2);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[1].texture, nullptr);
    EXPECT_EQ(cache->getAsyncDecodeCount(), 1u);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheAsyncTest, DestroyWithLoadsInFlightDropsTheirCallbacks) {
    m_gate->open();
    load("slow.png");
    load("quick.png");
    TextureCache::destroyInstance();
    // The member cache points to a destroyed object from here until it is assigned again below.
    for (int frame = 0; frame < 3; ++frame) Director::getInstance()->mainLoop(kDtSec);
    EXPECT_TRUE(deliveries.empty());

    // A fresh cache loads normally.
    cache = TextureCache::getInstance();
    load("quick.png");
    cache->waitForAsyncDecodes(1);
    stepUntilDelivered(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
}

TEST_F(TextureCacheAsyncTest, CallbackMayDestroyTheCache) {
    m_gate->open();
    int calls = 0;
    cache->addImageAsync("quick.png", [&](Texture2D*) {
        ++calls;
        TextureCache::destroyInstance();
    });
    cache->addImageAsync("cached.png", [&](Texture2D*) { ++calls; });
    // Both pictures are finished before the first frame, so the second callback is ready to run
    // when the first one destroys the cache. A count of 1 shows it was dropped.
    cache->waitForAsyncDecodes(2);
    for (int frame = 0; frame < 3; ++frame) Director::getInstance()->mainLoop(kDtSec);
    EXPECT_EQ(calls, 1);
}

struct BackgroundReadCase {
    const char* label;
    bool prefetch;     // prefetchImage then addImage, else addImageAsync
    bool decodeAhead;  // a window's renderer holds decoding ahead
};

void PrintTo(const BackgroundReadCase& c, std::ostream* out) {
    *out << c.label;
}

class TextureCacheBackgroundRead : public TextureCacheAsyncTest,
                                   public ::testing::WithParamInterface<BackgroundReadCase> {};

// Headless, a loader reads the file and its header only; while a window draws, it decodes the
// pixels too, so drawing them later waits for nothing.
TEST_P(TextureCacheBackgroundRead, DecodesOnTheLoaderOnlyWhileDecodingAhead) {
    const BackgroundReadCase& c = GetParam();
    m_gate->open();
    // Held before the request is made and released after the texture has arrived, so the setting
    // covers all of the loader's work.
    if (c.decodeAhead) TextureCache::holdDecodingAhead();
    // The counter is static and keeps counting across tests, so only the difference from this
    // value means anything.
    const uint64_t before = Image::getDecodeCount();
    Texture2D* texture = nullptr;
    if (c.prefetch) {
        cache->prefetchImage("quick.png");
        // Returns in the headless case as well, so a read without pixel decoding counts as a
        // finished one here.
        cache->waitForAsyncDecodes(1);
        texture = cache->addImage("quick.png");
    } else {
        load("quick.png");
        cache->waitForAsyncDecodes(1);
        // Read or decoded, the load arrives with the first frame after it finished.
        Director::getInstance()->mainLoop(kDtSec);
        ASSERT_EQ(deliveries.size(), 1u);
        texture = deliveries[0].texture;
    }
    if (c.decodeAhead) TextureCache::releaseDecodingAhead();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->isDecoded(), c.decodeAhead);
    // Headless, the count is still before and the getPixels call below raises it to before + 1.
    // Decoding ahead, it is before + 1 already and that call adds nothing.
    EXPECT_EQ(Image::getDecodeCount(), before + (c.decodeAhead ? 1 : 0));
    EXPECT_EQ(texture->getPixels()[0], 20);
    EXPECT_EQ(Image::getDecodeCount(), before + 1);
    EXPECT_FALSE(TextureCache::isDecodingAhead());
}

// The four rows cover both ways of loading, each with and without decoding ahead.
INSTANTIATE_TEST_SUITE_P(TextureCache, TextureCacheBackgroundRead,
                         ::testing::Values(BackgroundReadCase{"load headless", false, false},
                                           BackgroundReadCase{"load beside a window", false, true},
                                           BackgroundReadCase{"prefetch headless", true, false},
                                           BackgroundReadCase{"prefetch beside a window", true,
                                                              true}),
                         eng::testsupport::CaseName());

}  // namespace
}  // namespace eng
