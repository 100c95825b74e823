/*
 * Exercises the test harness itself: frame stepping, design size, the temporary writable
 * directory, log capture, the controlled clock, simulated input and the engine reset. Each test
 * builds an EngineHarness on its stack and then looks at the engine through its singletons, so the
 * harness's scope bounds the engine state being checked. The parameterised part at the end fills
 * one class-wide cache, resets the engine while the harness object stays alive, and runs the same
 * check before and after.
 */
#include "engine/assets/FileUtils.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/testing/EngineHarness.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace eng {
namespace {

TEST(EngineHarness, StepsExactFrameCounts) {
    EngineHarness harness;
    // With no step given, one second is 60 frames. The second argument below is the length of a
    // step, so 0.7 s in steps of 0.1 s adds 7 frames, 67 in total. The quotient of those two
    // floats is a hair under 7, so a count that simply truncates could lose the last frame.
    harness.stepSeconds(1.0f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 60u);
    harness.stepSeconds(0.7f, 0.1f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 67u);
    EXPECT_NEAR(Director::getInstance()->getElapsedSec(), 1.7, 1e-5);
}

TEST(EngineHarness, EachHarnessStartsFromAFreshEngine) {
    // Declared outside the inner scope so the lambda's reference stays valid even if the observer
    // outlived its harness; the ping would then be counted instead of touching a dead variable.
    int leftover = 0;
    {
        EngineHarness harness;
        NotificationCenter::getInstance()->addObserver(
            &leftover, [&leftover](Ref*) { ++leftover; }, "ping");
        Director::getInstance()->getScheduler();
        harness.stepFrames(3);
    }
    // Built after the first harness is gone. Neither the observer, which the test does not remove
    // itself, nor the 3 stepped frames may carry over.
    EngineHarness harness;
    NotificationCenter::getInstance()->postNotification("ping");
    EXPECT_EQ(leftover, 0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(960, 640));
}

TEST(EngineHarness, DesignSizeIsApplied) {
    EngineHarness harness(Size(1136, 640));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1136, 640));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1136, 640));
}

TEST(EngineHarness, WritableDirectoryLivesAsLongAsTheHarness) {
    std::string dir;
    {
        EngineHarness harness;
        dir = harness.getWritableDir();
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(dir.back(), '/');
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), dir);
        // Leaves the directory non-empty, so the last check also needs the harness to delete the
        // contents. The path ends in '/', which is why a file name can be appended directly.
        EXPECT_TRUE(FileUtils::getInstance()->writeStringToFile("x", dir + "file.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(EngineHarness, CapturesLogLines) {
    EngineHarness harness;
    log("hello %d", 5);
    EXPECT_TRUE(harness.hasLogLine("hello 5"));
    EXPECT_FALSE(harness.hasLogLine("goodbye"));
    EXPECT_EQ(harness.logLines().back(), "hello 5");
    harness.clearLog();
    EXPECT_TRUE(harness.logLines().empty());
}

TEST(EngineHarness, ClockIsFixedUntilSetOrAdvanced) {
    EngineHarness harness;
    int64_t start = Clock::nowSec();
    harness.stepSeconds(2.0f);
    // Two seconds of frames leave the clock where it was; it moves only through the calls below.
    // 1000 + 86400.5 is 87400.5, and nowSec drops the half.
    EXPECT_EQ(Clock::nowSec(), start);
    harness.setClock(1000);
    harness.advanceClock(86400.5);
    EXPECT_EQ(Clock::nowSec(), 87400);
}

TEST(EngineHarness, TapsDragsAndKeysReachListeners) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    std::vector<std::string> heard;
    auto* touches = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that the moved and ended callbacks would not
    // follow.
    touches->onTouchBegan = [&heard](Touch* t, Event*) {
        heard.push_back("began " + std::to_string(int(t->getLocation().x)));
        return true;
    };
    touches->onTouchMoved = [&heard](Touch* t, Event*) {
        heard.push_back("moved " + std::to_string(int(t->getLocation().x)));
    };
    touches->onTouchEnded = [&heard](Touch* t, Event*) {
        heard.push_back("ended " + std::to_string(int(t->getLocation().x)));
    };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&heard](KeyCode key, Event*) {
        heard.push_back("key " + std::to_string(int(key)));
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    harness.tap(Vec2(5, 5));
    // Two steps from x 10 to x 30 give moves at 20 and 30, and the touch ends where the last move
    // was. A tap reports no move.
    harness.drag(Vec2(10, 0), Vec2(30, 0), 2);
    harness.keyPress(KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(heard, (std::vector<std::string>{"began 5", "ended 5", "began 10", "moved 20",
                                               "moved 30", "ended 30", "key 7"}));
}

// A class-wide cache the engine's reset must empty. fill puts something in it and returns a
// check that stays true while the cache still holds that thing.
struct CacheCase {
    const char* name;
    // The returned check runs once before the reset and once after it, so what it captures must
    // outlive fill's own locals.
    std::function<std::function<bool()>(EngineHarness&)> fill;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CacheCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineReset : public ::testing::TestWithParam<CacheCase> {};

TEST_P(EngineReset, EmptiesTheCache) {
    const CacheCase& c = GetParam();
    EngineHarness harness;
    // The cases load their files by bare name, so the directory must be searched before fill runs.
    FileUtils::getInstance()->addSearchPath(harness.getWritableDir());
    const std::function<bool()> stillHeld = c.fill(harness);
    // Guards against an empty pass: if the cache had held nothing, the check after the reset would
    // prove nothing.
    ASSERT_TRUE(stillHeld()) << c.name << ": kept while the engine lives";
    // The harness object survives this call, and with it the directory and the files fill wrote,
    // so the second check can load them again.
    EngineHarness::resetEngine();
    // The files module is new too: point it at the harness's directory again.
    FileUtils::getInstance()->setWritablePath(harness.getWritableDir());
    FileUtils::getInstance()->addSearchPath(harness.getWritableDir());
    EXPECT_FALSE(stillHeld()) << c.name;
}

// An emitter whose picture is missing draws the shared soft dot.
const char* kDotEmitter =
    "<plist><dict><key>maxParticles</key><real>4</real>"
    "<key>particleLifespan</key><real>1</real>"
    "<key>textureFileName</key><string>no_such_picture.png</string></dict></plist>";

INSTANTIATE_TEST_SUITE_P(
    EngineHarness, EngineReset,
    ::testing::Values(
        CacheCase{"the store's write observer",
                  [](EngineHarness&) {
                      // Shared between the observer and the check, because both outlive this
                      // function.
                      auto heard = std::make_shared<int>(0);
                      UserDefault::setWriteObserver(
                          [heard](const std::string&, const std::string&) { ++*heard; });
                      return [heard] {
                          *heard = 0;
                          UserDefault::getInstance()->setIntegerForKey("probe", 1);
                          return *heard > 0;
                      };
                  }},
        CacheCase{"the particles' shared dot",
                  [](EngineHarness& harness) {
                      FileUtils::getInstance()->writeStringToFile(
                          kDotEmitter, harness.getWritableDir() + "dot.plist");
                      RefPtr<ParticleSystem> first(ParticleSystem::create("dot.plist"));
                      // Held, so a new dot can never take the old one's address.
                      RefPtr<Texture2D> dot(first ? first->getTexture() : nullptr);
                      // Keeps a reference to the old texture across the reset. If the first
                      // emitter failed to load, dot is null and the check returns false, which
                      // stops the test at its first assertion.
                      return [dot] {
                          RefPtr<ParticleSystem> next(ParticleSystem::create("dot.plist"));
                          return dot && next && next->getTexture() == dot.get();
                      };
                  }},
        CacheCase{"the labels' open fonts",
                  [](EngineHarness& harness) {
                      // A font file that cannot be read is remembered and logged once.
                      FileUtils::getInstance()->writeStringToFile(
                          "not a font", harness.getWritableDir() + "broken.ttf");
                      RefPtr<Label> label(Label::createWithTTF("a", "broken.ttf", 20.0f));
                      return [&harness] {
                          // Cleared first, because the failure logged while filling would still
                          // match. Silence now means the failure was remembered; a new line means
                          // the font was tried afresh.
                          harness.clearLog();
                          RefPtr<Label> again(Label::createWithTTF("b", "broken.ttf", 20.0f));
                          return !harness.hasLogLine("Label: cannot open font");
                      };
                  }}),
    testsupport::CaseName());

}  // namespace
}  // namespace eng
