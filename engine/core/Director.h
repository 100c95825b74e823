#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TaskQueue.h"
#include "engine/core/KeyCode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class ActionManager;
class EventDispatcher;
class RendererHook;
class Scene;
class Scheduler;

// How the design area is fitted into the window.
enum class ResolutionPolicy {
    EXACT_FIT,     // stretched in both directions to fill the window; the aspect may distort
    NO_BORDER,     // uniform scale filling the window; the overflowing side is cropped
    SHOW_ALL,      // uniform scale showing all of it; borders on the short side
    FIXED_HEIGHT,  // the design height is kept, the design width follows the window's aspect
    FIXED_WIDTH,   // the design width is kept, the design height follows the window's aspect
};

// The running scene and the frame loop. One frame, mainLoop(dtSec):
//   1. pending scene replacement takes effect, then the main-thread tasks run;
//   2. the scheduler fires due schedules, then actions step (skipped while paused);
//   3. touch, key and text events queued since the last frame are dispatched;
//   4. the running scene is drawn when a renderer is attached;
//   5. the autorelease pool is drained.
// While paused, schedules and actions stand still and stepped time does not advance; tasks,
// input and drawing go on.
class Director {
public:
    static Director* getInstance();
    // Ends the running scene (onExit, cleanup) and frees the modules.
    static void destroyInstance();
    // True when an instance exists; asking never creates one.
    static bool hasInstance();

    // Starts scene at once when none runs (onEnter now); otherwise the same as replaceScene.
    void runWithScene(Scene* scene);
    // The scene replaces the running one at the start of the next frame; the last request of
    // a frame wins. Asking for the running scene keeps it and drops a pending replacement.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    // The scene waiting to replace the running one, or null.
    Scene* getNextScene() const;

    void mainLoop(float dtSec);

    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Whether the platform should run frames (off while the app is in the background).
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(float intervalSec) { m_animationIntervalSec = intervalSec; }
    float getAnimationInterval() const { return m_animationIntervalSec; }

    // Design resolution in design units; the window size in pixels.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    void setFrameSize(float widthPx, float heightPx);
    Size getFrameSize() const { return m_frameSizePx; }
    // The design size (after FIXED_HEIGHT / FIXED_WIDTH have adapted it).
    Size getWinSize() const { return m_designSize; }
    // The part of the design area the window shows, and its bottom-left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design unit horizontally and vertically.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Where the design area lies in the window: pixels, origin top left (may exceed the window).
    Rect getViewportRect() const;
    // A window pixel (origin top left, y down) to a design point (origin bottom left, y up).
    Vec2 convertFrameToDesign(const Vec2& pixelTopLeftOrigin) const;
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    // The queue of main-thread tasks this Director runs at the start of each frame (the main
    // thread's, TaskQueue::mainThread()); it is cleared when the Director goes.
    TaskQueue* getTaskQueue() { return m_taskQueue.get(); }
    const std::shared_ptr<TaskQueue>& getSharedTaskQueue() const { return m_taskQueue; }

    uint64_t getTotalFrames() const { return m_totalFrames; }
    // Stepped game time: the sum of the dtSec of unpaused frames.
    double getElapsedSec() const { return m_elapsedSec; }

    // The renderer is borrowed; pass null to detach it.
    void setRenderer(RendererHook* renderer) { m_renderer = renderer; }
    RendererHook* getRenderer() const { return m_renderer; }

    // Input collected by the platform between frames, dispatched in step 3 in arrival order.
    void queueTouchBegan(int id, const Vec2& designPoint);
    void queueTouchMoved(int id, const Vec2& designPoint);
    void queueTouchEnded(int id, const Vec2& designPoint);
    void queueTouchCancelled(int id, const Vec2& designPoint);
    void queueKeyPressed(KeyCode key);
    void queueKeyReleased(KeyCode key);
    void queueTextInput(const std::string& utf8);
    // The text an input method is composing (not typed yet); empty when the composition ends.
    void queueTextComposition(const std::string& utf8);

private:
    struct InputEvent {
        enum class Kind {
            TOUCH_BEGAN,
            TOUCH_MOVED,
            TOUCH_ENDED,
            TOUCH_CANCELLED,
            KEY_PRESSED,
            KEY_RELEASED,
            TEXT,
            COMPOSITION
        };
        Kind kind;
        int touchId;
        Vec2 location;
        KeyCode key;
        std::string text;
    };

    Director();
    ~Director();
    void switchToNextScene();
    void dispatchInput();
    void updateViewport();

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::shared_ptr<TaskQueue> m_taskQueue = TaskQueue::mainThread();
    RendererHook* m_renderer = nullptr;
    std::vector<InputEvent> m_input;
    std::vector<InputEvent> m_dispatching;

    bool m_paused = false;
    bool m_animating = true;
    float m_animationIntervalSec = 1.0f / 60.0f;
    uint64_t m_totalFrames = 0;
    double m_elapsedSec = 0.0;

    Size m_requestedDesignSize{960.0f, 640.0f};
    Size m_designSize{960.0f, 640.0f};
    Size m_frameSizePx{960.0f, 640.0f};
    ResolutionPolicy m_policy = ResolutionPolicy::EXACT_FIT;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Rect m_viewportPx{0.0f, 0.0f, 960.0f, 640.0f};
};

}  // namespace eng
