#include "engine/action/CallFunc.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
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

}  // namespace
}  // namespace eng
