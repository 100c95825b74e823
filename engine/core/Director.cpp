/*
 * Owns the frame loop, the running scene and the mapping between frame pixels and design points.
 * Each mainLoop() call switches scenes if one is waiting, runs posted tasks, advances the
 * scheduler and then the actions, delivers queued input, draws, and drains the autorelease pool.
 * Input and scene replacements are stored when requested and take effect at fixed points of the
 * frame. The viewport is recomputed whenever the design or frame size changes, and the conversions
 * read its result.
 */
#include "engine/core/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/RendererHook.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

namespace {
Director* s_director = nullptr;
}

Director* Director::getInstance() {
    // Created on first use, so a call after destroyInstance() makes a fresh director.
    if (s_director == nullptr) s_director = new Director();
    return s_director;
}

void Director::destroyInstance() {
    if (s_director == nullptr) return;
    Director* director = s_director;
    // The scenes end while the modules still exist: their nodes unschedule and stop actions.
    RefPtr<Scene> running = std::move(director->m_runningScene);
    director->m_nextScene = nullptr;
    if (running) {
        // Touches are cancelled while the scene is still alive, before it exits and cleans up.
        director->m_eventDispatcher->cancelAllTouches(running.get());
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    // Drops this function's reference while the scheduler, action manager and dispatcher can still
    // be called by node destructors.
    running = nullptr;
    // What the modules still hold is released with no director to call back into.
    s_director = nullptr;
    delete director;
}

bool Director::hasInstance() {
    return s_director != nullptr;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    // destroyInstance() has already cleared s_director, so code reached from here should ask
    // hasInstance(); getInstance() would build a second director. Queued tasks are dropped without
    // running.
    m_taskQueue->clear();
    m_eventDispatcher->removeAllEventListeners();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (m_runningScene) {
        log("Director::runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    // Set before onEnter(), so code run there already sees this scene as the running one. The
    // start is immediate, while replaceScene() waits for the next frame.
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        log("Director::replaceScene: null scene");
        return;
    }
    // The running scene asked for again stays as it is: switching would end it (onExit and
    // cleanup) and never start it again, leaving a scene that takes no input and no time.
    if (scene == m_runningScene.get()) {
        log("Director::replaceScene: the scene already runs; it stays");
        // Asking for the running scene also cancels a switch requested earlier.
        m_nextScene = nullptr;
        return;
    }
    // The last request before the next frame wins; a scene still waiting loses this reference.
    m_nextScene = scene;
}

Scene* Director::getRunningScene() const {
    return m_runningScene.get();
}

Scene* Director::getNextScene() const {
    return m_nextScene.get();
}

void Director::switchToNextScene() {
    // Both members are emptied first, so a replaceScene() made while the old scene exits is kept
    // for the next frame rather than overwritten.
    RefPtr<Scene> next = std::move(m_nextScene);
    RefPtr<Scene> previous = std::move(m_runningScene);
    if (previous) {
        m_eventDispatcher->cancelAllTouches(previous.get());
        if (previous->isRunning()) previous->onExit();
        previous->cleanup();
    }
    m_runningScene = next;
    if (next && next != previous) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // previous is released here, usually destroying the old scene and its nodes.
}

void Director::mainLoop(float dtSec) {
    // A clock that steps back counts as no time passed, so elapsed time never decreases.
    if (dtSec < 0.0f) dtSec = 0.0f;
    ++m_totalFrames;
    if (m_nextScene) switchToNextScene();
    m_taskQueue->runAll();
    // Pausing stops the scheduler and actions; scene switches, tasks, input and drawing go on.
    if (!m_paused) {
        m_elapsedSec += dtSec;
        // Called before the scheduler, so actions its callbacks start now wait for the next frame
        // instead of being charged time from before they existed.
        m_actionManager->beginFrame();
        m_scheduler->update(dtSec);
        // The scale is read after the scheduler ran, so a callback's change applies at once: a
        // 0.02 s frame at scale 0.5 steps actions by 0.01 s, while m_elapsedSec grows by the full
        // 0.02.
        m_actionManager->update(dtSec * m_scheduler->getTimeScale());
    }
    dispatchInput();
    if (m_renderer != nullptr && m_runningScene) m_renderer->drawScene(m_runningScene.get());
    // Drained last, so objects autoreleased during the frame remain valid through input and
    // drawing.
    AutoreleasePool::getInstance()->clear();
}

void Director::pause() {
    m_paused = true;
}

void Director::resume() {
    m_paused = false;
}

void Director::dispatchInput() {
    if (m_input.empty()) return;
    // Events queued by handlers wait for the next frame.
    m_dispatching.swap(m_input);
    for (const InputEvent& event : m_dispatching) {
        // Null when no scene runs; events are still passed on to the dispatcher.
        Scene* scene = m_runningScene.get();
        using Kind = InputEvent::Kind;
        using Phase = EventDispatcher::TouchPhase;
        switch (event.kind) {
            case Kind::TOUCH_BEGAN:
                m_eventDispatcher->dispatchTouch(scene, Phase::BEGAN, event.touchId,
                                                 event.location);
                break;
            case Kind::TOUCH_MOVED:
                m_eventDispatcher->dispatchTouch(scene, Phase::MOVED, event.touchId,
                                                 event.location);
                break;
            case Kind::TOUCH_ENDED:
                m_eventDispatcher->dispatchTouch(scene, Phase::ENDED, event.touchId,
                                                 event.location);
                break;
            case Kind::TOUCH_CANCELLED:
                m_eventDispatcher->dispatchTouch(scene, Phase::CANCELLED, event.touchId,
                                                 event.location);
                break;
            case Kind::KEY_PRESSED:
                m_eventDispatcher->dispatchKey(scene, event.key, true);
                break;
            case Kind::KEY_RELEASED:
                m_eventDispatcher->dispatchKey(scene, event.key, false);
                break;
            case Kind::TEXT:
                m_eventDispatcher->dispatchTextInput(scene, event.text);
                break;
            case Kind::COMPOSITION:
                m_eventDispatcher->dispatchTextComposition(scene, event.text);
                break;
        }
    }
    m_dispatching.clear();
}

void Director::queueTouchBegan(int id, const Vec2& designPoint) {
    // The queue functions take no lock, so they must not run at the same time as mainLoop().
    // Fields that an event kind does not use get neutral values.
    m_input.push_back({InputEvent::Kind::TOUCH_BEGAN, id, designPoint, KeyCode::KEY_NONE, {}});
}

void Director::queueTouchMoved(int id, const Vec2& designPoint) {
    m_input.push_back({InputEvent::Kind::TOUCH_MOVED, id, designPoint, KeyCode::KEY_NONE, {}});
}

void Director::queueTouchEnded(int id, const Vec2& designPoint) {
    m_input.push_back({InputEvent::Kind::TOUCH_ENDED, id, designPoint, KeyCode::KEY_NONE, {}});
}

void Director::queueTouchCancelled(int id, const Vec2& designPoint) {
    m_input.push_back({InputEvent::Kind::TOUCH_CANCELLED, id, designPoint, KeyCode::KEY_NONE, {}});
}

void Director::queueKeyPressed(KeyCode key) {
    m_input.push_back({InputEvent::Kind::KEY_PRESSED, 0, Vec2::ZERO, key, {}});
}

void Director::queueKeyReleased(KeyCode key) {
    m_input.push_back({InputEvent::Kind::KEY_RELEASED, 0, Vec2::ZERO, key, {}});
}

void Director::queueTextInput(const std::string& utf8) {
    m_input.push_back({InputEvent::Kind::TEXT, 0, Vec2::ZERO, KeyCode::KEY_NONE, utf8});
}

void Director::queueTextComposition(const std::string& utf8) {
    m_input.push_back({InputEvent::Kind::COMPOSITION, 0, Vec2::ZERO, KeyCode::KEY_NONE, utf8});
}

// ---- design resolution ----

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Both sizes end up as divisors in the scale computation, so zero or negative ones are turned
    // away and the previous setting stays.
    if (width <= 0.0f || height <= 0.0f) {
        log("Director: design resolution %gx%g refused", width, height);
        return;
    }
    m_requestedDesignSize = Size(width, height);
    m_policy = policy;
    updateViewport();
}

void Director::setFrameSize(float widthPx, float heightPx) {
    if (widthPx <= 0.0f || heightPx <= 0.0f) {
        log("Director: frame size %gx%g refused", widthPx, heightPx);
        return;
    }
    m_frameSizePx = Size(widthPx, heightPx);
    updateViewport();
}

void Director::updateViewport() {
    float fw = m_frameSizePx.width;
    float fh = m_frameSizePx.height;
    // Starts from the requested size each time; the fixed policies change the copy, and reusing
    // their result would carry one frame size's adjustment into the next.
    Size design = m_requestedDesignSize;
    float sx = fw / design.width;
    float sy = fh / design.height;
    // With a design of 800x600 and a frame of 1600x900, sx is 2 and sy is 1.5. NO_BORDER takes 2,
    // SHOW_ALL takes 1.5, FIXED_HEIGHT widens the design to about 1067, and FIXED_WIDTH lowers its
    // height to 450.
    switch (m_policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            design.width = fw / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = fh / sy;
            break;
    }
    m_designSize = design;
    m_scaleX = sx;
    m_scaleY = sy;
    float vw = design.width * sx;
    float vh = design.height * sy;
    // Centres the scaled design in the frame. In that example SHOW_ALL gives 1200x900 at x 200,
    // leaving side bars, and NO_BORDER gives 1600x1200 at y -150, cropping top and bottom.
    m_viewportPx = Rect((fw - vw) * 0.5f, (fh - vh) * 0.5f, vw, vh);
}

Size Director::getVisibleSize() const {
    if (m_policy != ResolutionPolicy::NO_BORDER) return m_designSize;
    // NO_BORDER alone crops the design: a 1600x900 frame at scale 2 shows 800x450 points.
    return Size(m_frameSizePx.width / m_scaleX, m_frameSizePx.height / m_scaleY);
}

Vec2 Director::getVisibleOrigin() const {
    if (m_policy != ResolutionPolicy::NO_BORDER) return Vec2::ZERO;
    Size visible = getVisibleSize();
    // The crop is equal on both sides, so 450 visible points out of 600 start at y 75.
    return Vec2((m_designSize.width - visible.width) * 0.5f,
                (m_designSize.height - visible.height) * 0.5f);
}

Rect Director::getViewportRect() const {
    return m_viewportPx;
}

Vec2 Director::convertFrameToDesign(const Vec2& pixelTopLeftOrigin) const {
    float x = (pixelTopLeftOrigin.x - m_viewportPx.origin.x) / m_scaleX;
    float yDown = (pixelTopLeftOrigin.y - m_viewportPx.origin.y) / m_scaleY;
    // Frame y grows downwards and design y upwards, hence the flip. With a viewport at x 200 and
    // scale 1.5, pixel (200, 0) becomes (0, 600); pixels in the side bars fall outside the design
    // range.
    return Vec2(x, m_designSize.height - yDown);
}

Vec2 Director::convertDesignToFrame(const Vec2& designPoint) const {
    // Exact reverse of convertFrameToDesign() apart from rounding, so both must change together.
    return Vec2(m_viewportPx.origin.x + designPoint.x * m_scaleX,
                m_viewportPx.origin.y + (m_designSize.height - designPoint.y) * m_scaleY);
}

}  // namespace eng
