#include "engine/platform/Application.h"

#include "engine/assets/Image.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <signal.h>  // sigaction: SIGTERM and SIGINT end a run cleanly

#include <cmath>
#include <csignal>

namespace eng {

namespace {
Application* g_running = nullptr;
// The first SIGTERM or SIGINT during run(): the run ends after the frame in progress.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    g_stopSignal = signal;
}

// Catches SIGTERM and SIGINT while it lives and puts the previous handlers back after.
// SA_RESETHAND: a second signal finds the default action again and ends a stuck run at once.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(SIGTERM, &action, &m_previousTerm);
        sigaction(SIGINT, &action, &m_previousInt);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &m_previousTerm, nullptr);
        sigaction(SIGINT, &m_previousInt, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_previousTerm {};
    struct sigaction m_previousInt {};
};
// 2^64: the frame counter's range.
constexpr double kMaxFrames = 18446744073709551616.0;
}  // namespace

Application::Application() = default;

Application::~Application() {
    if (g_running == this) g_running = nullptr;
    destroyTarget();
}

Application* Application::getInstance() {
    return g_running;
}

void Application::setWindowTitle(const std::string& title) {
    m_options.windowTitle = title;
    if (m_window != nullptr) SDL_SetWindowTitle(m_window, title.c_str());
}

bool Application::createTarget() {
    if (m_options.widthPx <= 0 || m_options.heightPx <= 0) {
        log("Application: window size %d x %d is empty", m_options.widthPx, m_options.heightPx);
        return false;
    }
    if (m_options.headless) {
        // A headless run draws nothing while it runs; a screenshot draws its last frame once.
        if (m_options.screenshotPath.empty()) return true;
        m_renderer = Renderer::createOffscreen(m_options.widthPx, m_options.heightPx);
        return m_renderer != nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Application: no video: %s", SDL_GetError());
        return false;
    }
    m_videoStarted = true;
    m_window = SDL_CreateWindow(m_options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, m_options.widthPx, m_options.heightPx,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (m_window == nullptr) {
        log("Application: cannot open a window: %s", SDL_GetError());
        return false;
    }
    m_renderer = Renderer::createForWindow(m_window);
    return m_renderer != nullptr;
}

void Application::destroyTarget() {
    if (Director::hasInstance() && Director::getInstance()->getRenderer() == m_renderer.get()) {
        Director::getInstance()->setRenderer(nullptr);
    }
    m_renderer.reset();
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
}

int Application::run(const ApplicationOptions& options) {
    if (g_running != nullptr) {
        log("Application: another application is running");
        return 1;
    }
    if (!(options.dtSec > 0) || (options.seconds && !(*options.seconds >= 0))) {
        log("Application: dt must be positive and seconds not negative");
        return 1;
    }
    if (options.seconds && !(*options.seconds / options.dtSec < kMaxFrames)) {
        log("Application: %g seconds of %g s frames are more frames than can be counted",
            *options.seconds, options.dtSec);
        return 1;
    }
    // From here on a stop signal ends the run cleanly, during launching too (no frame then).
    StopSignals signals;
    m_options = options;
    m_quitRequested = false;
    m_inBackground = false;
    m_frameCount = 0;
    m_mouseDown = m_fingerDown = false;
    if (!createTarget()) {
        destroyTarget();
        return 1;
    }
    g_running = this;
    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(m_options.widthPx),
                           static_cast<float>(m_options.heightPx));
    // Headless frames are not drawn: game time and game state never depend on drawing, and
    // drawing is most of what a frame would cost.
    director->setRenderer(m_options.headless ? nullptr : m_renderer.get());
    int status = 0;
    if (!applicationDidFinishLaunching()) {
        log("Application: launching failed");
        status = 1;
    } else {
        log("Application: running %s at %d x %d", m_options.headless ? "headless" : "in a window",
            m_options.widthPx, m_options.heightPx);
        runFrames();
        if (g_stopSignal != 0) {
            log("Application: signal %d: stopped after frame %llu", static_cast<int>(g_stopSignal),
                static_cast<unsigned long long>(m_frameCount));
        }
        if (!m_options.screenshotPath.empty() && !writeScreenshot()) status = 1;
    }
    destroyTarget();
    g_running = nullptr;
    return status;
}

void Application::runFrames() {
    // A frame count, not a clock, decides the end: game time is frames times dt exactly.
    const bool bounded = m_options.seconds.has_value();
    const uint64_t frames =
        bounded ? static_cast<uint64_t>(std::ceil(*m_options.seconds / m_options.dtSec - 1e-9)) : 0;
    const uint64_t ticksPerSec = SDL_GetPerformanceFrequency();
    uint64_t nextFrameAt = SDL_GetPerformanceCounter();
    Director* director = Director::getInstance();
    while (!m_quitRequested && g_stopSignal == 0 && (!bounded || m_frameCount < frames)) {
        SDL_Event event;
        if (m_window != nullptr) {
            if (!director->isAnimating()) {
                // In the background: no frames, just wait for the window to come back.
                if (SDL_WaitEventTimeout(&event, 100) != 0) handleEvent(event);
                nextFrameAt = SDL_GetPerformanceCounter();
                continue;
            }
            while (SDL_PollEvent(&event) != 0) handleEvent(event);
            if (m_quitRequested) break;
        }
        stepFrame();
        if (m_window != nullptr) {
            const double intervalSec = std::max(0.0f, director->getAnimationInterval());
            nextFrameAt += static_cast<uint64_t>(intervalSec * static_cast<double>(ticksPerSec));
            const uint64_t now = SDL_GetPerformanceCounter();
            if (now < nextFrameAt) {
                SDL_Delay(static_cast<uint32_t>((nextFrameAt - now) * 1000 / ticksPerSec));
            } else {
                nextFrameAt = now;  // late: do not rush to catch up
            }
        }
    }
}

void Application::stepFrame() {
    if (m_options.beforeFrame) m_options.beforeFrame(m_frameCount);
    // Headless frames take no wall time to speak of: a picture still decoding in the
    // background would otherwise arrive after a number of frames that depends on the machine.
    if (m_options.headless) TextureCache::getInstance()->waitForQueuedDecodes();
    Director::getInstance()->mainLoop(static_cast<float>(m_options.dtSec));
    ++m_frameCount;
    if (m_options.afterFrame) m_options.afterFrame(m_frameCount);
}

bool Application::writeScreenshot() {
    // Drawing again without stepping gives the picture of the last frame.
    Image image;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!m_renderer->renderToImage(scene, image) || !image.saveToFile(m_options.screenshotPath)) {
        log("Application: screenshot %s not written", m_options.screenshotPath.c_str());
        return false;
    }
    return true;
}

void Application::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    applicationWillEnterForeground();
}

}  // namespace eng
