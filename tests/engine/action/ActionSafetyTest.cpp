/*
 * Runs actions that disturb what is running them: call-backs that stop their own sequence, remove
 * their node or replace the scene, then null, empty, zero-length and zero-times actions. Each
 * fixture starts a scene on an engine harness; the tests attach actions to nodes, step whole
 * frames and read back positions, counts and log lines. The autorelease pool is drained as frames
 * pass, so whatever must outlive a step needs a parent, a running node or a RefPtr to hold it.
 */
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A node that counts its own destruction.
class CountedNode : public Node {
public:
    static CountedNode* create(int* destroyed) {
        auto* node = new CountedNode(destroyed);
        node->autorelease();
        return node;
    }
    // Writes through the caller's counter, so the node must die before that int does. The counters
    // are locals of the test bodies, which end before the fixture's harness is torn down; the
    // tests that make such a node see the count reach 1 first.
    ~CountedNode() override { ++*m_destroyed; }

private:
    explicit CountedNode(int* destroyed) : m_destroyed(destroyed) {}
    int* m_destroyed;
};

class ActionSafety : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        harness.runScene(scene);
    }
    EngineHarness harness;
    // Not an owner: once another scene has replaced this one, nothing in the fixture keeps it
    // alive.
    Scene* scene = nullptr;
};

// The call-back empties the node's action list while its own sequence is still being stepped. The
// sequence has to notice and not go on to Place, which would leave the node at (99, 99).
TEST_F(ActionSafety, StoppingTheSequenceFromItsOwnCallBackEndsIt) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFunc::create([node] { node->stopAllActions(); }),
                                     Place::create(Vec2(99, 99)), nullptr));
    harness.stepSeconds(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Removal drops the scene's hold on the node while its sequence is still on the call stack, so the
// node has to last until the frame is over.
TEST_F(ActionSafety, RemovingTheNodeFromACallBackStopsTheRestAndFreesTheNodeAfterTheFrame) {
    int destroyed = 0;
    bool ranAfter = false;
    CountedNode* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                     CallFunc::create([&ranAfter] { ranAfter = true; }), nullptr));
    harness.stepSeconds(0.1f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionSafety, RemoveSelfEndsTheNode) {
    int destroyed = 0;
    CountedNode* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    node->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create(), nullptr));
    // The fade takes 12 frames of 1/60 s. After 11 it is still going; the twelfth ends it and runs
    // the instant RemoveSelf in the same frame.
    harness.stepFrames(11);
    EXPECT_EQ(destroyed, 0);
    harness.step();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ActionSafety, ReplacingTheSceneFromACallBackTakesEffectNextFrame) {
    int destroyed = 0;
    CountedNode* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    Scene* next = Scene::create();
    // The scene is not running yet, so without this hold the pool would free it in the frames
    // before the call-back uses it.
    RefPtr<Scene> keepNext(next);
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([next] {
                                         Director::getInstance()->replaceScene(next);
                                     }),
                                     DelayTime::create(1.0f), nullptr));
    harness.stepSeconds(0.1f);
    // The frame that called replaceScene finishes with the old scene running. One step later the
    // old node is gone, with the last 1.0 s of its sequence unplayed.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    harness.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ActionSafety, StoppingAnotherActionOfTheNodeFromACallBack) {
    Node* node = Node::create();
    scene->addChild(node);
    Action* move = MoveBy::create(1.0f, Vec2(60, 0));
    move->setTag(7);
    node->runAction(move);
    // Added after the move, this sequence steps after it in each frame. At 0.5 s the move has
    // already had its share of the frame, 0.5 * 60 = 30, when tag 7 is stopped.
    node->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([node] { node->stopActionByTag(7); }), nullptr));
    harness.stepSeconds(1.0f);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionSafety, TagsFindAndStopActions) {
    Node* node = Node::create();
    scene->addChild(node);
    for (int i = 0; i < 3; ++i) {
        Action* delay = DelayTime::create(1.0f);
        delay->setTag(i == 2 ? 5 : 17);
        node->runAction(delay);
    }
    EXPECT_NE(node->getActionByTag(17), nullptr);
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    // Ends only one of the two actions tagged 17; the call for all of them below takes the other
    // and leaves the one tagged 5.
    node->stopActionByTag(17);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(17);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(5)->getTag(), 5);
}

TEST_F(ActionSafety, PausedOrNotRunningNodesHoldTheirActions) {
    Node* paused = Node::create();
    scene->addChild(paused);
    paused->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    harness.stepSeconds(0.5f);
    paused->pause();
    // The paused second must not count as elapsed time: the move stays at 30 and needs its
    // remaining 0.5 s to reach 60.
    harness.stepSeconds(1.0f);
    EXPECT_NEAR(paused->getPositionX(), 30.0f, 1e-3f);
    paused->resume();
    harness.stepSeconds(0.5f);
    EXPECT_EQ(paused->getPositionX(), 60.0f);

    // With no parent to hold it, the node needs the RefPtr to survive the frames. Its move waits
    // at the start until addChild sets the node running.
    RefPtr<Node> offstage(Node::create());
    offstage->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    harness.stepSeconds(1.0f);
    EXPECT_EQ(offstage->getPositionX(), 0.0f);
    scene->addChild(offstage);
    harness.stepSeconds(0.5f);
    EXPECT_EQ(offstage->getPositionX(), 10.0f);
}

TEST_F(ActionSafety, RunningNodeKeepsAnActionAliveThatNothingElseHolds) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(2.0f),
                                     CallFunc::create([&calls] { ++calls; }), nullptr));
    harness.stepSeconds(2.0f);  // the pool was drained many times meanwhile
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionSafety, AnActionCannotRunOnTwoNodesAtOnce) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    Action* move = MoveBy::create(1.0f, Vec2(10, 0));
    a->runAction(move);
    b->runAction(move);
    EXPECT_TRUE(harness.hasLogLine("already runs"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    b->runAction(move->clone());
    harness.stepSeconds(1.0f);
    EXPECT_EQ(a->getPositionX(), 10.0f);
    EXPECT_EQ(b->getPositionX(), 10.0f);
}

TEST_F(ActionSafety, ReversedActionsUndoTheOriginal) {
    Node* node = Node::create();
    node->setPosition(5, 5);
    scene->addChild(node);
    auto* there = MoveBy::create(0.5f, Vec2(20, -10));
    node->runAction(Sequence::create(there, there->reverse(), nullptr));
    harness.stepSeconds(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(25, -5));
    harness.stepSeconds(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    // A MoveTo knows only where to end, not where it came from, so it has no opposite and callers
    // must expect null.
    EXPECT_EQ(MoveTo::create(1.0f, Vec2::ZERO)->reverse(), nullptr);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

class ActionEdges : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        harness.runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    EngineHarness harness;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Instants use up no time, so a loop that repeats while frame time is left would never return.
TEST_F(ActionEdges, RepeatForeverOfAnInstantRunsOncePerFrameInsteadOfHanging) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&calls] { ++calls; }), nullptr)));
    harness.stepFrames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionEdges, SpawnAndSpeedHandOnTheirLeftOverTime) {
    int at = 0;
    // The spawn ends at 0.25 s (its longest part), the delay after it at 0.5 s.
    node->runAction(
        Sequence::create(Spawn::create(DelayTime::create(0.1f), DelayTime::create(0.25f), nullptr),
                         DelayTime::create(0.25f), CallFunc::create([&at] {
                             at = static_cast<int>(Director::getInstance()->getTotalFrames());
                         }),
                         nullptr));
    // The spawn ends inside the third frame, at 0.25 of 0.3 s, and passes 0.05 s on, so the second
    // delay ends with frame 5. Were the rest dropped, that delay would start at 0.3 s and end in
    // frame 6.
    harness.stepFrames(10, 0.1f);
    EXPECT_EQ(at, 5);
    // Twice as fast: 1.0 s of delay in 0.5 s.
    RefPtr<Action> fast = node->runAction(Speed::create(DelayTime::create(1.0f), 2.0f));
    harness.stepFrames(4, 0.1f);
    EXPECT_FALSE(fast->isDone());
    harness.step(0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionEdges, EmptyOrNullConstructionsAreRefusedWithALogLine) {
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1.0f), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_TRUE(harness.hasLogLine("null action"));
    // A null inside a list is skipped; the rest still runs.
    Sequence* sequence = Sequence::create(std::vector<FiniteTimeAction*>{
        DelayTime::create(0.1f), nullptr, Place::create(Vec2(1, 1))});
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.1f);
}

TEST_F(ActionEdges, RepeatZeroTimesEndsAtOnceAndRepeatRestartsFromTheNodesState) {
    RefPtr<Action> none = node->runAction(Repeat::create(MoveBy::create(1.0f, Vec2(10, 0)), 0));
    harness.step();
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // Each pass starts from the scale it finds: 1 to 2, 2 to 4, 4 to 8. Going back to the first
    // scale every time would end at 2.
    node->runAction(Repeat::create(ScaleBy::create(0.5f, 2.0f), 3));
    harness.stepSeconds(1.5f);
    EXPECT_EQ(node->getScale(), 8.0f);
}

TEST_F(ActionEdges, ARunActionStoppedOnItsFirstFrameNeverMoves) {
    // Stopping takes away the node's hold, so the RefPtr is what keeps the action for its second
    // run.
    RefPtr<Action> move = node->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    node->stopAction(move);
    harness.stepFrames(60);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    // A stopped action can run again from the start.
    node->runAction(move);
    harness.stepFrames(60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

}  // namespace
}  // namespace eng
