#pragma once

#include "engine/platform/Application.h"

#include <thread>

// The game's entry points: the launch sequence, and going to the background and back.
class AppDelegate : public eng::Application {
public:
    ~AppDelegate() override;
    // Sets up the view for the frame's shape, starts analytics, seeds the random generator,
    // installs the resource rules and search paths, and runs the launch loading scene. The
    // sound device opens meanwhile on a loader thread: opening it can take a tenth of a
    // second, which no frame should wait for.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses the music; nothing needs saving (the store writes
    // through).
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes the music when music is switched on.
    void applicationWillEnterForeground() override;

    // The design resolution the launch picks for a frame: 1136 x 640 when the frame is wider
    // than 16:10, else 960 x 640.
    static eng::Size designSizeForFrame(const eng::Size& framePx);

private:
    std::thread m_audioOpener;
};
