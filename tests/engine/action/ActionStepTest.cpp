/*
 * Checks that the engine's way of stepping actions cannot be told apart from plain virtual calls.
 * Derived actions count the calls of their overrides through a pointer to an int in the test,
 * which must stay alive while frames are stepped. One set of cases compares those counts with
 * numbers worked out by hand, another test runs an engine-built loop beside a derived one and
 * compares the nodes after each frame, and the last records the order in which one node's actions
 * step.
 */
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

// Actions derived outside the engine, as a game would write them. They count the calls of
// their overrides, which must run however the engine steps the common actions.
class CountedMove : public MoveTo {
public:
    static CountedMove* create(float durationSec, const Vec2& position, int* updates) {
        auto* action = new CountedMove(updates);
        action->initWithDuration(durationSec, Vec2::ZERO);
        // The base is set up with a placeholder target and the real one is written here, before
        // the action can run; without this line the move would go to the origin.
        action->m_endPosition = position;
        action->autorelease();
        return action;
    }
    void update(float t) override {
        ++*m_updates;
        MoveTo::update(t);
    }

private:
    explicit CountedMove(int* updates) : m_updates(updates) {}
    int* m_updates;
};

class CountedFade : public FadeTo {
public:
    static CountedFade* create(float durationSec, uint8_t opacity, int* updates) {
        auto* action = new CountedFade(updates);
        action->initWithDuration(durationSec, opacity);
        action->autorelease();
        return action;
    }
    void update(float t) override {
        ++*m_updates;
        FadeTo::update(t);
    }

private:
    explicit CountedFade(int* updates) : m_updates(updates) {}
    int* m_updates;
};

class CountedSequence : public Sequence {
public:
    static CountedSequence* create(const std::vector<FiniteTimeAction*>& actions, int* steps) {
        auto* sequence = new CountedSequence(steps);
        sequence->initWithActions(actions);
        sequence->autorelease();
        return sequence;
    }
    float step(float dtSec) override {
        // Counts steps, not updates: a step covers whichever part is due, so the count follows the
        // frames and not the number of parts.
        ++*m_steps;
        return Sequence::step(dtSec);
    }

private:
    explicit CountedSequence(int* steps) : m_steps(steps) {}
    int* m_steps;
};

// 0.5 s of each part at 1/60 s: 30 updates a part, 60 a pass of the repeat. A part that
// follows another within a pass also gets update(0) on the frame the one before it ends.
struct OverrideCase {
    const char* name;
    std::function<Action*(int* calls)> make;
    // May run past the action's end, as in MoveAlone: 40 frames but 30 calls, which shows that a
    // finished action gets no more updates.
    int frames;
    int calls;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const OverrideCase& c, std::ostream* out) {
    *out << c.name;
}

class DerivedActions : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(DerivedActions, StepThroughTheirOwnOverrides) {
    const OverrideCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(c.make(&calls));
    harness.stepFrames(c.frames);
    EXPECT_EQ(calls, c.calls) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, DerivedActions,
    ::testing::Values(
        OverrideCase{"MoveAlone",
                     [](int* calls) { return CountedMove::create(0.5f, Vec2(10, 0), calls); }, 40,
                     30},
        OverrideCase{"MoveInARepeatedSequence",
                     [](int* calls) {
                         // The move is the first part, so it gets no extra update(0) when a pass
                         // begins. Its turns are frames 1 to 30, 61 to 90 and 121 to 150: 90
                         // calls.
                         return RepeatForever::create(
                             Sequence::create(CountedMove::create(0.5f, Vec2(10, 0), calls),
                                              FadeTo::create(0.5f, 0), nullptr));
                     },
                     150, 90},
        OverrideCase{"FadeInASequence",
                     [](int* calls) {
                         // Following the move, the fade gets one update(0) on frame 30 and then 30
                         // of its own, 31 in all. The last 20 of the 80 frames add none.
                         return Sequence::create(MoveTo::create(0.5f, Vec2(10, 0)),
                                                 CountedFade::create(0.5f, 0, calls), nullptr);
                     },
                     80, 31},
        OverrideCase{"RepeatedSequence",
                     [](int* calls) {
                         // One step per frame, 150 in all, even on frames 60 and 120 where a pass
                         // ends exactly: no second step with zero time is made.
                         return RepeatForever::create(CountedSequence::create(
                             {MoveTo::create(0.5f, Vec2(10, 0)), FadeTo::create(0.5f, 0)}, calls));
                     },
                     150, 150}),
    eng::testsupport::CaseName());

// The same loop built from the engine's actions and from derived ones or ones repeated once,
// which step through every virtual call: frame by frame both nodes show exactly the same values,
// with frame times that end parts mid-frame and carry the rest into the next part.
TEST(ActionStep, CommonActionsMatchTheVirtualPathFrameByFrame) {
    // A pass lasts 1.35 s. At 1/7 s a frame is longer than the 0.1 s and 0.05 s parts, so a single
    // step can run through a whole part and on into the next; 0.013 s ends parts at uneven points.
    for (float dtSec : {1.0f / 60.0f, 1.0f / 7.0f, 0.013f}) {
        EngineHarness harness;
        Scene* scene = Scene::create();
        harness.runScene(scene);
        Node* common = Node::create();
        Node* derived = Node::create();
        for (Node* node : {common, derived}) {
            node->setPosition(3.5f, -2.25f);
            node->setOpacity(200);
            scene->addChild(node);
        }
        int calls = 0;
        common->runAction(RepeatForever::create(Sequence::create(
            MoveTo::create(0.3f, Vec2(100.7f, 40.1f)), FadeTo::create(0.2f, 17),
            MoveBy::create(0.25f, Vec2(-50.3f, 7.9f)), FadeOut::create(0.1f), FadeIn::create(0.15f),
            DelayTime::create(0.05f), ScaleTo::create(0.2f, 1.5f, 0.5f),
            RotateBy::create(0.1f, 30.0f), nullptr)));
        // Has to mirror the list above part for part: FadeOut is a fade to 0 and FadeIn a fade to
        // 255, and a sequence of one or a repeat of one changes the route but not the motion.
        derived->runAction(RepeatForever::create(CountedSequence::create(
            {CountedMove::create(0.3f, Vec2(100.7f, 40.1f), &calls),
             CountedFade::create(0.2f, 17, &calls),
             Sequence::create(MoveBy::create(0.25f, Vec2(-50.3f, 7.9f)), nullptr),
             CountedFade::create(0.1f, 0, &calls), CountedFade::create(0.15f, 255, &calls),
             Repeat::create(DelayTime::create(0.05f), 1),
             Repeat::create(ScaleTo::create(0.2f, 1.5f, 0.5f), 1),
             Repeat::create(RotateBy::create(0.1f, 30.0f), 1)},
            &calls)));
        for (int frame = 1; frame <= 300; ++frame) {
            harness.step(dtSec);
            // Compared exactly, without a tolerance: both routes must do the same arithmetic,
            // since a small rounding difference would grow over the passes.
            ASSERT_EQ(common->getPosition(), derived->getPosition())
                << "dt " << dtSec << ", frame " << frame;
            ASSERT_EQ(common->getOpacity(), derived->getOpacity())
                << "dt " << dtSec << ", frame " << frame;
            ASSERT_EQ(common->getScaleX(), derived->getScaleX()) << "dt " << dtSec;
            ASSERT_EQ(common->getScaleY(), derived->getScaleY()) << "dt " << dtSec;
            ASSERT_EQ(common->getRotation(), derived->getRotation()) << "dt " << dtSec;
        }
        // Guards against an empty comparison. One sequence step per frame would make 300, so the
        // updates of the counted parts must add to it.
        EXPECT_GT(calls, 300);
    }
}

// Every-frame actions on one node that write their letter: the node's actions step in the
// order they were added, through removals from outside and from inside a call-back.
TEST(ActionStep, ANodesActionsKeepTheirOrderThroughRemovals) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    std::string frame;
    bool stopCFromA = false;
    // The loop holds only an instant, so each action adds its letter once per frame. The letter is
    // captured by copy because the parameter is gone when this lambda returns; the rest is
    // captured by reference and must outlive the last step.
    auto letter = [&](char c, int tag) {
        Action* action = RepeatForever::create(Sequence::create(CallFunc::create([&, c] {
                                                                    frame += c;
                                                                    if (c == 'A' && stopCFromA) {
                                                                        node->stopActionByTag(3);
                                                                    }
                                                                }),
                                                                nullptr));
        action->setTag(tag);
        node->runAction(action);
    };
    letter('A', 1);
    letter('B', 2);
    letter('C', 3);
    letter('D', 4);
    harness.step();
    EXPECT_EQ(frame, "ABCD");

    frame.clear();
    // Closing the gap by moving the last action into it would give ADC.
    node->stopActionByTag(2);
    harness.step();
    EXPECT_EQ(frame, "ACD");

    frame.clear();
    // A now stops C while the node's actions are being stepped: C must not run later in that same
    // frame, and D, which moves up a place, must not be skipped.
    stopCFromA = true;
    harness.step();
    EXPECT_EQ(frame, "AD");
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);

    frame.clear();
    // A new action goes to the end and does not take the place that was freed at the front, so E
    // follows D.
    node->stopActionByTag(1);
    letter('E', 5);
    harness.step();
    EXPECT_EQ(frame, "DE");
    EXPECT_EQ(node->getActionByTag(4)->getTag(), 4);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
}

}  // namespace
}  // namespace eng
