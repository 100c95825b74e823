/*
 * Drives an application object through complete runs, headless and windowed, and checks its exit
 * status, frame count, elapsed time, log lines and the pixels of the picture it saves. A test
 * stores a launch function in the app, adjusts the shared options and calls run, which calls that
 * function to build the scene on the Director. The input tests skip run: they pass SDL events
 * straight to handleEvent, step the harness and read what the listeners logged. The Director's
 * state outlives a run, so tests read its clock afterwards, and those that depend on a fresh clock
 * or scene reset the engine first.
 */
#include "engine/platform/Application.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Drawable.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/platform/RenderTestSupport.h"

#include <SDL.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
namespace {

class TestApp : public Application {
public:
    // Swapped per test. Returning false makes run end with status 1.
    std::function<bool()> launch;
    // Counted rather than flagged, so that a second minimise in a row can be told from the first.
    int backgroundCalls = 0;
    int foregroundCalls = 0;

    // Calling an empty std::function throws, so it is tested first; without a launch function the
    // app starts successfully and builds nothing.
    bool applicationDidFinishLaunching() override { return launch ? launch() : true; }
    void applicationDidEnterBackground() override { ++backgroundCalls; }
    void applicationWillEnterForeground() override { ++foregroundCalls; }
};

// A scene with a red 20 x 10 box at (50, 25) and a green one at (150, 75), design 200 x 100.
bool launchBoxes() {
    Director* director = Director::getInstance();
    // The design size equals the fixture's 200 x 100 window, so one unit is one pixel and pixelAt
    // can be given the sprites' own positions.
    director->setDesignResolutionSize(200, 100, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    Sprite* red = Sprite::createWithTexture(solidTexture(20, 10, kRed));
    red->setPosition(50, 25);
    Sprite* green = Sprite::createWithTexture(solidTexture(20, 10, kGreen));
    green->setPosition(150, 75);
    scene->addChild(red);
    scene->addChild(green);
    // Other launch functions call this one and then fetch the scene with getRunningScene, so the
    // scene has to be running by the time this returns.
    director->runWithScene(scene);
    return true;
}

// A fatal ASSERT needs a void function, so a failed load is only recorded here and the image is
// returned as it is. Callers therefore assert the width before they read pixels.
Image loadPicture(const std::string& path) {
    Image image;
    EXPECT_TRUE(image.initWithImageFile(path)) << path;
    return image;
}

class ApplicationTest : public ::testing::Test {
protected:
    // Leaves options.seconds unset, which means a run with no end of its own. A test that needs a
    // fixed length has to set it.
    ApplicationTest() : harness(Size(200, 100)) {
        options.headless = true;
        options.widthPx = 200;
        options.heightPx = 100;
    }

    // Declared before the app so that it is constructed first and destroyed last; the engine is
    // there for the app's whole life.
    EngineHarness harness;
    ApplicationOptions options;
    TestApp app;
};

// The frame count is the length divided by the step, rounded up: 0.25 / 0.1 = 2.5 gives 3 frames,
// and 2 s at 1/60 gives 120, with no extra frame from rounding error. Zero seconds gives no frame,
// yet the picture is still written and shows the boxes.
TEST_F(ApplicationTest, HeadlessRunStepsExactlyDtPerFrameAndWritesTheLastFrame) {
    struct Case {
        double seconds, dtSec;
        uint64_t frames;
    };
    for (const Case& c :
         {Case{0.5, 0.1, 5}, Case{0.25, 0.1, 3}, Case{2, 1.0 / 60, 120}, Case{0, 0.1, 0}}) {
        // The elapsed time is compared with this case's frames alone, so the clock must start
        // again from zero.
        EngineHarness::resetEngine();
        Director::getInstance()->setFrameSize(200, 100);
        FileUtils::getInstance()->setWritablePath(harness.getWritableDir());
        options.seconds = c.seconds;
        options.dtSec = c.dtSec;
        options.screenshotPath = harness.getWritableDir() + "shot.png";
        // The cases share one file name. Without the removal, a run that wrote nothing would pass
        // on the picture of the case before.
        std::remove(options.screenshotPath.c_str());
        app.launch = launchBoxes;
        ASSERT_EQ(app.run(options), 0) << c.seconds;
        EXPECT_EQ(app.getFrameCount(), c.frames) << c.seconds;
        // Adding 0.1 or 1/60 again and again gathers rounding error, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(Director::getInstance()->getElapsedSec(), c.frames * c.dtSec, 1e-6);
        const Image shot = loadPicture(options.screenshotPath);
        ASSERT_EQ(shot.getWidth(), 200);
        EXPECT_EQ(pixelAt(shot, 50, 25), kRed);
        EXPECT_EQ(pixelAt(shot, 150, 75), kGreen);
        EXPECT_EQ(pixelAt(shot, 100, 50), kBlack);
        // The app is still alive here, so a null instance shows that run itself withdrew it, not
        // the destructor.
        EXPECT_EQ(Application::getInstance(), nullptr);
    }
}

// The hook before a frame gets the number of frames already finished, and the one after it gets
// that number plus one. The clock moves between the two: "before 1 at 1" is followed by "after 2
// at 2".
TEST_F(ApplicationTest, FrameHooksBracketEveryFrameInOrder) {
    std::vector<std::string> calls;
    options.seconds = 0.3;
    options.dtSec = 0.1;
    options.beforeFrame = [&calls](uint64_t frames) {
        // Time is logged in whole tenths of a second. Rounding matters because a sum such as 0.1 +
        // 0.1 + 0.1 is not exactly 0.3, and cutting it off could give the tenth below.
        calls.push_back("before " + std::to_string(frames) + " at " +
                        std::to_string(std::lround(Director::getInstance()->getElapsedSec() * 10)));
    };
    options.afterFrame = [&calls](uint64_t frames) {
        calls.push_back("after " + std::to_string(frames) + " at " +
                        std::to_string(std::lround(Director::getInstance()->getElapsedSec() * 10)));
    };
    app.launch = launchBoxes;
    ASSERT_EQ(app.run(options), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"before 0 at 0", "after 1 at 1", "before 1 at 1",
                                               "after 2 at 2", "before 2 at 2", "after 3 at 3"}));
}

// A node that counts how often the renderer draws it.
class DrawCounter : public Node, public Drawable {
public:
    static DrawCounter* create() {
        auto* node = new DrawCounter();
        node->init();
        node->autorelease();
        return node;
    }
    // The node is its own Drawable, which is how the renderer comes to call draw on it.
    Drawable* getDrawable() override { return this; }
    // Paints nothing, so counting leaves the picture unchanged.
    void draw(Renderer&, const Color4B&) override { ++draws; }
    int draws = 0;
};

// All three cases step 0.1 / (1/60) = 6 frames and reach the same clock time; they differ only in
// drawing. Headless draws none of the six, a screenshot adds one draw, and a window draws all six.
TEST_F(ApplicationTest, HeadlessRunDrawsNoFrameAndAScreenshotOnlyTheLast) {
    struct Case {
        const char* name;
        bool headless;
        bool screenshot;
        int draws;
    };
    for (const Case& c : {Case{"headless", true, false, 0}, Case{"screenshot", true, true, 1},
                          Case{"window", false, false, 6}}) {
        EngineHarness::resetEngine();
        FileUtils::getInstance()->setWritablePath(harness.getWritableDir());
        // Set by the launch function and read after run has returned, so the test relies on the
        // scene still holding the node at that point.
        DrawCounter* counter = nullptr;
        app.launch = [&counter] {
            launchBoxes();
            counter = DrawCounter::create();
            Director::getInstance()->getRunningScene()->addChild(counter);
            return true;
        };
        // The options object is shared by the cases, so each field that differs is written again
        // and nothing carries over from the case before.
        options.headless = c.headless;
        options.seconds = 0.1;
        options.dtSec = 1.0 / 60;
        options.screenshotPath = c.screenshot ? harness.getWritableDir() + "last.png" : "";
        ASSERT_EQ(app.run(options), 0) << c.name;
        EXPECT_EQ(app.getFrameCount(), 6u) << c.name;
        EXPECT_NEAR(Director::getInstance()->getElapsedSec(), 0.1, 1e-6) << c.name;
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->draws, c.draws) << c.name;
    }
}

// Goes through four causes one at a time: a refused launch, a picture that cannot be saved, a step
// of zero and a width of zero.
TEST_F(ApplicationTest, FailuresEndWithStatusOne) {
    options.seconds = 0.1;
    options.screenshotPath = harness.getWritableDir() + "never.png";
    app.launch = [] { return false; };
    EXPECT_EQ(app.run(options), 1);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(options.screenshotPath));

    // The launch succeeds from here on, so the status of 1 must come from the unwritable path,
    // which the log line has to name.
    app.launch = launchBoxes;
    options.screenshotPath = "/no/such/folder/shot.png";
    EXPECT_EQ(app.run(options), 1);
    EXPECT_TRUE(harness.hasLogLine("/no/such/folder/shot.png"));

    // The bad path is cleared before the step is broken, and the step is restored before the width
    // is, so that each failure has a single cause.
    options.screenshotPath.clear();
    options.dtSec = 0;
    EXPECT_EQ(app.run(options), 1);
    options.dtSec = 0.1;
    options.widthPx = 0;
    EXPECT_EQ(app.run(options), 1);
}

TEST_F(ApplicationTest, QuitEndsAnOpenEndedRun) {
    app.launch = [] {
        launchBoxes();
        Scene* scene = Director::getInstance()->getRunningScene();
        // With an interval of 0 the callback is due on the first frame, and quit is called from
        // inside that frame. The test accepts 1 to 3 frames and so does not fix the exact frame on
        // which the loop stops.
        scene->schedule([](float) { Application::getInstance()->quit(); }, 0.0f, 2, 0.0f, "quit");
        return true;
    };
    EXPECT_EQ(app.run(options), 0);
    EXPECT_GE(app.getFrameCount(), 1u);
    EXPECT_LE(app.getFrameCount(), 3u);
}

// A headless frame takes next to no wall time, so each one first waits for the pictures still
// decoding: a background load then completes on the frame after it was asked for, on any machine.
TEST_F(ApplicationTest, HeadlessBackgroundLoadsArriveOnTheNextFrame) {
    Image picture;
    ASSERT_TRUE(picture.initWithRawData(64, 64, std::vector<uint8_t>(64 * 64 * 4, 200)));
    const std::string path = harness.getWritableDir() + "big.png";
    ASSERT_TRUE(picture.saveToFile(path));
    // Both start at 0, and the final check needs arrivedAt to be one more than askedAt. It
    // therefore also fails if the request was never made or its callback never came.
    uint64_t askedAt = 0;
    uint64_t arrivedAt = 0;
    // Capturing locals by reference works because run calls the launch function and the scheduled
    // callbacks before it returns.
    app.launch = [&] {
        launchBoxes();
        Scene* scene = Director::getInstance()->getRunningScene();
        scene->schedule(
            [&](float) {
                askedAt = app.getFrameCount();
                TextureCache::getInstance()->addImageAsync(
                    path, [&](Texture2D*) { arrivedAt = app.getFrameCount(); });
            },
            0.0f, 0, 0.0f, "ask");
        return true;
    };
    // Five frames, so there is room for the picture to arrive after the frame that asks for it.
    options.seconds = 0.5;
    options.dtSec = 0.1;
    ASSERT_EQ(app.run(options), 0);
    EXPECT_EQ(arrivedAt, askedAt + 1);
}

// SIGTERM or SIGINT arriving during frame 3 of an open-ended run: the frame completes, the
// run returns 0 with a log line, and the handlers are put back afterwards.
TEST_F(ApplicationTest, StopSignalEndsTheRunAfterTheCurrentFrame) {
    for (int signal : {SIGTERM, SIGINT}) {
        EngineHarness::resetEngine();
        Director::getInstance()->setFrameSize(200, 100);
        harness.clearLog();
        app.launch = [signal] {
            launchBoxes();
            Scene* scene = Director::getInstance()->getRunningScene();
            // The callback runs long after this launch function has returned and std::function may
            // copy it, so the counter lives on the heap and is shared between the copies.
            auto frames = std::make_shared<int>(0);
            scene->schedule(
                [signal, frames](float) {
                    // raise returns only after the handler has run. The frame is thus interrupted
                    // in the middle, and run must have installed its handler by now, or the
                    // default action would end the whole test process.
                    if (++*frames == 3) std::raise(signal);
                },
                0.0f, Scheduler::kRepeatForever, 0.0f, "signal");
            return true;
        };
        options.seconds.reset();
        EXPECT_EQ(app.run(options), 0) << signal;
        EXPECT_EQ(app.getFrameCount(), 3u) << signal;
        EXPECT_TRUE(harness.hasLogLine("Application: signal " + std::to_string(signal) +
                                       ": stopped after frame 3"));
        // The struct keyword is needed because sigaction is also the name of the function called
        // next.
        struct sigaction current {};
        // A null new action changes nothing and only reads the current one.
        sigaction(signal, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signal;
    }
}

// 1e300 / 1e-10 is 1e310, more than a double can hold, so the quotient becomes infinity. The run
// has to be turned down before its first frame, not converted to an integer count.
TEST_F(ApplicationTest, UncountableRunIsRefused) {
    options.seconds = 1e300;
    options.dtSec = 1e-10;
    app.launch = launchBoxes;
    EXPECT_EQ(app.run(options), 1);
    EXPECT_TRUE(harness.hasLogLine("more frames than can be counted"));
    EXPECT_EQ(app.getFrameCount(), 0u);
}

// Records what the engine's listeners receive.
struct InputLog {
    std::vector<std::pair<char, Vec2>> touches;  // 'b'egan, 'm'oved, 'e'nded
    std::vector<std::pair<char, int>> keys;      // 'p'ressed, 'r'eleased
    // Pieces of typed text are joined in the order they arrive.
    std::string text;
};

class ApplicationInputTest : public ApplicationTest {
protected:
    ApplicationInputTest() {
        // Design 100 x 50 stretched over a 200 x 100 window: a window pixel is half a unit.
        Director* director = Director::getInstance();
        // Both sizes are set before the layer is made, so the scene is built for the final
        // mapping.
        director->setFrameSize(200, 100);
        director->setDesignResolutionSize(100, 50, ResolutionPolicy::EXACT_FIT);
        Scene* scene = Scene::create();
        LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 255}, 100, 50);
        scene->addChild(layer);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            log.touches.emplace_back('b', t->getLocation());
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) {
            log.touches.emplace_back('m', t->getLocation());
        };
        touch->onTouchEnded = [this](Touch* t, Event*) {
            log.touches.emplace_back('e', t->getLocation());
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) {
            log.keys.emplace_back('p', static_cast<int>(k));
        };
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            log.keys.emplace_back('r', static_cast<int>(k));
        };
        keys->onTextInput = [this](const std::string& s) { log.text += s; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        harness.runScene(scene);
        // One frame passes before a test sends its first event.
        harness.step();
    }

    // Each event gets a frame of its own, so the log shows the effect of one event before the next
    // goes in.
    void send(SDL_Event event) {
        app.handleEvent(event);
        harness.step();
    }

    // Any id other than SDL_TOUCH_MOUSEID in "which" stands for a real mouse; SDL gives that id to
    // the mouse events it makes out of touches.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // The button state field stays 0 even while a test holds the button. A drag is thus recognised
    // only if the app remembers the press it saw earlier.
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    // SDL gives finger positions as fractions of the window with y downwards, so (0.25, 0) is a
    // quarter of the way along the top edge.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Only the key symbol is filled in and the scancode stays 0, so the mapping under test has to
    // go by symbol.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    InputLog log;
};

// Halve both window coordinates and turn y over: (50, 20) becomes x = 25 and y = 50 - 10 = 40, and
// (80, 60) becomes (40, 20).
TEST_F(ApplicationInputTest, MouseBecomesOneTouchInDesignCoordinates) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 20));
    send(mouseMotion(60, 40));
    send(mouseMotion(70, 40));
    send(mouseButton(SDL_MOUSEBUTTONUP, 80, 60));
    send(mouseMotion(90, 40));  // no button held: no touch
    const std::vector<std::pair<char, Vec2>> expected = {
        {'b', {25, 40}}, {'m', {30, 30}}, {'m', {35, 30}}, {'e', {40, 20}}};
    EXPECT_EQ(log.touches, expected);
}

TEST_F(ApplicationInputTest, FingersBecomeOneTouchAndTheirMouseCopiesAreDropped) {
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    // The copy lies exactly where the finger is. If it got through, the log would hold a second
    // 'b' at (50, 25).
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger is ignored
    send(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    send(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    send(finger(SDL_FINGERUP, 7, 0.25f, 0.0f));
    const std::vector<std::pair<char, Vec2>> expected = {
        {'b', {50, 25}}, {'m', {25, 25}}, {'e', {25, 50}}};
    EXPECT_EQ(log.touches, expected);
}

TEST_F(ApplicationInputTest, KeysBecomeEngineKeyCodesAndTextIsTyped) {
    struct KeyCase {
        SDL_Keycode sym;
        int code;
    };
    // Two pairs share a code: Escape with the Android back key, and Return with the keypad's
    // Enter.
    const KeyCase cases[] = {{SDLK_ESCAPE, 6},
                             {SDLK_AC_BACK, 6},
                             {SDLK_BACKSPACE, 7},
                             {SDLK_RETURN, 10},
                             {SDLK_KP_ENTER, 10},
                             {SDLK_a, static_cast<int>(KeyCode::KEY_A)},
                             {SDLK_5, static_cast<int>(KeyCode::KEY_5)}};
    for (const KeyCase& c : cases) {
        log.keys.clear();
        send(key(SDL_KEYDOWN, c.sym));
        send(key(SDL_KEYDOWN, c.sym, 1));  // auto-repeat is not a new press
        send(key(SDL_KEYUP, c.sym));
        const std::vector<std::pair<char, int>> expected = {{'p', c.code}, {'r', c.code}};
        EXPECT_EQ(log.keys, expected) << c.sym;
    }
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // A plain letter followed by one two-byte UTF-8 character; the bytes must arrive unchanged.
    // snprintf keeps the text within SDL's fixed array and ends it with a zero.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "n\xC3\xA9");
    send(text);
    EXPECT_EQ(log.text, "n\xC3\xA9");
}

TEST_F(ApplicationInputTest, MinimiseAndRestoreReachTheHooksOncePerChange) {
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    send(window);  // not in the background: nothing to restore
    EXPECT_EQ(app.foregroundCalls, 0);
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    send(window);
    // A second minimise with no restore in between must not call the hook again.
    send(window);
    EXPECT_EQ(app.backgroundCalls, 1);
    EXPECT_TRUE(app.isInBackground());
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    send(window);
    EXPECT_EQ(app.foregroundCalls, 1);
    // The mobile system's own events lead to the same two hooks as the window events, so both
    // counts go from 1 to 2.
    SDL_Event system{};
    system.type = SDL_APP_WILLENTERBACKGROUND;
    send(system);
    system.type = SDL_APP_DIDENTERFOREGROUND;
    send(system);
    EXPECT_EQ(app.backgroundCalls, 2);
    EXPECT_EQ(app.foregroundCalls, 2);
}

// Runs the boxes scene in a window for 0.1 s and returns its screenshot.
Image runInWindow(TestApp& app, ApplicationOptions options, const std::string& shot) {
    // The options are a copy, so the caller's stay headless.
    options.headless = false;
    options.seconds = 0.1;
    options.screenshotPath = shot;
    app.launch = launchBoxes;
    EXPECT_EQ(app.run(options), 0);
    return loadPicture(shot);
}

TEST_F(ApplicationTest, WindowDrawsTheSamePictureAsHeadless) {
    // SDL's offscreen video driver (the test environment's) gives a real window path.
    const Image shot = runInWindow(app, options, harness.getWritableDir() + "window.png");
    ASSERT_EQ(shot.getWidth(), 200);
    EXPECT_EQ(pixelAt(shot, 50, 25), kRed);
    EXPECT_EQ(pixelAt(shot, 150, 75), kGreen);
    EXPECT_EQ(pixelAt(shot, 100, 50), kBlack);
}

TEST_F(ApplicationTest, WindowEventsReachTheEngineAndClosingEndsTheRun) {
    // The back key released in the window quits through a key listener; then the window's
    // close request ends a second, open-ended run.
    int backReleases = 0;
    app.launch = [&backReleases] {
        launchBoxes();
        Scene* scene = Director::getInstance()->getRunningScene();
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&backReleases](KeyCode key, Event*) {
            if (key == KeyCode::KEY_BACK) ++backReleases;
            // Quits on whichever key is released. A wrong key code then fails the count below
            // instead of leaving an open-ended run that never stops.
            Application::getInstance()->quit();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            keys, scene);
        scene->scheduleOnce(
            [](float) {
                SDL_Event release{};
                release.type = SDL_KEYUP;
                release.key.keysym.sym = SDLK_ESCAPE;
                // SDL copies the event into its queue, so the local may go away. Pushing it there,
                // instead of calling handleEvent, tests that the run loop collects events itself.
                SDL_PushEvent(&release);
            },
            0.05f, "press back");
        return true;
    };
    options.headless = false;
    options.seconds.reset();
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(backReleases, 1);

    app.launch = [] {
        launchBoxes();
        Director::getInstance()->getRunningScene()->scheduleOnce(
            [](float) {
                SDL_Event close{};
                close.type = SDL_QUIT;
                SDL_PushEvent(&close);
            },
            0.05f, "close");
        return true;
    };
    // The launch function set above is only called inside run, so its scene is built on the engine
    // after this reset.
    EngineHarness::resetEngine();
    EXPECT_EQ(app.run(options), 0);
    EXPECT_LT(app.getFrameCount(), 10u);
}

// An X server of our own for the window test: Xvfb on the first free display, which it
// reports through -displayfd once it accepts clients.
class Xvfb {
public:
    // Starts the server and waits until it reports its display. On any failure the display name
    // stays empty, which the test takes as a reason to skip.
    Xvfb() {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            // A pipe's descriptors stay open across exec, so the server can write to the same
            // number.
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if exec failed. _exit leaves out the exit handlers and buffered output
            // the child copied from the test process.
            _exit(127);
        }
        // The parent must give up its write end, or read would never report end of file and would
        // block for good if the server died.
        close(fds[1]);
        m_readFd = fds[0];
        // The server writes the number and then a newline; read both, and keep the pipe open
        // while it runs, or a late write would kill it.
        std::string number;
        char c = 0;
        while (m_pid > 0) {
            const ssize_t n = read(m_readFd, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number.push_back(c);
        }
        // A number counts only if its newline came too; when the pipe ends early, c still holds
        // the last digit. "7" and a newline give ":7".
        if (!number.empty() && c == '\n') m_display = ":" + number;
    }
    ~Xvfb() {
        // The check matters: kill with -1, the value left by a failed or skipped fork, would
        // signal every process the user may signal. Waiting afterwards reaps the child and makes
        // sure it has ended before its pipe is closed.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_readFd >= 0) close(m_readFd);
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    int m_readFd = -1;
    std::string m_display;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* m_name;
    // No value means the variable was not set, and it is then removed again instead of being set
    // to an empty text.
    std::optional<std::string> m_old;
};

TEST_F(ApplicationTest, RealWindowUnderXvfb) {
    // Declared before the two variables, so it is destroyed after them: the environment is
    // restored first, then the server stops.
    Xvfb server;
    if (server.display().empty()) {
        GTEST_SKIP() << "Xvfb is not installed or did not start; the X11 window is not tested";
    }
    ScopedEnv display("DISPLAY", server.display());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const Image shot = runInWindow(app, options, harness.getWritableDir() + "x11.png");
    ASSERT_EQ(shot.getWidth(), 200);
    // Colours that have gone through the X11 window may be off by up to 3 per channel, where the
    // other window test asks for equality.
    EXPECT_TRUE(near(pixelAt(shot, 50, 25), kRed)) << pixelAt(shot, 50, 25);
    EXPECT_TRUE(near(pixelAt(shot, 150, 75), kGreen)) << pixelAt(shot, 150, 75);
    EXPECT_TRUE(near(pixelAt(shot, 100, 50), kBlack)) << pixelAt(shot, 100, 50);
    EXPECT_GE(app.getFrameCount(), 6u);
}

}  // namespace
}  // namespace eng
