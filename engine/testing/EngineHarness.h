#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/KeyCode.h"
#include "engine/testing/TemporaryDirectory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;

// A fresh engine for one test: every engine singleton is destroyed first, log lines are captured,
// a temporary writable directory exists for the harness's lifetime, and time only moves when the
// test steps it. The destructor tears the engine down again and removes the directory.
// Input helpers queue events and step one frame so they are dispatched.
// Captured log lines are kept to the harness: the destructor writes them to standard error only
// when the failure query (see setFailureQuery) says the test failed.
class EngineHarness {
public:
    static constexpr float kDefaultDtSec = 1.0f / 60.0f;

    explicit EngineHarness(Size designSize = Size(960.0f, 640.0f));
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // Destroys every engine singleton that exists and empties every class-wide cache: the
    // autorelease pool (drained first), transfers, audio, the store and its write observer, the
    // Director and the main thread's task queue, notifications, animations, sprite frames,
    // bitmap fonts, the labels' open system fonts, the particles' shared dot, the shared
    // renderer, textures and files. Fixtures call it (with the game's own reset, GameWorld) and
    // nothing else.
    static void resetEngine();

    // Asked by the destructor whether the running test failed; the test program installs it once
    // (tests/support does, for GoogleTest). Without one the log is never printed.
    static void setFailureQuery(bool (*hasFailed)());

    // Runs scene as the running scene (replacing one that runs, effective after one step).
    void runScene(Scene* scene);

    // One frame of dtSec.
    void step(float dtSec = kDefaultDtSec);
    // Frames of dtSec covering seconds: round(seconds / dtSec) frames.
    void stepSeconds(float seconds, float dtSec = kDefaultDtSec);
    void stepFrames(int frames, float dtSec = kDefaultDtSec);

    // Touch id 0 at design points; each call steps one frame.
    void touchDown(const Vec2& point);
    void touchMove(const Vec2& point);
    void touchUp(const Vec2& point);
    void touchCancel(const Vec2& point);
    // Down and up at point.
    void tap(const Vec2& point);
    // Down at from, steps moves ending at to, up at to.
    void drag(const Vec2& from, const Vec2& to, int steps = 5);
    // Press and release, one frame each.
    void keyPress(KeyCode key);
    void typeText(const std::string& utf8);

    // The engine clock (eng::Clock) in whole seconds since the epoch.
    void setClock(int64_t epochSec);
    void advanceClock(double seconds);

    const std::vector<std::string>& logLines() const;
    void clearLog();
    bool hasLogLine(const std::string& substring) const;

    // The temporary writable directory, ending with '/'.
    const std::string& getWritableDir() const { return m_writableDir.path(); }

private:
    struct LogCapture;
    std::shared_ptr<LogCapture> m_log;
    // Removed after the destructor has closed the engine (and its store) down.
    TemporaryDirectory m_writableDir{"gemwall-test"};
};

}  // namespace eng
