/*
 * Drives the Director frame by frame through EngineHarness and checks what a frame does, in which
 * order, and how scenes and window sizes are handled. Most tests put a scene in place with
 * runScene, attach call-backs that write to a local log or counter, step, then compare the result
 * with the exact expectation. Requests such as a scene replacement or a queued touch take effect
 * during a step, so the checks before and after it differ. The call-backs capture locals of the
 * test by reference, which limits them to steps made while those locals exist. The resolution
 * tests need no scene; they compare sizes and converted points with hand-computed values.
 */
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/RendererHook.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

// Stands in for the renderer: it draws nothing, but logs when the Director asks for a drawing and
// which scene it passes.
class RecordingRenderer : public RendererHook {
public:
    explicit RecordingRenderer(std::vector<std::string>* log) : m_log(log) {}
    void drawScene(Scene* scene) override {
        m_log->push_back("draw");
        lastScene = scene;
    }
    // A plain pointer for comparison; it does not keep the scene alive.
    Scene* lastScene = nullptr;

private:
    // Not owned. Tasks, schedules and actions write to the same vector, which is what makes their
    // order comparable.
    std::vector<std::string>* m_log;
};

// Marks its own destruction in a log, to see when the pool drains.
class Marker : public Ref {
public:
    explicit Marker(std::vector<std::string>* log) : m_log(log) {}
    // The marker is created with new and handed straight to the autorelease pool, so its
    // destructor runs when the pool gives up that reference.
    ~Marker() override { m_log->push_back("drained"); }

private:
    std::vector<std::string>* m_log;
};

// Each stage of a frame leaves one word in the log, and a single step must give all six in this
// order. Since the whole vector is compared, a stage that runs twice or is skipped fails as well.
TEST(DirectorFrame, RunsTasksSchedulesActionsInputDrawAndDrainInThatOrder) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Director* director = Director::getInstance();
    std::vector<std::string> order;
    RecordingRenderer renderer(&order);
    // The renderer is a local and the Director gets its bare address, so it is taken out again at
    // the end of the test before the object goes away.
    director->setRenderer(&renderer);

    Node* node = Node::create();
    node->setContentSize(Size(960, 640));
    scene->addChild(node);
    // With no delay the call is due in the very next step.
    node->scheduleOnce([&order](float) { order.push_back("schedule"); }, 0.0f, "s");
    node->runAction(CallFunc::create([&order] { order.push_back("action"); }));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&order](Touch*, Event*) {
        order.push_back("touch");
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // The marker is made inside the first stage of the frame and must still be alive through the
    // draw; "drained" coming last shows that the pool is emptied at the end of the frame.
    director->getTaskQueue()->post([&order] {
        order.push_back("task");
        (new Marker(&order))->autorelease();
    });
    // Queued, not delivered on the spot: the touch has to wait for its place after the actions.
    director->queueTouchBegan(0, Vec2(10, 10));
    harness.step();
    EXPECT_EQ(order,
              (std::vector<std::string>{"task", "schedule", "action", "touch", "draw", "drained"}));
    EXPECT_EQ(renderer.lastScene, scene);
    director->setRenderer(nullptr);
}

// replaceScene merely notes the wish. Until the next step the old scene stays the running one and
// the new one is reported as next.
TEST(DirectorFrame, SceneReplacementWaitsForTheNextFrame) {
    EngineHarness harness;
    Scene* first = Scene::create();
    harness.runScene(first);
    EXPECT_TRUE(first->isRunning());
    RefPtr<Scene> second(Scene::create());
    Director* director = Director::getInstance();
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(director->getNextScene(), second.get());
    // The Director may drop the first scene during the step, and isRunning() is read from it
    // afterwards, so the test needs a reference of its own.
    RefPtr<Scene> keepFirst(first);
    harness.step();
    EXPECT_EQ(director->getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
}

// Three frames run, then three pass while paused. All six count as frames, but elapsed time stands
// still at 3/60 s and the schedule stays at 3 ticks, while the posted task is run. After resuming,
// one step gives tick 4.
TEST(DirectorFrame, PauseStopsSchedulesAndActionsButNotTasks) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Director* director = Director::getInstance();
    int ticks = 0;
    int tasks = 0;
    scene->schedule([&ticks](float) { ++ticks; }, "tick");
    harness.stepFrames(3);
    director->pause();
    director->getTaskQueue()->post([&tasks] { ++tasks; });
    harness.stepFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(tasks, 1);
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(director->getTotalFrames(), 6u);
    EXPECT_NEAR(director->getElapsedSec(), 3.0 / 60.0, 1e-6);
    director->resume();
    harness.step();
    EXPECT_EQ(ticks, 4);
}

TEST(DirectorFrame, DestroyingTheDirectorEndsTheRunningScene) {
    EngineHarness harness;
    // This reference lets the scene outlive the Director, so its state can still be read after the
    // instance is destroyed.
    RefPtr<Scene> scene(Scene::create());
    harness.runScene(scene);
    int calls = 0;
    scene->runAction(Sequence::create(DelayTime::create(1.0f),
                                      CallFunc::create([&calls] { ++calls; }), nullptr));
    Director::destroyInstance();
    EXPECT_FALSE(scene->isRunning());
    // Checked before the harness steps again, because stepping brings a new Director into being.
    EXPECT_FALSE(Director::hasInstance());
    // Two seconds are well past the 1 s delay, so the call-back would have run if the action had
    // survived.
    harness.stepSeconds(2.0f);  // a fresh director: the old scene's action is gone
    EXPECT_EQ(calls, 0);
}

// A scene that counts how often it entered.
class CountingScene : public Scene {
public:
    // The scene is returned autoreleased: a caller that wants it beyond the next drain must take a
    // reference, as the map of RefPtr in the test does.
    static CountingScene* create() {
        auto* scene = new CountingScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    // The base call must stay, since it does the actual entering; the count just comes before it.
    void onEnter() override {
        ++enters;
        Scene::onEnter();
    }
    int enters = 0;
};

// Scene "A" runs; during one frame a call-back of A asks replaceScene for each scene named in
// requests, in order.
struct ReplaceCase {
    const char* name;
    // Scene letters, read from left to right: "BC" asks for B and then for C.
    std::string requests;
    char running;         // the scene running two frames later
    std::string entered;  // the scenes whose onEnter ran after A's first entry
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class SceneReplacement : public ::testing::TestWithParam<ReplaceCase> {};

// The requests are made in the middle of A's frame, so A must still be running after the first
// step and the last scene asked for after the second. Entries are counted to show that scenes
// asked for and then overridden are not entered on the way.
TEST_P(SceneReplacement, TheLastRequestOfAFrameRunsFromTheNextFrame) {
    const ReplaceCase& c = GetParam();
    EngineHarness harness;
    // A map sorted by letter, so the string of entered scenes built from it is in alphabetical
    // order, not in order of time.
    std::map<char, RefPtr<CountingScene>> scenes;
    for (char id : std::string("ABC")) scenes[id] = CountingScene::create();
    harness.runScene(scenes['A']);
    int ticks = 0;
    scenes['A']->schedule([&ticks](float) { ++ticks; }, "tick");
    // Asking from a schedule places the requests inside a frame, where A's own call-back is still
    // on the stack.
    scenes['A']->scheduleOnce(
        [&](float) {
            for (char id : c.requests) Director::getInstance()->replaceScene(scenes[id]);
        },
        0.0f, "ask");
    harness.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scenes['A'].get()) << c.name;
    harness.step();
    CountingScene* running = scenes[c.running].get();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), running) << c.name;
    EXPECT_TRUE(running->isRunning()) << c.name;
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr) << c.name;
    std::string entered;
    for (auto& [id, scene] : scenes) {
        EXPECT_EQ(scene->isRunning(), id == c.running) << c.name << " " << id;
        // A was entered once by runScene, so its count starts from 1 and adds a letter just for a
        // further entry. For "BA" A stays at one entry and B at none, which leaves the string
        // empty.
        for (int i = id == 'A' ? 1 : 0; i < scene->enters; ++i) entered += id;
    }
    EXPECT_EQ(entered, c.entered) << c.name;
    // A scene that stayed keeps its schedules; one that left has none.
    int before = ticks;
    harness.stepFrames(3);
    // One tick per frame if A kept running. The difference is used because A has already ticked
    // during the earlier steps.
    EXPECT_EQ(ticks - before, c.running == 'A' ? 3 : 0) << c.name;
}

// The last two cases ask for the scene that is already running, directly or after a detour. It
// must neither leave nor enter again, and so keeps its schedules.
INSTANTIATE_TEST_SUITE_P(Director, SceneReplacement,
                         ::testing::Values(ReplaceCase{"Another", "B", 'B', "B"},
                                           ReplaceCase{"LastOfTwoWins", "BC", 'C', "C"},
                                           ReplaceCase{"Itself", "A", 'A', ""},
                                           ReplaceCase{"AwayAndBack", "BA", 'A', ""}),
                         eng::testsupport::CaseName());

// A scripted run: schedules, actions and touches; returns a trace of what the nodes did.
std::vector<std::string> scriptedRun() {
    // A harness of its own for this run; the caller compares two complete runs, so nothing may be
    // carried over from one to the next.
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    std::vector<std::string> trace;
    for (int i = 0; i < 5; ++i) {
        Node* node = Node::create();
        node->setContentSize(Size(50, 50));
        node->setPosition(60.0f * i, 0);
        // The z-order alternates between 0 and 1, so nodes 1 and 3 lie above 0, 2 and 4 and the
        // drawing order differs from the order of adding.
        scene->addChild(node, i % 2);
        node->schedule(
            [&trace, i](float dt) {
                // The time step is part of the text, so two runs that tick equally often but with
                // different timing still compare as different.
                trace.push_back("tick" + std::to_string(i) + "@" + std::to_string(dt));
            },
            0.1f * (i + 1), "tick");
        // Delays run from 0 to 0.2 s, so all five actions are due before the tap at 0.3 s.
        node->runAction(
            Sequence::create(DelayTime::create(0.05f * i), CallFunc::create([&trace, node] {
                                 trace.push_back("act@" + std::to_string(node->getPositionX()));
                             }),
                             nullptr));
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&trace, i, node](Touch* touch, Event*) {
            trace.push_back("touch" + std::to_string(i));
            // Claims the touch if it lies in the node's box; the trace entry is written before
            // that, so a listener that declines is recorded too.
            return node->getBoundingBox().containsPoint(touch->getLocation());
        };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    harness.stepSeconds(0.3f);
    harness.tap(Vec2(125, 25));
    harness.stepSeconds(0.3f);
    return trace;
}

// The lower bound on the size comes first, as two empty traces would also be equal.
TEST(DirectorFrame, TheSameScriptRunsTheSameWayTwice) {
    std::vector<std::string> first = scriptedRun();
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(scriptedRun(), first);
}

// Design 1136 x 640 in a 1920 x 1080 window under each policy.
struct PolicyCase {
    const char* name;
    ResolutionPolicy policy;
    Size winSize;
    Size visibleSize;
    // The lower left corner of what the window shows, in design units; above zero where a policy
    // crops.
    Vec2 visibleOrigin;
    // Window coordinates start at the top left and grow downwards, design coordinates at the
    // bottom left and grow upwards. Window point (0, 0) therefore lands on the top edge, at y =
    // 640 when the full height is shown.
    Vec2 topLeftPixelInDesign;
};

void PrintTo(const PolicyCase& c, std::ostream* out) {
    *out << c.name;
}

class ResolutionPolicies : public ::testing::TestWithParam<PolicyCase> {};

// Checks the reported sizes, then one corner, then a round trip of an arbitrary point, which
// catches a conversion whose two directions disagree.
TEST_P(ResolutionPolicies, FitTheDesignIntoTheWindow) {
    const PolicyCase& c = GetParam();
    EngineHarness harness;
    Director* director = Director::getInstance();
    director->setFrameSize(1920, 1080);
    director->setDesignResolutionSize(1136, 640, c.policy);
    EXPECT_EQ(director->getFrameSize(), Size(1920, 1080));
    EXPECT_NEAR(director->getWinSize().width, c.winSize.width, 0.01f) << c.name;
    EXPECT_NEAR(director->getWinSize().height, c.winSize.height, 0.01f) << c.name;
    EXPECT_NEAR(director->getVisibleSize().width, c.visibleSize.width, 0.01f) << c.name;
    EXPECT_NEAR(director->getVisibleSize().height, c.visibleSize.height, 0.01f) << c.name;
    EXPECT_NEAR(director->getVisibleOrigin().x, c.visibleOrigin.x, 0.01f) << c.name;
    EXPECT_NEAR(director->getVisibleOrigin().y, c.visibleOrigin.y, 0.01f) << c.name;
    Vec2 corner = director->convertFrameToDesign(Vec2(0, 0));
    EXPECT_NEAR(corner.x, c.topLeftPixelInDesign.x, 0.01f) << c.name;
    EXPECT_NEAR(corner.y, c.topLeftPixelInDesign.y, 0.01f) << c.name;
    Vec2 back = director->convertDesignToFrame(director->convertFrameToDesign(Vec2(700, 300)));
    EXPECT_NEAR(back.x, 700.0f, 0.01f);
    EXPECT_NEAR(back.y, 300.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Director, ResolutionPolicies,
    ::testing::Values(
        PolicyCase{
            "ExactFit", ResolutionPolicy::EXACT_FIT, {1136, 640}, {1136, 640}, {0, 0}, {0, 640}},
        // Scale 1.6875 (height): 1136 wide shows 1137.78 of design, borders left and right.
        PolicyCase{"ShowAll",
                   ResolutionPolicy::SHOW_ALL,
                   {1136, 640},
                   {1136, 640},
                   {0, 0},
                   {-0.8889f, 640}},
        // Scale 1.6901 (width): 640 high shows 639.0 of design, cropped top and bottom.
        PolicyCase{"NoBorder",
                   ResolutionPolicy::NO_BORDER,
                   {1136, 640},
                   {1136, 639.0f},
                   {0, 0.5f},
                   {0, 639.5f}},
        PolicyCase{"FixedHeight",
                   ResolutionPolicy::FIXED_HEIGHT,
                   {1137.78f, 640},
                   {1137.78f, 640},
                   {0, 0},
                   {0, 640}},
        PolicyCase{"FixedWidth",
                   ResolutionPolicy::FIXED_WIDTH,
                   {1136, 639.0f},
                   {1136, 639.0f},
                   {0, 0},
                   {0, 639.0f}}),
    eng::testsupport::CaseName());

// The scales are 1600 / 960 = 1.667 across and 1000 / 640 = 1.5625 down. Point (800, 250) becomes
// x = 480 and 160 units below the top, so y = 640 - 160 = 480.
TEST(Director, ExactFitStretchesEachAxis) {
    EngineHarness harness;
    Director* director = Director::getInstance();
    director->setFrameSize(1600, 1000);
    director->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
    Vec2 p = director->convertFrameToDesign(Vec2(800, 250));
    EXPECT_FLOAT_EQ(p.x, 480.0f);
    EXPECT_FLOAT_EQ(p.y, 480.0f);
    // A design size with a zero side would give no usable scale. It is refused with a log line,
    // and the earlier 960 x 640 stays in force.
    director->setDesignResolutionSize(0, 640, ResolutionPolicy::EXACT_FIT);
    EXPECT_TRUE(harness.hasLogLine("refused"));
    EXPECT_EQ(director->getWinSize(), Size(960, 640));
}

}  // namespace
}  // namespace eng
