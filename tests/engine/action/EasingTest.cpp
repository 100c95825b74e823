/*
 * Checks the easing actions in two ways: by calling ease() directly for points on the curve, and
 * by running an eased move to see where the node ends. One table of cases feeds both parameterised
 * tests. The plain tests add the symmetry of EaseInOut, the arcs of EaseBounceOut and the refusal
 * of a null inner action.
 */
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include "tests/support/CaseName.h"

namespace eng {
namespace {

// Each easing: its value half-way, and exact ends.
struct EaseCase {
    const char* name;
    // Takes the inner action as an argument, because one test wraps a delay and the other a move.
    std::function<ActionEase*(ActionInterval*)> wrap;
    float atHalf;
};

void PrintTo(const EaseCase& c, std::ostream* out) {
    *out << c.name;
}

class Easing : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Easing, StartsAtZeroEndsAtOneExactlyAndHasItsShape) {
    const EaseCase& c = GetParam();
    EngineHarness harness;
    // The delay only lends a duration. Nothing is run here; the curve is read through ease()
    // alone.
    ActionEase* ease = c.wrap(DelayTime::create(1.0f));
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->ease(0.0f), 0.0f) << c.name;
    EXPECT_EQ(ease->ease(1.0f), 1.0f) << c.name;
    // The ends above must be exact, while the middle may be off by rounding.
    EXPECT_NEAR(ease->ease(0.5f), c.atHalf, 1e-5f) << c.name;
    EXPECT_EQ(ease->getDuration(), 1.0f);
}

TEST_P(Easing, EndsAMoveExactlyOnItsTargetWhateverTheFrameTime) {
    const EaseCase& c = GetParam();
    // 0.9 s is 54 frames at 1/60 s and three at 0.3 s, but about 6.3 at 1/7 s, so there the last
    // step runs past the end.
    for (float dt : {1.0f / 60.0f, 1.0f / 7.0f, 0.3f}) {
        EngineHarness harness;
        Scene* scene = Scene::create();
        harness.runScene(scene);
        Node* node = Node::create();
        node->setPosition(0.3f, 0.1f);
        scene->addChild(node);
        node->runAction(c.wrap(MoveTo::create(0.9f, Vec2(123.456f, -0.789f))));
        // 1.2 s outlasts the 0.9 s move at each of the three step sizes.
        harness.stepSeconds(1.2f, dt);
        EXPECT_EQ(node->getPosition(), Vec2(123.456f, -0.789f)) << c.name << " dt " << dt;
    }
}

// Half-way values: the power curves give 0.5^2 = 0.25, 0.5^3 = 0.125 and 0.5^(1/2) = 0.7071. The
// sine curves give 1 - cos(45°) = 0.2929 and sin(45°) = 0.7071. The bounce is in its second arc
// there: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
INSTANTIATE_TEST_SUITE_P(
    Actions, Easing,
    ::testing::Values(
        EaseCase{"EaseIn2", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 0.25f},
        EaseCase{"EaseIn3", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); }, 0.125f},
        EaseCase{"EaseOut2", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); },
                 0.70710678f},
        EaseCase{"EaseInOut2", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, 0.5f},
        EaseCase{"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); },
                 0.29289322f},
        EaseCase{"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); },
                 0.70710678f},
        EaseCase{"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f},
        EaseCase{"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); },
                 0.765625f}),
    eng::testsupport::CaseName());

TEST(Easing, InOutIsSymmetricAboutTheMiddle) {
    EngineHarness harness;
    EaseInOut* ease = EaseInOut::create(DelayTime::create(1.0f), 3.0f);
    for (float t : {0.1f, 0.25f, 0.4f}) {
        // Points equally far from the two ends must add up to 1, for example t = 0.25 with 0.75.
        EXPECT_NEAR(ease->ease(t) + ease->ease(1.0f - t), 1.0f, 1e-6f) << t;
    }
    EXPECT_NEAR(ease->ease(0.25f), 0.0625f, 1e-6f);  // 0.5 * (0.5)^3
}

TEST(Easing, BounceOutTouchesOneBetweenItsArcs) {
    EngineHarness harness;
    EaseBounceOut* ease = EaseBounceOut::create(DelayTime::create(1.0f));
    // The arcs meet at t = 1/2.75 (about 0.364) and t = 2/2.75 (about 0.727).
    EXPECT_NEAR(ease->ease(1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(ease->ease(2.0f / 2.75f), 1.0f, 1e-5f);
    // Midway between those two points the second arc is at its lowest, 0.75, so the bound leaves a
    // little room above it.
    EXPECT_LT(ease->ease(1.5f / 2.75f), 0.76f);
}

TEST(Easing, NullInnerActionGivesNoEase) {
    EngineHarness harness;
    EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_TRUE(harness.hasLogLine("null action"));
}

}  // namespace
}  // namespace eng
