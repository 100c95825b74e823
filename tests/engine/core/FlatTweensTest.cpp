// The flat stepping of the action manager against the object path: the same scripted scenes,
// run once with flat stepping and once without, leave every node in the same state on every
// frame, at frame times that end intervals mid-frame.

#include "engine/action/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace eng {
namespace {

// What is compared after each frame. The action count is part of it, so an action must also end on
// the same frame in both runs, not just leave the same values behind.
struct NodeState {
    Vec2 position;
    float scaleX, scaleY, rotation;
    uint8_t opacity;
    Color3B color;
    std::size_t actions;
    // Scale and rotation are compared without a tolerance, so even a rounding difference between
    // the two ways of stepping counts as a failure.
    bool operator==(const NodeState& o) const {
        return position == o.position && scaleX == o.scaleX && scaleY == o.scaleY &&
               rotation == o.rotation && opacity == o.opacity && color.r == o.color.r &&
               color.g == o.color.g && color.b == o.color.b && actions == o.actions;
    }
};

// GoogleTest finds this by argument lookup when a comparison fails. The byte fields are cast to
// int because a stream would print them as characters.
void PrintTo(const NodeState& s, std::ostream* out) {
    *out << "position (" << s.position.x << ", " << s.position.y << ") scale " << s.scaleX << "/"
         << s.scaleY << " rotation " << s.rotation << " opacity " << int(s.opacity) << " colour "
         << int(s.color.r) << "," << int(s.color.g) << "," << int(s.color.b) << " actions "
         << s.actions;
}

// A scene under test: nodes (held, so removed ones can still be read), and what happens at
// the start of a frame (frame 1 is the first step).
struct Stage {
    Scene* scene;
    // Kept in the order of adding. The beforeFrame functions address nodes by this index, so
    // moving an add() in a scene changes which node they act on.
    std::vector<RefPtr<Node>> nodes;
    // The starting position and opacity are neither 0 nor full, so a value wrongly reset or taken
    // as a default shows up in the comparison.
    Node* add() {
        Node* node = Node::create();
        node->setPosition(3.5f, -2.25f);
        node->setOpacity(200);
        scene->addChild(node);
        nodes.emplace_back(node);
        return node;
    }
};

struct SceneCase {
    const char* name;
    // Called once for each run, so it has to create new nodes and actions every time and keep
    // nothing between calls.
    std::function<void(Stage&)> build;
    // May be null. It runs before the step of that frame, so what it changes already counts in the
    // state recorded for the same frame.
    std::function<void(Stage&, int frame)> beforeFrame;
    bool flatExpected;  // whether the flat run steps anything flat at the start
};

void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.name;
}

// With 240 frames a run covers 4 s at 1/60 s, about 34 s at 1/7 s and 3.12 s at 0.013 s, which is
// longer than the finite sequences in the scenes below.
constexpr int kFrames = 240;

// The states of every node after every frame.
std::vector<std::vector<NodeState>> run(const SceneCase& c, bool flat, float dtSec,
                                        std::size_t* flatCount) {
    // Each run gets its own harness, and the switch is set before any action exists, so no action
    // starts on one path and continues on the other.
    EngineHarness harness;
    Director::getInstance()->getActionManager()->setFlatSteppingEnabled(flat);
    Stage stage{Scene::create(), {}};
    harness.runScene(stage.scene);
    // One step passes before the scene is built. Frame 1 is then the first step that the built
    // actions see.
    harness.step(dtSec);
    // The flat count is read straight after this, before any step, so it covers only what build
    // itself started and nothing added later by call-backs or beforeFrame.
    c.build(stage);
    *flatCount = Director::getInstance()->getActionManager()->getNumberOfFlatActions();
    std::vector<std::vector<NodeState>> frames;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (c.beforeFrame) c.beforeFrame(stage, frame);
        harness.step(dtSec);
        std::vector<NodeState> states;
        // Nodes that left the scene are read as well, through the references held by the stage, so
        // the two runs must also agree on where a removed node stopped.
        for (const RefPtr<Node>& node : stage.nodes) {
            states.push_back({node->getPosition(), node->getScaleX(), node->getScaleY(),
                              node->getRotation(), node->getOpacity(), node->getColor(),
                              node->getNumberOfRunningActions()});
        }
        frames.push_back(states);
    }
    return frames;
}

class FlatStepping : public ::testing::TestWithParam<SceneCase> {};

TEST_P(FlatStepping, MatchesTheObjectPathFrameByFrame) {
    const SceneCase& c = GetParam();
    // The step of 1/7 s is longer than several of the intervals, so one step can end one and carry
    // time over into the next. The step of 0.013 s does not divide them evenly: 0.3 s takes 23
    // steps and a remainder.
    for (float dtSec : {1.0f / 60.0f, 1.0f / 7.0f, 0.013f}) {
        std::size_t flatCount = 0;
        std::size_t objectCount = 0;
        auto flat = run(c, true, dtSec, &flatCount);
        auto object = run(c, false, dtSec, &objectCount);
        // Shows that the switch really turned flat stepping off. Otherwise the flat path might be
        // compared with itself and always match.
        EXPECT_EQ(objectCount, 0u);
        // Catches a scene that quietly falls back to the object path, where the states would match
        // without testing anything.
        EXPECT_EQ(flatCount > 0, c.flatExpected) << "dt " << dtSec;
        ASSERT_EQ(flat.size(), object.size());
        for (std::size_t frame = 0; frame < flat.size(); ++frame) {
            for (std::size_t node = 0; node < flat[frame].size(); ++node) {
                // Stops at the first difference, since later frames build on it. The printed frame
                // starts at 1 and so matches the number beforeFrame was given.
                ASSERT_EQ(flat[frame][node], object[frame][node])
                    << "dt " << dtSec << ", frame " << frame + 1 << ", node " << node;
            }
        }
    }
}

// A round takes 0.5 s. The move is relative and adds up: from (3.5, -2.25) the first round ends at
// about (43.8, -9.35). The fade is absolute, so from the second round on it goes from 17 to 17.
// Each call builds new action objects, so scenes can use it many times.
ActionInterval* loop() {
    return Sequence::create(MoveBy::create(0.3f, Vec2(40.3f, -7.1f)), FadeTo::create(0.2f, 17),
                            nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FlatStepping,
    ::testing::Values(
        SceneCase{"every interval in nested sequences",
                  [](Stage& s) {
                      // The intervals add up to 2.25 s, or about 135 frames at 1/60 s. The
                      // remaining frames check that the end state holds and that the action is
                      // gone.
                      s.add()->runAction(Sequence::create(
                          MoveBy::create(0.25f, Vec2(-50.3f, 7.9f)),
                          Sequence::create(FadeTo::create(0.2f, 40),
                                           ScaleTo::create(0.2f, 1.5f, 0.5f), nullptr),
                          RotateTo::create(0.3f, 300.0f),
                          TintTo::create(0.4f, Color3B{10, 200, 99}), DelayTime::create(0.05f),
                          ScaleBy::create(0.1f, 2.0f), MoveTo::create(0.3f, Vec2(100.7f, 40.1f)),
                          FadeOut::create(0.1f), FadeIn::create(0.15f),
                          RotateBy::create(0.2f, -75.0f), nullptr));
                  },
                  nullptr, true},
        SceneCase{"repeats and spawns",
                  [](Stage& s) {
                      // Three rounds of 0.35 s move the node by (15, 3) in all, from (3.5, -2.25)
                      // to (18.5, 0.75), and turn it by 120 degrees.
                      s.add()->runAction(
                          Repeat::create(Sequence::create(MoveBy::create(0.2f, Vec2(5, 1)),
                                                          RotateBy::create(0.15f, 40.0f), nullptr),
                                         3));
                      // The parts last 0.3, 0.2 and 0.25 s, so the shorter ones have to hold their
                      // end values until the longest is done and the next round begins.
                      s.add()->runAction(RepeatForever::create(
                          Spawn::create(MoveBy::create(0.3f, Vec2(3, 3)), FadeTo::create(0.2f, 0),
                                        ScaleTo::create(0.25f, 0.3f), nullptr)));
                      // A repeat and a spawn nested in a sequence inside an endless repeat: two
                      // loops of 0.5 s and then one with a rotation beside it, 1.5 s a round.
                      s.add()->runAction(RepeatForever::create(Sequence::create(
                          Repeat::create(loop(), 2),
                          Spawn::create(loop(), RotateBy::create(0.1f, 9.0f), nullptr), nullptr)));
                  },
                  nullptr, true},
        SceneCase{"eases",
                  [](Stage& s) {
                      // Each ease wraps a single interval, and the last is an ease within an ease.
                      // A round takes 1.75 s, so even the 4 s at 1/60 s reach into the third
                      // round.
                      s.add()->runAction(RepeatForever::create(Sequence::create(
                          EaseIn::create(MoveBy::create(0.3f, Vec2(30, 10)), 2.5f),
                          EaseOut::create(ScaleTo::create(0.2f, 2.0f), 3.0f),
                          EaseInOut::create(RotateBy::create(0.25f, 90.0f), 2.0f),
                          EaseSineIn::create(FadeTo::create(0.2f, 30)),
                          EaseSineOut::create(TintTo::create(0.2f, Color3B{0, 0, 255})),
                          EaseSineInOut::create(MoveTo::create(0.2f, Vec2(-4, 4))),
                          EaseBounceOut::create(MoveBy::create(0.3f, Vec2(0, -20))),
                          EaseIn::create(EaseSineOut::create(FadeTo::create(0.1f, 250)), 2.0f),
                          nullptr)));
                      // An ease over a sequence seeks it by progress: the object path runs it.
                      s.add()->runAction(EaseIn::create(loop(), 2.0f));
                  },
                  nullptr, true},
        SceneCase{"speed beside flat nodes",
                  [](Stage& s) {
                      // A speed steps through its objects even when its content could step flat,
                      // so the two ways of stepping run side by side in this scene.
                      s.add()->runAction(Speed::create(RepeatForever::create(loop()), 1.7f));
                      s.add()->runAction(RepeatForever::create(loop()));
                  },
                  nullptr, true},
        SceneCase{"stops from call-backs before and after the stopped node's turn",
                  [](Stage& s) {
                      // A sequence with a call-back steps through its objects, so here the object
                      // path stops flat actions in the middle of a frame. The stopped nodes must
                      // freeze at the same values in both runs, whether or not they already had
                      // their turn.
                      Node* early = s.add();
                      Node* stopper = s.add();
                      Node* late = s.add();
                      early->runAction(RepeatForever::create(loop()))->setTag(7);
                      late->runAction(RepeatForever::create(loop()))->setTag(7);
                      stopper->runAction(
                          Sequence::create(DelayTime::create(0.4f), CallFunc::create([early, late] {
                                               early->stopActionByTag(7);
                                               late->stopActionByTag(7);
                                           }),
                                           MoveBy::create(0.5f, Vec2(1, 1)), nullptr));
                  },
                  nullptr, true},
        SceneCase{"removal mid-action",
                  [](Stage& s) {
                      // The call-back takes two nodes out while the manager is stepping. The
                      // second loses its move after about 0.35 s of the 2 s, and the stage keeps
                      // both readable afterwards.
                      Node* early = s.add();
                      Node* remover = s.add();
                      Node* late = s.add();
                      early->runAction(RepeatForever::create(loop()));
                      late->runAction(MoveBy::create(2.0f, Vec2(100, 0)));
                      remover->runAction(Sequence::create(DelayTime::create(0.35f),
                                                          CallFunc::create([early, late] {
                                                              early->removeFromParent();
                                                              late->removeFromParent();
                                                          }),
                                                          nullptr));
                  },
                  nullptr, true},
        SceneCase{"pause and resume",
                  [](Stage& s) {
                      // Covers two ways to pause: the first node from outside between frames, the
                      // second from a call-back during a step, for half a second of its 3 s
                      // rotation.
                      s.add()->runAction(RepeatForever::create(loop()));
                      Node* pausedByCallBack = s.add();
                      pausedByCallBack->runAction(RotateBy::create(3.0f, 360.0f));
                      s.add()->runAction(Sequence::create(
                          DelayTime::create(0.5f),
                          CallFunc::create([pausedByCallBack] { pausedByCallBack->pause(); }),
                          DelayTime::create(0.5f),
                          CallFunc::create([pausedByCallBack] { pausedByCallBack->resume(); }),
                          nullptr));
                  },
                  [](Stage& s, int frame) {
                      // The pause comes before step 20 and the resume before step 45, so the node
                      // misses exactly 25 steps and must go on from where it stood.
                      if (frame == 20) s.nodes[0]->pause();
                      if (frame == 45) s.nodes[0]->resume();
                  },
                  true},
        SceneCase{"actions added from call-backs and between frames",
                  [](Stage& s) {
                      // This node has no action at the start, and the only other action contains a
                      // call-back. That is why the scene expects no flat actions right after
                      // build.
                      Node* target = s.add();
                      s.add()->runAction(RepeatForever::create(Sequence::create(
                          DelayTime::create(0.3f), CallFunc::create([target] {
                              // Stops and starts actions on another node from inside a step. The
                              // scale is relative, so each completed round multiplies it by 1.1
                              // again.
                              target->stopAllActions();
                              target->runAction(Sequence::create(ScaleBy::create(0.2f, 1.1f),
                                                                 MoveBy::create(0.1f, Vec2(2, 0)),
                                                                 nullptr));
                          }),
                          nullptr)));
                  },
                  [](Stage& s, int frame) {
                      // Runs on frames 50, 100, 150 and 200 and fades to an opacity equal to the
                      // frame number. The call-back above may stop such a fade before it ends.
                      if (frame % 50 == 0) s.nodes[0]->runAction(FadeTo::create(0.3f, frame % 256));
                  },
                  false},
        SceneCase{"several actions writing one node",
                  [](Stage& s) {
                      // Several actions write the same position, so the outcome depends on the
                      // order of the writes within a frame. Both paths have to keep that order,
                      // even when only some of the actions step flat.
                      Node* node = s.add();
                      node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
                      node->runAction(RepeatForever::create(loop()));
                      node->runAction(MoveTo::create(0.6f, Vec2(-5, 5)));
                      node->runAction(Sequence::create(DelayTime::create(0.2f),
                                                       Place::create(Vec2(1, 1)), nullptr));
                  },
                  nullptr, true},
        SceneCase{"a call-back copying nodes stepped before and after it",
                  [](Stage& s) {
                      Node* before = s.add();
                      Node* copier = s.add();
                      Node* after = s.add();
                      Node* copyOfBefore = s.add();
                      Node* copyOfAfter = s.add();
                      before->runAction(RepeatForever::create(loop()));
                      after->runAction(RepeatForever::create(loop()));
                      // The sequence takes no time, so the copy is renewed as the scene steps. It
                      // reads the other nodes in the middle of a frame: if the flat path held its
                      // writes back until the end of the frame, the copies would lag behind and
                      // differ from the object run.
                      copier->runAction(RepeatForever::create(Sequence::create(
                          CallFunc::create([before, after, copyOfBefore, copyOfAfter] {
                              copyOfBefore->setPosition(before->getPosition());
                              copyOfBefore->setOpacity(before->getOpacity());
                              copyOfAfter->setPosition(after->getPosition());
                              copyOfAfter->setOpacity(after->getOpacity());
                          }),
                          nullptr)));
                  },
                  nullptr, true},
        SceneCase{"actions added to earlier targets while later ones run",
                  [](Stage& s) {
                      Node* first = s.add();
                      Node* copier = s.add();
                      Node* copy = s.add();
                      // This node has index 3 and gets further actions in beforeFrame, as does the
                      // first one at index 0.
                      s.add()->runAction(RepeatForever::create(loop()));
                      first->runAction(MoveBy::create(0.4f, Vec2(8, 8)));
                      copier->runAction(RepeatForever::create(
                          Sequence::create(CallFunc::create([first, copy] {
                                               copy->setPosition(first->getPosition());
                                               copy->setScale(first->getScaleX());
                                           }),
                                           nullptr)));
                  },
                  [](Stage& s, int frame) {
                      // Between frames, and so before the copier's turn in the next one.
                      if (frame % 17 == 0) {
                          // At frame 34, for example, the node heads for (17, -3) and a scale of
                          // 1.34. At 1/60 s the move takes 18 frames, one more than the gap
                          // between additions, so two moves overlap for a moment.
                          s.nodes[0]->runAction(MoveTo::create(0.3f, Vec2(frame * 0.5f, -3)));
                          s.nodes[0]->runAction(ScaleTo::create(0.2f, 1.0f + frame * 0.01f));
                      }
                      if (frame % 40 == 0) s.nodes[3]->runAction(RotateBy::create(0.5f, 30.0f));
                  },
                  true},
        SceneCase{"most tracks stopped, then new ones on the same nodes",
                  [](Stage& s) {
                      // Twelve tracks of different lengths, with moves from 0.1 s to 0.32 s, so
                      // they drift apart. The opacities run from 0 to 220 and fit in a byte.
                      for (int i = 0; i < 12; ++i) {
                          s.add()->runAction(RepeatForever::create(Sequence::create(
                              MoveBy::create(0.1f + i * 0.02f, Vec2(i, 1)),
                              FadeTo::create(0.15f, static_cast<uint8_t>(20 * i)), nullptr)));
                      }
                  },
                  [](Stage& s, int frame) {
                      // Ten of the twelve stop at once and the last two run on, so the survivors
                      // must keep their own progress whatever is done with the freed places.
                      if (frame == 30) {
                          for (int i = 0; i < 10; ++i) s.nodes[i]->stopAllActions();
                      }
                      // Nodes 0, 3, 6 and 9 get new actions. On frame 31 that is one step after
                      // their old ones stopped, and on frame 90 it is well after everything has
                      // stopped.
                      if (frame == 31 || frame == 90) {
                          for (int i = 0; i < 12; i += 3) {
                              s.nodes[i]->runAction(
                                  Sequence::create(ScaleBy::create(0.2f, 1.2f),
                                                   MoveBy::create(0.3f, Vec2(-2, 2)), nullptr));
                          }
                      }
                      // At 1/60 s the 0.5 s sequences from frame 31 have had 29 of their 30 steps
                      // by now, so they are cut off just before their end.
                      if (frame == 60) {
                          for (int i = 0; i < 12; ++i) s.nodes[i]->stopAllActions();
                      }
                  },
                  true},
        SceneCase{"actions added to paused targets and paused before their first step",
                  [](Stage& s) {
                      Node* paused = s.add();
                      // Paused before it has any action, so the loop is added to a target that is
                      // already paused and must not advance until frame 25.
                      paused->pause();
                      paused->runAction(RepeatForever::create(loop()));
                      s.add()->runAction(RepeatForever::create(loop()));
                  },
                  [](Stage& s, int frame) {
                      if (frame == 25) s.nodes[0]->resume();
                      // The rotation is added and paused with no step in between, so it must not
                      // have turned the node by frame 70. The loop already running on this node
                      // halts along with it.
                      if (frame == 50) {
                          s.nodes[1]->runAction(RotateTo::create(0.4f, 90.0f));
                          s.nodes[1]->pause();
                      }
                      if (frame == 70) s.nodes[1]->resume();
                  },
                  true},
        SceneCase{"chains of moves and fades, some shorter than a frame",
                  [](Stage& s) {
                      // The fade of 0.01 s is shorter than every frame time used, so a single step
                      // can enter and leave it. The fade of 0.02 s is shorter than the 1/7 s frame
                      // only.
                      s.add()->runAction(RepeatForever::create(Sequence::create(
                          MoveBy::create(0.2f, Vec2(3, -1)), FadeTo::create(0.01f, 90),
                          MoveTo::create(0.25f, Vec2(-6, 2)), FadeTo::create(0.3f, 250),
                          FadeOut::create(0.02f), MoveBy::create(0.15f, Vec2(1, 1)), nullptr)));
                      // A sequence with just one action in it, repeated without end.
                      s.add()->runAction(RepeatForever::create(
                          Sequence::create(MoveBy::create(0.21f, Vec2(2, 0)), nullptr)));
                      s.add()->runAction(Sequence::create(FadeTo::create(0.1f, 10),
                                                          MoveBy::create(0.05f, Vec2(0, 9)),
                                                          FadeTo::create(0.2f, 199), nullptr));
                      // The first move takes no time, so its whole offset of (1, 0) has to land at
                      // once on every round, without holding up the fade after it.
                      s.add()->runAction(RepeatForever::create(Sequence::create(
                          MoveBy::create(0.0f, Vec2(1, 0)), FadeTo::create(0.2f, 33),
                          MoveBy::create(0.3f, Vec2(0, 1)), nullptr)));
                  },
                  nullptr, true},
        SceneCase{"intervals that take no time",
                  [](Stage& s) {
                      // An interval of length 0 has no elapsed share to compute, as that would
                      // divide by zero, so it must go straight to its end. This node lands on
                      // (7.5, 1.75) with opacity 9.
                      s.add()->runAction(Sequence::create(MoveBy::create(0.0f, Vec2(4, 4)),
                                                          FadeTo::create(0.0f, 9), nullptr));
                      s.add()->runAction(Repeat::create(MoveBy::create(0.0f, Vec2(1, 0)), 5));
                      // Only the delay takes no time. The move of 0.1 s keeps each round moving
                      // forward, and a step of 1/7 s spans more than one round.
                      s.add()->runAction(RepeatForever::create(Sequence::create(
                          DelayTime::create(0.0f), MoveBy::create(0.1f, Vec2(0, 1)), nullptr)));
                      // A repeat count of 0 is the edge case here: both paths must agree on
                      // whether the content leaves a mark and on when the action ends.
                      s.add()->runAction(Repeat::create(loop(), 0));
                  },
                  nullptr, true}),
    eng::testsupport::CaseName());

// How many actions step flat: those added and not yet stepped count, ended and stopped ones do
// not, nor anything that steps through its objects.
struct CountCase {
    const char* name;
    // Receives a node that is already in the running scene, and may stop actions as well as start
    // them.
    std::function<void(Node*)> run;
    // How many steps of 1/60 s pass before counting. With 0 the count is taken before the first
    // step.
    int frames;
    std::size_t flat;
};

void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.name;
}

class FlatActionCount : public ::testing::TestWithParam<CountCase> {};

// Flat stepping is not switched on here, so these cases also depend on a new harness having it on
// by default.
TEST_P(FlatActionCount, CountsWhatStepsFlat) {
    const CountCase& c = GetParam();
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    c.run(node);
    for (int frame = 0; frame < c.frames; ++frame) harness.step(1.0f / 60.0f);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfFlatActions(), c.flat)
        << c.name;
}

// Ten frames are about 0.17 s, so a move of 1 s is still counted and one of 0.1 s is gone. A move
// by nothing counts like any other.
INSTANTIATE_TEST_SUITE_P(
    Actions, FlatActionCount,
    ::testing::Values(CountCase{"a move not stepped yet",
                                [](Node* n) { n->runAction(MoveBy::create(1, {})); }, 0, 1},
                      CountCase{"a move stepping",
                                [](Node* n) { n->runAction(MoveBy::create(1, {})); }, 10, 1},
                      CountCase{"a move that ended",
                                [](Node* n) { n->runAction(MoveBy::create(0.1f, {})); }, 10, 0},
                      CountCase{"a repeat stopped before its first step",
                                [](Node* n) {
                                    // Stopped before it ever stepped, so the two steps that follow
                                    // must not bring it back into the count.
                                    n->runAction(RepeatForever::create(loop()));
                                    n->stopAllActions();
                                },
                                2, 0},
                      CountCase{"a sequence with a call-back",
                                [](Node* n) {
                                    // One call-back puts the whole sequence on the object path,
                                    // the delay included. Two frames are far less than the 1 s
                                    // delay, so the 0 does not come from the action having ended.
                                    n->runAction(Sequence::create(
                                        DelayTime::create(1), CallFunc::create([] {}), nullptr));
                                },
                                2, 0},
                      CountCase{"an ease over a sequence",
                                [](Node* n) { n->runAction(EaseIn::create(loop(), 2.0f)); }, 2, 0},
                      CountCase{"two flat beside one not",
                                [](Node* n) {
                                    // The count goes by action, not by node. All three sit on one
                                    // node: the loop and the fade count, the speed between them
                                    // does not, which makes 2.
                                    n->runAction(RepeatForever::create(loop()));
                                    n->runAction(
                                        Speed::create(RepeatForever::create(loop()), 2.0f));
                                    n->runAction(FadeTo::create(1, 3));
                                },
                                5, 2}),
    eng::testsupport::CaseName());

}  // namespace
}  // namespace eng
