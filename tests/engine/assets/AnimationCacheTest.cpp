/*
 * Adds, finds and removes named animations in the shared AnimationCache, with the autorelease pool
 * emptied in between.
 */
#include "engine/assets/AnimationCache.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/testing/EngineHarness.h"
#include "tests/engine/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using testing_assets::LogCapture;

class AnimationCacheTest : public ::testing::Test {
protected:
    // The cache is a singleton, so its contents would otherwise carry over into the next test.
    void TearDown() override { eng::EngineHarness::resetEngine(); }
    void endFrame() { AutoreleasePool::getInstance()->clear(); }
};

TEST_F(AnimationCacheTest, KeepsNamedAnimations) {
    AnimationCache* animations = AnimationCache::getInstance();
    Animation* walk = Animation::create({}, 0.1f);
    animations->addAnimation(walk, "walk");
    animations->addAnimation(nullptr, "none");
    animations->addAnimation(Animation::create({}, 0.2f), "run");
    // Emptying the pool drops its references, so walk is found below only if the cache holds one
    // itself.
    endFrame();
    EXPECT_EQ(animations->getAnimation("walk"), walk);
    // Three were added, but the null one is not kept.
    EXPECT_EQ(animations->getAnimationCount(), 2u);

    // Capturing starts here, so the single line counted comes from the failed lookup.
    LogCapture logs;
    EXPECT_EQ(animations->getAnimation("none"), nullptr);
    EXPECT_EQ(logs.count("none"), 1);
    animations->removeAnimation("walk");
    EXPECT_EQ(animations->getAnimation("walk"), nullptr);
    animations->removeAllAnimations();
    EXPECT_EQ(animations->getAnimationCount(), 0u);
}

}  // namespace
}  // namespace eng
