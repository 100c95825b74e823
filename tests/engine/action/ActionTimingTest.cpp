/*
 * Runs actions on a node with a fixed time step and checks on which frame they end and what they
 * leave behind. The two parameterised suites share one scheme: step one frame fewer than the case
 * says, expect the action still running, step once more and expect it gone. The plain tests cover
 * callbacks in a repeated sequence, a move started by a schedule in mid-run, and a sequence inside
 * an easing. A test makes its EngineHarness first and runs a scene before it adds the node, so
 * that actions are stepped by the harness.
 */
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

// One action on a fresh node at (10, 20), scale 1, rotation 0, opacity 255, stepped with a fixed
// dt: it must finish on exactly the frame its duration says, on exactly its end values.
struct TimingCase {
    const char* name;
    // A factory and not a ready action: the table is built before any test body runs, so the
    // action is made inside the test, when its harness exists.
    std::function<Action*()> make;
    float dtSec;
    // The total number of steps, the finishing one included, so at least 1. It is the duration
    // divided by dtSec: 0.3 s at 1/60 s gives 18.
    int frames;
    std::function<void(const Node*)> expectEnd;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in reports instead of the
// raw bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* out) {
    *out << c.name;
}

class ActionTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ActionTiming, FinishesOnItsLastFrameOnTheEndValues) {
    const TimingCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    node->setPosition(10.0f, 20.0f);
    scene->addChild(node);
    node->runAction(c.make());

    // With frames = 1 this steps zero times, so the check below then demands that even an action
    // without duration stays listed until the first step.
    harness.stepFrames(c.frames - 1, c.dtSec);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name << ": finished early";
    harness.step(c.dtSec);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name << ": not finished on time";
    // Checked after the action is gone, so these are the values left on the node, not those of a
    // frame in between.
    c.expectEnd(node);
}

// 1/60 has no exact float form, so sixty steps need not add up to exactly 1. The frame counts
// below must hold in spite of that rounding.
constexpr float k60 = 1.0f / 60.0f;

// End values are compared exactly, because a finished action must land on its target and not near
// it. Repeat is the exception: five moves of 1 add up from x = 10 to 15, so it is compared with
// float tolerance. Speed halves the time: a 1.0 s move at speed 2 ends after 0.5 s, which is 30
// frames.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTiming,
    ::testing::Values(
        TimingCase{"MoveTo", [] { return MoveTo::create(1.0f, Vec2(100.3f, -50.7f)); }, k60, 60,
                   [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, -50.7f)); }},
        TimingCase{"MoveBy", [] { return MoveBy::create(0.5f, Vec2(0.1f, 0.7f)); }, k60, 30,
                   [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.1f, 20.7f)); }},
        TimingCase{"ScaleTo", [] { return ScaleTo::create(0.3f, 0.95f); }, k60, 18,
                   [](const Node* n) {
                       EXPECT_EQ(n->getScaleX(), 0.95f);
                       EXPECT_EQ(n->getScaleY(), 0.95f);
                   }},
        TimingCase{"ScaleBy", [] { return ScaleBy::create(0.2f, 1.1f, 0.5f); }, 0.05f, 4,
                   [](const Node* n) {
                       // The node starts at scale 1, so the factors are also the end values: 1 *
                       // 1.1 and 1 * 0.5.
                       EXPECT_EQ(n->getScaleX(), 1.1f);
                       EXPECT_EQ(n->getScaleY(), 0.5f);
                   }},
        TimingCase{"RotateTo", [] { return RotateTo::create(0.7f, 270.0f); }, 0.1f, 7,
                   [](const Node* n) { EXPECT_EQ(n->getRotation(), 270.0f); }},
        TimingCase{"RotateBy", [] { return RotateBy::create(0.7f, -45.0f); }, 0.1f, 7,
                   [](const Node* n) { EXPECT_EQ(n->getRotation(), -45.0f); }},
        TimingCase{"FadeOut", [] { return FadeOut::create(1.0f); }, 1.0f / 30.0f, 30,
                   [](const Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        TimingCase{"FadeTo", [] { return FadeTo::create(0.2f, 128); }, k60, 12,
                   [](const Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        TimingCase{"TintTo", [] { return TintTo::create(0.1f, 10, 20, 30); }, k60, 6,
                   [](const Node* n) {
                       // The extra parentheses keep the commas inside the braces from splitting
                       // the macro's arguments.
                       EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
                   }},
        TimingCase{"DelayTime", [] { return DelayTime::create(2.0f); }, k60, 120,
                   [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.0f, 20.0f)); }},
        TimingCase{"JumpTo", [] { return JumpTo::create(0.5f, Vec2(40.0f, 20.0f), 30.0f, 2); }, k60,
                   30, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40.0f, 20.0f)); }},
        TimingCase{"BezierTo",
                   [] {
                       // The last of the three points is where the node must end. 0.4 s at 1/60 s
                       // makes 24 frames.
                       return BezierTo::create(
                           0.4f, BezierConfig{Vec2(0, 100), Vec2(50, 100), Vec2(60.5f, 0.25f)});
                   },
                   k60, 24, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(60.5f, 0.25f)); }},
        TimingCase{"Sequence",
                   [] {
                       // The parts last 0.5 + 0.25 + 0.25 = 1.0 s, hence 60 frames. The nullptr
                       // closes the list of parts.
                       return Sequence::create(MoveTo::create(0.5f, Vec2(1, 2)),
                                               DelayTime::create(0.25f), FadeOut::create(0.25f),
                                               nullptr);
                   },
                   k60, 60,
                   [](const Node* n) {
                       // The move ended half a second earlier, so this also shows that the delay
                       // and the fade left its end position alone.
                       EXPECT_EQ(n->getPosition(), Vec2(1, 2));
                       EXPECT_EQ(n->getOpacity(), 0);
                   }},
        TimingCase{"Spawn",
                   [] {
                       // Parts run side by side and the longest sets the length: the move is over
                       // at frame 30, the scale at frame 60, and the position must hold in
                       // between.
                       return Spawn::create(MoveTo::create(0.5f, Vec2(5, 5)),
                                            ScaleTo::create(1.0f, 2.0f), nullptr);
                   },
                   k60, 60,
                   [](const Node* n) {
                       EXPECT_EQ(n->getPosition(), Vec2(5, 5));
                       EXPECT_EQ(n->getScale(), 2.0f);
                   }},
        TimingCase{"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 5); },
                   k60, 30, [](const Node* n) { EXPECT_FLOAT_EQ(n->getPositionX(), 15.0f); }},
        TimingCase{"Speed", [] { return Speed::create(MoveTo::create(1.0f, Vec2(0, 0)), 2.0f); },
                   k60, 30, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); }},
        TimingCase{"EaseIn", [] { return EaseIn::create(MoveTo::create(0.5f, Vec2(7, 3)), 2.0f); },
                   k60, 30, [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 3)); }},
        TimingCase{"EaseBounceOut",
                   [] { return EaseBounceOut::create(ScaleTo::create(0.5f, 0.95f)); }, k60, 30,
                   [](const Node* n) { EXPECT_EQ(n->getScale(), 0.95f); }},
        TimingCase{"SequenceOfInstants",
                   [] {
                       // No part has a duration, so all three must run, in order, within a single
                       // step. The node ends visible only if Show comes after Hide.
                       return Sequence::create(Hide::create(), Place::create(Vec2(3, 4)),
                                               Show::create(), nullptr);
                   },
                   k60, 1,
                   [](const Node* n) {
                       EXPECT_EQ(n->getPosition(), Vec2(3, 4));
                       EXPECT_TRUE(n->isVisible());
                   }}),
    eng::testsupport::CaseName());

// Time left over when one part ends goes to the next within the same frame.
struct CarryCase {
    const char* name;
    // There is no check of end values here, since these cases are about time alone.
    std::function<Action*()> make;
    float dtSec;
    // Total duration divided by dtSec. If a part dropped its leftover time, the action would need
    // more frames than this.
    int frames;
};

void PrintTo(const CarryCase& c, std::ostream* out) {
    *out << c.name;
}

class SequenceCarry : public ::testing::TestWithParam<CarryCase> {};

TEST_P(SequenceCarry, LosesNoTimeBetweenParts) {
    const CarryCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(c.make());
    // The cases all last 1.0 s at 0.1 s a step, so nine steps reach 0.9 s and the tenth ends the
    // action. If each quarter-second delay were rounded up to 3 whole frames, four of them would
    // take 12.
    harness.stepFrames(c.frames - 1, c.dtSec);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name;
    harness.step(c.dtSec);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SequenceCarry,
    ::testing::Values(
        // Each delay alone would take 3 frames of 0.1 s; together they take exactly 1.0 s.
        CarryCase{"FourQuarterDelays",
                  [] {
                      return Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.25f),
                                              DelayTime::create(0.25f), DelayTime::create(0.25f),
                                              nullptr);
                  },
                  0.1f, 10},
        CarryCase{"InstantsBetweenDelays",
                  [] {
                      // The instant parts take no time and must pass the leftover on untouched:
                      // 0.25 + 0.75 = 1.0 s.
                      return Sequence::create(DelayTime::create(0.25f), CallFunc::create([] {}),
                                              Show::create(), CallFunc::create([] {}),
                                              DelayTime::create(0.75f), nullptr);
                  },
                  0.1f, 10},
        CarryCase{"RepeatOfQuarters", [] { return Repeat::create(DelayTime::create(0.25f), 4); },
                  0.1f, 10},
        CarryCase{"NestedSequences",
                  [] {
                      // 2 * 0.15 s and then 2 * 0.35 s make 1.0 s. Leftover time has to pass out
                      // of the inner sequence, into the repeat and from one pass of the repeat to
                      // the next.
                      return Sequence::create(
                          Sequence::create(DelayTime::create(0.15f), DelayTime::create(0.15f),
                                           nullptr),
                          Repeat::create(Sequence::create(DelayTime::create(0.35f),
                                                          CallFunc::create([] {}), nullptr),
                                         2),
                          nullptr);
                  },
                  0.1f, 10}),
    eng::testsupport::CaseName());

TEST(ActionTiming, CallBacksInASequenceRunOnTheFrameTheirTimeIsReached) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<uint64_t> frames;
    // Notes the frame on which the callback runs. It holds frames by reference, so the vector has
    // to outlive the stepping.
    auto record = [&frames] { frames.push_back(Director::getInstance()->getTotalFrames()); };
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create(record), nullptr)));
    harness.stepFrames(10, 0.1f);
    // The callbacks are due at 0.25, 0.5, 0.75 and 1.0 s, first reached by the steps ending at
    // 0.3, 0.5, 0.8 and 1.0 s. Without the carry between passes they would come every third frame,
    // at 3, 6 and 9.
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 5, 8, 10}));
}

TEST(ActionTiming, AnActionStartedDuringAFrameEndsItsDurationAfterThatFrame) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // Started by a schedule at 0.5 s, a 1.0 s move must end at 1.5 s, not one frame sooner.
    node->scheduleOnce([node](float) { node->runAction(MoveTo::create(1.0f, Vec2(60, 0))); }, 0.5f,
                       "start");
    // 1.5 s is 90 frames of 1/60 s. If the move were also given the time of the frame that started
    // it, it would already be over after 89.
    harness.stepFrames(89);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness.step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
}

TEST(ActionTiming, EasedSequenceSeeksThroughItsParts) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // The easing drives the sequence by eased progress and not by plain time, so the sequence has
    // to find the right part for the progress it is given.
    node->runAction(EaseSineInOut::create(
        Sequence::create(MoveTo::create(0.5f, Vec2(10, 0)), CallFunc::create([&calls] { ++calls; }),
                         MoveTo::create(0.5f, Vec2(10, 10)), nullptr)));
    // 30 frames are half of the 1.0 s, where this easing gives 0.5. That is the border between the
    // two moves: the first is done and the callback has run.
    harness.stepFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    harness.stepFrames(30);
    // Working through the second move must not run the callback again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace eng
