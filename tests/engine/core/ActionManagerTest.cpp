#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

// A node that marks its own destruction.
class MortalNode : public Node {
public:
    static MortalNode* create(bool* destroyed) {
        auto* node = new MortalNode(destroyed);
        node->autorelease();
        return node;
    }
    ~MortalNode() override { *m_destroyed = true; }

private:
    explicit MortalNode(bool* destroyed) : m_destroyed(destroyed) {}
    bool* m_destroyed;
};

// An action that calls back once every frame.
Action* everyFrame(std::function<void()> callback) {
    return RepeatForever::create(Sequence::create(CallFunc::create(std::move(callback)), nullptr));
}

// Two nodes with every-frame actions: "actor" changes "other" from its call-back on the third
// frame. The actor's action is stepped before or after the other's within a frame.
struct ChangeCase {
    const char* name;
    std::function<void(Scene* scene, Node* other, int* otherCalls)> change;
    bool actorFirst;
    int otherCalls;  // after six frames
    bool otherDestroyed;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ActionsChangedFromACallBack : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ActionsChangedFromACallBack, TakeEffectSafely) {
    const ChangeCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    bool destroyed = false;
    Node* actor = Node::create();
    Node* other = MortalNode::create(&destroyed);
    scene->addChild(actor);
    scene->addChild(other);
    int frame = 0;
    int otherCalls = 0;
    Action* actorAction = everyFrame([&] {
        if (frame == 3) c.change(scene, other, &otherCalls);
    });
    Action* otherAction = everyFrame([&otherCalls] { ++otherCalls; });
    if (c.actorFirst) actor->runAction(actorAction);
    other->runAction(otherAction);
    if (!c.actorFirst) actor->runAction(actorAction);
    for (frame = 1; frame <= 6; ++frame) harness.step();
    EXPECT_EQ(otherCalls, c.otherCalls) << c.name;
    EXPECT_EQ(destroyed, c.otherDestroyed) << c.name;
}

void removeOther(Scene*, Node* other, int*) {
    other->removeFromParent();
}
void stopOther(Scene*, Node* other, int*) {
    other->stopAllActions();
}
void pauseOther(Scene*, Node* other, int*) {
    other->pause();
}
void clearScene(Scene* scene, Node*, int*) {
    scene->removeAllChildren();
}
void runMoreOnOther(Scene*, Node* other, int* calls) {
    other->runAction(everyFrame([calls] { ++*calls; }));
}

INSTANTIATE_TEST_SUITE_P(
    ActionManager, ActionsChangedFromACallBack,
    ::testing::Values(ChangeCase{"RemoveOtherBeforeItsTurn", removeOther, true, 2, true},
                      ChangeCase{"RemoveOtherAfterItsTurn", removeOther, false, 3, true},
                      ChangeCase{"StopOtherBeforeItsTurn", stopOther, true, 2, false},
                      ChangeCase{"StopOtherAfterItsTurn", stopOther, false, 3, false},
                      ChangeCase{"PauseOtherBeforeItsTurn", pauseOther, true, 2, false},
                      ChangeCase{"PauseOtherAfterItsTurn", pauseOther, false, 3, false},
                      ChangeCase{"ClearTheSceneBeforeOthersTurn", clearScene, true, 2, true},
                      ChangeCase{"ClearTheSceneAfterOthersTurn", clearScene, false, 3, true},
                      // Added during the frame: first stepped by the next one.
                      ChangeCase{"RunMoreOnOtherBeforeItsTurn", runMoreOnOther, true, 9, false},
                      ChangeCase{"RunMoreOnOtherAfterItsTurn", runMoreOnOther, false, 9, false}),
    eng::testsupport::CaseName());

// The order of one frame: targets in the order they got their first action, each target's
// actions in the order they were added. Two targets, "a" first and "b", each log their name
// every frame; change(frame) runs between frames (or, with fromCallBack, from b's call-back in
// that frame). The log of the fourth frame is compared.
struct OrderCase {
    const char* name;
    std::function<void(Node* a, Node* b, std::string* log, int frame)> change;
    bool fromCallBack;
    const char* fourthFrame;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

Action* logEveryFrame(std::string* log, const char* text) {
    return everyFrame([log, text] { *log += text; });
}

class FrameOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FrameOrder, FollowsTargetsThenActionsAsAdded) {
    const OrderCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::string log;
    int frame = 0;
    a->runAction(logEveryFrame(&log, "a"));
    b->runAction(everyFrame([&] {
        log += "b";
        if (c.fromCallBack) c.change(a, b, &log, frame);
    }));
    std::string fourth;
    for (frame = 1; frame <= 4; ++frame) {
        if (!c.fromCallBack) c.change(a, b, &log, frame);
        log.clear();
        harness.step();
        if (frame == 4) fourth = log;
    }
    EXPECT_EQ(fourth, c.fourthFrame) << c.name;
}

void addToAOnFrame2(Node* a, Node*, std::string* log, int frame) {
    if (frame == 2) a->runAction(logEveryFrame(log, "A"));
}
void restartAOnFrame2(Node* a, Node*, std::string* log, int frame) {
    if (frame != 2) return;
    a->stopAllActions();
    a->runAction(logEveryFrame(log, "A"));
}
void stopAOnFrame2AndRestartOnFrame3(Node* a, Node*, std::string* log, int frame) {
    if (frame == 2) a->stopAllActions();
    if (frame == 3) a->runAction(logEveryFrame(log, "A"));
}
void addToAAndPauseItOnFrame2(Node* a, Node*, std::string* log, int frame) {
    if (frame != 2) return;
    a->runAction(logEveryFrame(log, "A"));
    a->pause();
}
void pauseAAddToItOnFrame2AndResumeOnFrame4(Node* a, Node*, std::string* log, int frame) {
    if (frame == 2) {
        a->pause();
        a->runAction(logEveryFrame(log, "A"));
    }
    if (frame == 4) a->resume();
}
// A move of a, which steps flat, logs nothing itself: b's call-back tells whether it was stepped
// before b by logging a's position.
void moveAOnFrame2(Node* a, Node* b, std::string* log, int frame) {
    if (frame == 2) {
        a->runAction(MoveTo::create(10.0f, Vec2(600.0f, 0.0f)));
        b->runAction(everyFrame([a, log] { *log += std::to_string(int(a->getPositionX())); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ActionManager, FrameOrder,
    ::testing::Values(
        OrderCase{"AddedBetweenFramesToAnEarlierTarget", addToAOnFrame2, false, "aAb"},
        OrderCase{"AddedFromACallBackToAnEarlierTarget", addToAOnFrame2, true, "aAb"},
        OrderCase{"StoppedAndRestartedInOneFrameKeepsItsPlace", restartAOnFrame2, false, "Ab"},
        OrderCase{"RestartedAfterAFrameWithoutActionsComesLast", stopAOnFrame2AndRestartOnFrame3,
                  false, "bA"},
        OrderCase{"PausedRightAfterAnAddition", addToAAndPauseItOnFrame2, false, "b"},
        OrderCase{"AddedWhilePausedStepsOnceResumed", pauseAAddToItOnFrame2AndResumeOnFrame4, false,
                  "aAb"},
        // Three frames of 1/60 s into a 10 s move to 600: 3 px (2 had b come first).
        OrderCase{"AFlatMoveOfAnEarlierTargetStepsBeforeLaterCallBacks", moveAOnFrame2, false,
                  "ab3"}),
    eng::testsupport::CaseName());

}  // namespace
}  // namespace eng
