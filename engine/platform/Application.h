#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace eng {

class Renderer;

// How Application::run runs the game.
struct ApplicationOptions {
    // No window and no drawing: frames run as fast as they can and none is drawn; with a
    // screenshot path the last frame is drawn once, offscreen, when run() ends.
    bool headless = false;
    std::string windowTitle = "Gemwall";
    int widthPx = 1136;
    int heightPx = 640;
    // Game seconds to run, then run() returns 0; none: until quit() or the window closes.
    std::optional<double> seconds;
    // Game time added by every frame, exactly, window or not.
    double dtSec = 1.0 / 60.0;
    // When not empty, the last frame is written here as PNG when run() ends.
    std::string screenshotPath;
    // When set, called before every frame is stepped (headless, before it waits for the
    // background decodes), with the frames stepped so far.
    std::function<void(uint64_t frames)> beforeFrame;
    // When set, called after every frame has been stepped and drawn, with the frames so far.
    std::function<void(uint64_t frames)> afterFrame;
};

// The SDL2 host of the engine: makes the window (or the offscreen target) and the renderer,
// sets the Director's frame size, calls applicationDidFinishLaunching, then runs frames.
// In a window, mouse and touch become single touches in design coordinates, keys become
// engine key codes, typed text goes to the key listeners, and minimising, restoring and the
// system's background and foreground events reach the hooks below. One application runs at
// a time; the Director and its scene outlive run().
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application inside run(), or null.
    static Application* getInstance();

    // Called once the frame size is known; false ends run() with status 1.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised or the system sent the application to the background.
    virtual void applicationDidEnterBackground() {}
    // The window was restored or the application came back to the foreground.
    virtual void applicationWillEnterForeground() {}

    // Runs the game. Returns 0 after the requested seconds, on quit(), when the window is
    // closed, or after the frame in progress when SIGTERM or SIGINT arrives (a second one
    // ends the process at once); 1 when no window or renderer can be made, launching fails,
    // the seconds are more frames than a counter holds, or the screenshot cannot be written.
    int run(const ApplicationOptions& options);
    // Ends run() after the current frame.
    void quit() { m_quitRequested = true; }

    void setWindowTitle(const std::string& title);
    bool isHeadless() const { return m_options.headless; }
    bool isInBackground() const { return m_inBackground; }
    // The window's renderer; headless, the offscreen one of a screenshot run, else null.
    Renderer* getRenderer() const { return m_renderer.get(); }
    // Frames stepped since run() began.
    uint64_t getFrameCount() const { return m_frameCount; }

    // Turns one SDL event into engine input or a hook call; run() calls it for each event
    // and tests may call it directly. Window pixels map through the Director's frame size.
    void handleEvent(const SDL_Event& event);

private:
    bool createTarget();
    void destroyTarget();
    void runFrames();
    void stepFrame();
    bool writeScreenshot();
    void enterBackground();
    void enterForeground();
    Vec2 windowToDesign(float xPx, float yPx) const;

    ApplicationOptions m_options;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    bool m_videoStarted = false;
    bool m_quitRequested = false;
    bool m_inBackground = false;
    uint64_t m_frameCount = 0;
    // The one pointer or finger that is the engine's single touch.
    bool m_mouseDown = false;
    bool m_fingerDown = false;
    int64_t m_fingerId = 0;
};

}  // namespace eng
