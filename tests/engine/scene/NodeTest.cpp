/*
 * Checks scene-graph nodes against an engine harness: child order and lookup, ownership, enter and
 * exit, transforms, touch conversion, cascaded opacity and colour, schedules and actions. A test
 * builds a small tree and, where time or life cycle matters, puts it in a running scene, steps
 * frames and then compares counters or a log with exact expected values. Tests on the shared
 * fixture get a fresh harness as a member, while the table-driven suites create one at the top of
 * the body, before their nodes. Callbacks capture the test's locals by reference, so the frames
 * that fire them have to be stepped inside that test.
 */
#include "engine/action/CallFunc.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

// Copies the names in getChildren order, so a single vector comparison checks both which children
// are present and how they are sorted.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren()) out.push_back(child->getName());
    return out;
}

// Logs its life-cycle calls.
class LifeNode : public Node {
public:
    // The first reference goes to the autorelease pool, so the caller must not release it; a
    // parent or a RefPtr has to hold the node if it is to outlast the pool.
    static LifeNode* create(std::vector<std::string>* log, const std::string& name) {
        auto* node = new LifeNode(log, name);
        node->autorelease();
        return node;
    }
    // Logged before the children enter and after they exit.
    void onEnter() override {
        m_log->push_back(getName() + ":enter");
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        m_log->push_back(getName() + ":exit");
    }
    // This body runs before the Node base destructor, so a parent logs its own end before the
    // children it holds are let go.
    ~LifeNode() override { m_log->push_back(m_name + ":destroyed"); }

private:
    LifeNode(std::vector<std::string>* log, const std::string& name) : m_log(log), m_name(name) {
        setName(name);
    }
    // Borrowed, not owned. The destructor writes here too, so the vector must outlive the node.
    std::vector<std::string>* m_log;
    std::string m_name;
};

class NodeTest : public ::testing::Test {
protected:
    // As a fixture member it is built before the test body and destroyed after the body's locals,
    // so local RefPtrs let go of their nodes while the engine is still up.
    EngineHarness harness;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    // Arrival order differs from z order and two z values repeat, so both rules show: z -1 gives b
    // then e, z 0 gives c, z 1 gives a then d.
    for (auto [name, z] : std::vector<std::pair<std::string, int>>{
             {"a", 1}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}}) {
        parent->addChild(Node::create(), z, name);
    }
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    parent->getChildByName("a")->setLocalZOrder(1);  // same z: no change
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    parent->getChildByName("b")->setLocalZOrder(1);  // arrives anew at z 1
    EXPECT_EQ(names(parent), (std::vector<std::string>{"e", "c", "a", "d", "b"}));
}

TEST_F(NodeTest, LookupAndRemovalByTagAndName) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, 7);
    parent->addChild(Node::create(), 0, "named");
    EXPECT_EQ(parent->getChildByTag(7)->getTag(), 7);
    EXPECT_EQ(parent->getChildByName("named")->getName(), "named");
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->removeChildByTag(7);
    parent->removeChildByName("named");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Removing an unknown name is tolerated: it leaves a log line that quotes the name, whereas
    // the failed lookup by tag above simply returns null.
    parent->removeChildByName("missing");
    EXPECT_TRUE(harness.hasLogLine("no child named 'missing'"));
}

// A refused addChild changes nothing: child stays with a and b stays empty. Adding a beneath its
// own child would close a loop, so a must still have no parent afterwards.
TEST_F(NodeTest, AChildWithAParentOrACycleIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    child->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(harness.hasLogLine("own descendant"));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    LifeNode* parent = LifeNode::create(&log, "parent");
    parent->addChild(LifeNode::create(&log, "child"));
    scene->addChild(parent);
    // Adding to a scene that is not running yet must not enter anything; the whole subtree enters
    // when the scene starts.
    EXPECT_TRUE(log.empty());
    harness.runScene(scene);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enter", "child:enter"}));
    // Drops the enter entries, so the next comparison holds just what the removal causes: exits
    // from the child upwards, then destruction from the parent downwards.
    log.clear();
    parent->removeFromParent();
    harness.step();  // the pool lets go of nothing more: both are destroyed by the removal
    EXPECT_EQ(log, (std::vector<std::string>{"child:exit", "parent:exit", "parent:destroyed",
                                             "child:destroyed"}));
}

TEST_F(NodeTest, RemovingAllChildrenFromAChildsCallBackIsSafe) {
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* parent = Node::create();
    scene->addChild(parent);
    // Three children, so the callback on the first one also removes siblings besides its own node.
    for (int i = 0; i < 3; ++i) parent->addChild(Node::create());
    Node* first = parent->getChildren()[0];
    int calls = 0;
    first->schedule(
        [parent, &calls](float) {
            ++calls;
            parent->removeAllChildren();
        },
        "wipe");
    // The schedule would fire on each of the three frames if it survived; one call shows that
    // removal also cancelled the schedule that was running at the time.
    harness.stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// One row of node settings with a point in the node's own space and where that point must land in
// the parent. The node is 100 x 50 in all rows, so a centred anchor lies at (50, 25).
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float scaleX, scaleY, rotationDeg;
    bool ignoreAnchor;
    Vec2 local;
    Vec2 expectedInParent;
};

// gtest finds this by argument type and prints the row's name in failure messages instead of
// dumping the struct's bytes.
void PrintTo(const TransformCase& c, std::ostream* out) {
    *out << c.name;
}

class NodeTransforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(NodeTransforms, MapLocalPointsIntoTheParentAndBack) {
    const TransformCase& c = GetParam();
    EngineHarness harness;
    Node* parent = Node::create();
    // A large offset keeps parent space and world space apart. The parent is neither scaled nor
    // turned, so the world result is the parent result plus (1000, 2000).
    parent->setPosition(1000, 2000);
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotationDeg);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    parent->addChild(node);
    Vec2 p = node->getNodeToParentTransform().apply(c.local);
    EXPECT_NEAR(p.x, c.expectedInParent.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, c.expectedInParent.y, 1e-3f) << c.name;
    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expectedInParent.x + 1000, 1e-3f) << c.name;
    EXPECT_NEAR(world.y, c.expectedInParent.y + 2000, 1e-3f) << c.name;
    // Feeds the computed world point back in, so the inverse must undo anchor, scale, rotation and
    // the parent's offset together.
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3f) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3f) << c.name;
}

// A point maps as (local - anchor point) x scale, then rotated, then plus position. Scaled: (100 -
// 50) x 2 = 100 and (50 - 25) x 3 = 75. TurnAboutCentre: (-50, -25) turned by 180 degrees is (50,
// 25), plus (50, 25) gives (100, 50).
INSTANTIATE_TEST_SUITE_P(
    Node, NodeTransforms,
    ::testing::Values(
        TransformCase{"Plain", {10, 20}, {0, 0}, 1, 1, 0, false, {5, 5}, {15, 25}},
        TransformCase{"CentredAnchor", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, false, {0, 0}, {-40, -5}},
        TransformCase{"IgnoredAnchor", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, true, {0, 0}, {10, 20}},
        TransformCase{"Scaled", {0, 0}, {0.5f, 0.5f}, 2, 3, 0, false, {100, 50}, {100, 75}},
        // Clockwise: the local x axis turns to point down the screen.
        TransformCase{"QuarterTurnClockwise", {0, 0}, {0, 0}, 1, 1, 90, false, {10, 0}, {0, -10}},
        TransformCase{
            "TurnAboutCentre", {50, 25}, {0.5f, 0.5f}, 1, 1, 180, false, {0, 0}, {100, 50}}),
    eng::testsupport::CaseName());

// A 100 x 100 node at (500, 300) inside a parent at the origin; one of them is scaled to
// nothing. A tap anywhere, the node's own corner included, must not count as inside it.
struct FlatCase {
    const char* name;
    float parentScale;
    float nodeScaleX, nodeScaleY;
};

void PrintTo(const FlatCase& c, std::ostream* out) {
    *out << c.name;
}

class FlattenedNodes : public ::testing::TestWithParam<FlatCase> {};

// A zero scale has no inverse, so there is no true local point to return. Whatever
// convertToNodeSpace gives must fall outside the content rectangle, or an invisible node would
// claim touches.
TEST_P(FlattenedNodes, ContainNoPointAndTakeNoTouch) {
    const FlatCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* parent = Node::create();
    parent->setScale(c.parentScale);
    scene->addChild(parent);
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setPosition(500, 300);
    node->setScale(c.nodeScaleX, c.nodeScaleY);
    parent->addChild(node);
    Rect content(Vec2::ZERO, node->getContentSize());
    int claims = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        bool inside = content.containsPoint(node->convertTouchToNodeSpace(touch));
        claims += inside ? 1 : 0;
        return inside;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // (50, 50) and (99, 1) would land inside the content if passed through unconverted; (500, 300)
    // is where the node itself collapses, and (0, 0) is where everything collapses when the parent
    // is flat.
    for (Vec2 point : {Vec2(50, 50), Vec2(0, 0), Vec2(500, 300), Vec2(99, 1)}) {
        EXPECT_FALSE(content.containsPoint(node->convertToNodeSpace(point)))
            << c.name << " at " << point.x << "," << point.y;
        harness.tap(point);
    }
    EXPECT_EQ(claims, 0) << c.name;
}

// One flat axis is enough to lose the inverse, so a node with zero x and normal y is tested as
// well as one with both at zero.
INSTANTIATE_TEST_SUITE_P(Node, FlattenedNodes,
                         ::testing::Values(FlatCase{"NodeScaledToZero", 1, 0, 0},
                                           FlatCase{"NodeFlatInX", 1, 0, 1},
                                           FlatCase{"ParentScaledToZero", 0, 1, 1}),
                         eng::testsupport::CaseName());

// Half scale makes the box 50 x 25 centred on (200, 100), so its corner is (200 - 25, 100 - 12.5)
// = (175, 87.5). The quarter turn then swaps width and height.
TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    node->setScale(0.5f);
    EXPECT_EQ(node->getBoundingBox(), Rect(175, 87.5f, 50, 25));
    node->setRotation(90);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.size.width, 25, 1e-3f);
    EXPECT_NEAR(box.size.height, 50, 1e-3f);
}

// Displayed values are the child's own multiplied by the parent's over 255: opacity 255 x 128 /
// 255 = 128, red 128 x 255 / 255 = 128, green 255 x 0 = 0. The switch sits on the parent; with it
// off, the child shows its own values.
TEST_F(NodeTest, OpacityAndColourCascadeFromParents) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(255);
    parent->setColor(Color3B{255, 0, 128});
    child->setColor(Color3B{128, 255, 255});
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, UserObjectIsRetainedWhileSet) {
    Node* node = Node::create();
    Node* payload = Node::create();
    node->setUserObject(payload);
    // One reference from creation plus one taken by setUserObject; clearing the slot must give the
    // second back.
    EXPECT_EQ(payload->getReferenceCount(), 2);
    node->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), 1);
}

TEST_F(NodeTest, SchedulesWaitUntilTheNodeRunsAndStopWhenPaused) {
    Scene* scene = Scene::create();
    harness.runScene(scene);
    // The RefPtr keeps the node alive through the frames stepped before it has a parent.
    RefPtr<Node> node(Node::create());
    int ticks = 0;
    node->schedule([&ticks](float) { ++ticks; }, 0.0f, "tick");
    EXPECT_TRUE(node->isScheduled("tick"));
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 0);
    scene->addChild(node);
    harness.stepFrames(2);
    // Two frames on stage give two ticks, so the two frames spent waiting are not made up for
    // later.
    EXPECT_EQ(ticks, 2);
    node->pause();
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 2);
    node->resume();
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 4);
    node->unschedule("tick");
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 4);
}

// A node off stage goes through life-cycle steps, five frames after each: "run" (re)starts an
// every-frame schedule and an every-frame action, "enter" and "exit" add it to the running scene
// and take it out without cleanup, "pause" and "resume" are the node's own. Schedule and action
// must both tick exactly on the frames the node is running and not paused.
struct LifeCase {
    const char* name;
    std::vector<std::string> steps;
    // Expected total for both counters: five for each step that leaves the node running, not
    // paused and already started by "run".
    int ticks;
};

void PrintTo(const LifeCase& c, std::ostream* out) {
    *out << c.name;
}

class NodeLifeCycle : public ::testing::TestWithParam<LifeCase> {};

TEST_P(NodeLifeCycle, SchedulesAndActionsRunOnlyWhileRunningAndNotPaused) {
    const LifeCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    RefPtr<Node> node(Node::create());
    int scheduled = 0;
    int acted = 0;
    for (const std::string& step : c.steps) {
        if (step == "run") {
            // Reusing the key must replace the earlier schedule. If both stayed, RestartedOffStage
            // would count 15 instead of 10.
            node->schedule([&scheduled](float) { ++scheduled; }, "tick");
            // Actions have no such key here, so the old loop is stopped first; otherwise a second
            // "run" would tick twice a frame.
            node->stopAllActions();
            node->runAction(RepeatForever::create(
                Sequence::create(CallFunc::create([&acted] { ++acted; }), nullptr)));
        } else if (step == "enter") {
            scene->addChild(node);
        } else if (step == "exit") {
            // Passing false keeps schedules and actions attached, so they can go on when the node
            // enters again.
            node->removeFromParentAndCleanup(false);
        } else if (step == "pause") {
            node->pause();
        } else if (step == "resume") {
            node->resume();
        }
        harness.stepFrames(5);
    }
    EXPECT_EQ(scheduled, c.ticks) << c.name;
    EXPECT_EQ(acted, c.ticks) << c.name;
}

using Steps = std::vector<std::string>;

// Pausing outlasts both enter and exit. ExitWhilePaused ticks 5 after the first enter, 0 through
// pause, exit and the second enter, then 5 after resume, making 10. ResumedOffStage stays at 5
// because resume alone does not put a node on stage, and ResumedTwice gains 5, not 10, from its
// second resume.
INSTANTIATE_TEST_SUITE_P(
    Node, NodeLifeCycle,
    ::testing::Values(
        LifeCase{"RunThenEnter", Steps{"run", "enter"}, 5},
        LifeCase{"EnterThenRun", Steps{"enter", "run"}, 5},
        LifeCase{"PausedBeforeEntering", Steps{"run", "pause", "enter", "resume"}, 5},
        LifeCase{"PausedBeforeAnythingRuns", Steps{"pause", "run", "enter", "resume"}, 5},
        LifeCase{"ExitWhilePaused", Steps{"run", "enter", "pause", "exit", "enter", "resume"}, 10},
        LifeCase{"PausedOffStage", Steps{"run", "enter", "exit", "pause", "enter", "resume"}, 10},
        LifeCase{"ResumedOffStage", Steps{"run", "enter", "exit", "resume"}, 5},
        LifeCase{"RestartedOffStage", Steps{"run", "enter", "exit", "run", "enter"}, 10},
        LifeCase{"ResumedTwice", Steps{"enter", "run", "pause", "resume", "resume"}, 15}),
    eng::testsupport::CaseName());

TEST_F(NodeTest, UpdateIsCalledEveryFrameWithTheFrameTime) {
    struct Ticker : Node {
        float total = 0;
        void update(float dtSec) override { total += dtSec; }
    };
    Scene* scene = Scene::create();
    harness.runScene(scene);
    RefPtr<Ticker> ticker(new Ticker());
    // Gives up the reference that new started with, leaving the RefPtr's own; without this the
    // node would leak.
    ticker->release();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    harness.stepFrames(30);
    // Thirty frames adding up to 0.5 s means 1/60 s a frame; the tolerance absorbs float rounding
    // in the sum.
    EXPECT_NEAR(ticker->total, 0.5f, 1e-5f);
    ticker->unscheduleUpdate();
    harness.stepFrames(30);
    EXPECT_NEAR(ticker->total, 0.5f, 1e-5f);
}

TEST_F(NodeTest, ACleanedUpNodeKeepsNoSchedules) {
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&ticks](float) { ++ticks; }, "tick");
    // Unlike removal with cleanup set to false, the plain call drops the schedules. It happens
    // before any frame is stepped, so not even one tick is allowed.
    node->removeFromParent();
    harness.stepFrames(3);
    EXPECT_EQ(ticks, 0);
}

TEST_F(NodeTest, ScenesAndLayersTakeTheDesignSize) {
    EXPECT_EQ(Scene::create()->getContentSize(), Size(960, 640));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(960, 640));
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2::ZERO);
    // The colour's alpha becomes the node's opacity and the rest its colour. Without explicit
    // sizes the layer takes the design size.
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 100});
    EXPECT_EQ(dim->getContentSize(), Size(960, 640));
    EXPECT_EQ(dim->getOpacity(), 100);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
    LayerColor* bar = LayerColor::create(Color4B{255, 0, 0, 255}, 50, 10);
    bar->changeWidth(70);
    EXPECT_EQ(bar->getContentSize(), Size(70, 10));
}

// The scene is never run, so the root is found through the parent links alone; a node with no
// parent yields null.
TEST_F(NodeTest, GetSceneFindsTheRoot) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    EXPECT_EQ(b->getScene(), scene);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

}  // namespace
}  // namespace eng
