/*
 * Puts the engine's global state into a known condition around a test and drives it by hand. The
 * constructor resets the singletons, sends log lines into a shared capture, then sets the writable
 * path, clock and design size; the destructor runs the reset again while the capture still
 * listens. Input helpers queue an event on the Director and call step, which runs one main loop
 * pass. The engine is process-wide, so two harnesses must not be alive at the same time.
 */
#include "engine/testing/EngineHarness.h"

#include "engine/assets/AnimationCache.h"
#include "engine/assets/BMFontConfiguration.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"

#include <cmath>  // std::lround for frame counts
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace eng {

namespace {
// A fixed wall-clock moment so that date-dependent code sees the same day in every run:
// 2024-01-01 00:00:00 UTC.
constexpr int64_t kDefaultClockSec = 1704067200;

// Shared by all harnesses and left alone by resetEngine, so one installation serves the whole test
// run.
bool (*s_hasFailed)() = nullptr;
}  // namespace

struct EngineHarness::LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
};

EngineHarness::EngineHarness(Size designSize) : m_log(std::make_shared<LogCapture>()) {
    resetEngine();
    // The sink holds only a weak reference, so it does not keep the capture alive; a line logged
    // after the capture is gone goes to standard error. It is installed after resetEngine, which
    // keeps teardown messages of the previous engine out of this log.
    std::weak_ptr<LogCapture> capture = m_log;
    setLogSink([capture](const std::string& line) {
        if (auto log = capture.lock()) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->lines.push_back(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
    // The directory is a member, so it was made before this body ran. The reset destroyed
    // FileUtils, so the path has to be set on the new instance.
    if (m_writableDir.isValid()) {
        FileUtils::getInstance()->setWritablePath(m_writableDir.path());
    } else {
        log("EngineHarness: no temporary directory could be made");
    }
    Clock::setNowSec(kDefaultClockSec);
    Director* director = Director::getInstance();
    director->setFrameSize(designSize.width, designSize.height);
    director->setDesignResolutionSize(designSize.width, designSize.height,
                                      ResolutionPolicy::EXACT_FIT);
}

EngineHarness::~EngineHarness() {
    // The reset runs while the sink is still set, so messages from the teardown appear in the log
    // printed below.
    resetEngine();
    Clock::useSystemClock();
    setLogSink(nullptr);
    if (s_hasFailed != nullptr && s_hasFailed()) {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        std::fprintf(stderr, "-- engine log of the failed test (%zu lines) --\n",
                     m_log->lines.size());
        for (const std::string& line : m_log->lines) std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void EngineHarness::setFailureQuery(bool (*hasFailed)()) {
    s_hasFailed = hasFailed;
}

void EngineHarness::resetEngine() {
    // Autoreleased objects go first, while the modules their destructors call still exist.
    AutoreleasePool::getInstance()->clear();
    // Transfers, sounds and the store's file belong to the engine being torn down too.
    HttpClient::destroyInstance();
    AudioEngine::destroyInstance();
    UserDefault::destroyInstance();
    UserDefault::setWriteObserver({});
    Director::destroyInstance();
    // Tasks posted while no Director ran belong to the old world too.
    TaskQueue::mainThread()->clear();
    NotificationCenter::destroyInstance();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    BMFontConfiguration::clearCache();
    Label::clearFontCache();
    // Given back while the renderer that drew it still exists.
    ParticleSystem::releaseSharedTexture();
    // The shared renderer (made on first use) belongs to the world that drew with it.
    Renderer::destroySharedRenderer();
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
    // Drained at the top but destroyed last, so objects autoreleased during the teardown above
    // still have a pool to go to.
    AutoreleasePool::destroyInstance();
}

void EngineHarness::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

void EngineHarness::step(float dtSec) {
    Director::getInstance()->mainLoop(dtSec);
}

void EngineHarness::stepSeconds(float seconds, float dtSec) {
    if (dtSec <= 0.0f) return;
    // Rounding absorbs float error: 0.5 s at 1/60 s per frame gives 30 frames, where truncating a
    // quotient of 29.99 would give 29. A negative time gives a negative count, for which
    // stepFrames does nothing.
    stepFrames(static_cast<int>(std::lround(seconds / dtSec)), dtSec);
}

void EngineHarness::stepFrames(int frames, float dtSec) {
    for (int i = 0; i < frames; ++i) step(dtSec);
}

void EngineHarness::touchDown(const Vec2& point) {
    Director::getInstance()->queueTouchBegan(0, point);
    step();
}

void EngineHarness::touchMove(const Vec2& point) {
    Director::getInstance()->queueTouchMoved(0, point);
    step();
}

void EngineHarness::touchUp(const Vec2& point) {
    Director::getInstance()->queueTouchEnded(0, point);
    step();
}

void EngineHarness::touchCancel(const Vec2& point) {
    Director::getInstance()->queueTouchCancelled(0, point);
    step();
}

void EngineHarness::tap(const Vec2& point) {
    touchDown(point);
    touchUp(point);
}

void EngineHarness::drag(const Vec2& from, const Vec2& to, int steps) {
    touchDown(from);
    int count = steps < 1 ? 1 : steps;
    // t ends at 1, so the last move reaches the end point. With 5 steps from x = 0 to x = 100 the
    // moves are at 20, 40, 60, 80 and 100, and the whole drag takes 7 frames.
    for (int i = 1; i <= count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(count);
        touchMove(from + (to - from) * t);
    }
    touchUp(to);
}

void EngineHarness::keyPress(KeyCode key) {
    Director::getInstance()->queueKeyPressed(key);
    step();
    Director::getInstance()->queueKeyReleased(key);
    step();
}

void EngineHarness::typeText(const std::string& utf8) {
    Director::getInstance()->queueTextInput(utf8);
    step();
}

void EngineHarness::setClock(int64_t epochSec) {
    Clock::setNowSec(epochSec);
}

void EngineHarness::advanceClock(double seconds) {
    Clock::advanceSec(seconds);
}

const std::vector<std::string>& EngineHarness::logLines() const {
    return m_log->lines;
}

void EngineHarness::clearLog() {
    std::lock_guard<std::mutex> lock(m_log->mutex);
    m_log->lines.clear();
}

// Matches within a line, not across lines; an empty substring matches as soon as one line is
// captured.
bool EngineHarness::hasLogLine(const std::string& substring) const {
    std::lock_guard<std::mutex> lock(m_log->mutex);
    for (const std::string& line : m_log->lines) {
        if (line.find(substring) != std::string::npos) return true;
    }
    return false;
}

}  // namespace eng
