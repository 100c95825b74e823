/*
 * Drives touches and key presses through a scene run by a harness and checks the exact order in
 * which listener call-backs fire. The touch tests share a fixture whose listeners append
 * "name:event" to one log, and each test compares the whole log, so a missing, extra or reordered
 * call fails alike. A test changes one thing first, such as swallowing, visibility or z order, and
 * then sends input. A test that taps more than once clears the log in between. The last tests pin
 * key code numbers and check key and text delivery.
 */
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Two 100 x 100 nodes covering the same square at (100, 100): "back" at z 0 and "front" at z 1.
// Each listener claims touches inside its node and logs what it hears.
class TouchDispatch : public ::testing::Test {
protected:
    // The scene is already running when the nodes join it. Both listeners start out swallowing, so
    // a test that wants the touch to go on past a claimer must switch that off.
    void SetUp() override {
        scene = Scene::create();
        harness.runScene(scene);
        back = makeNode("back", 0);
        front = makeNode("front", 1);
    }

    // A null parent means the scene itself. Names must be unique within a test: a repeated name
    // replaces the map entry, while the earlier listener stays registered and keeps logging.
    Node* makeNode(const std::string& name, int z, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setContentSize(Size(100, 100));
        node->setPosition(100, 100);
        node->setName(name);
        (parent != nullptr ? parent : scene)->addChild(node, z);
        listeners[name] = listen(node, name);
        return node;
    }

    EventListenerTouchOneByOne* listen(Node* node, const std::string& name) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Logs before deciding, so "began" in the log means the listener was asked, not that it
        // claimed the touch. The return value is the claim.
        listener->onTouchBegan = [this, name, node](Touch* touch, Event* event) {
            calls.push_back(name + ":began");
            EXPECT_EQ(event->getCurrentTarget(), node);
            Vec2 local = node->convertTouchToNodeSpace(touch);
            // With claims false every listener made here refuses, wherever the touch lies.
            return claims && Rect(Vec2::ZERO, node->getContentSize()).containsPoint(local);
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) {
            calls.push_back(name + ":cancelled");
        };
        // Ties the listener's turn to the node's place in the scene graph, which is what the z
        // order tests rely on.
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    EngineHarness harness;
    Scene* scene = nullptr;
    Node* back = nullptr;
    Node* front = nullptr;
    // Entries are not erased when a listener is removed or its node destroyed, so a name found
    // here only shows that makeNode once ran for it.
    std::map<std::string, EventListenerTouchOneByOne*> listeners;
    std::vector<std::string> calls;
    bool claims = true;
    const Vec2 inside{150, 150};
};

using Calls = std::vector<std::string>;

// The front is asked first, and its claim together with swallowing ends the search. The end then
// goes to the claimer alone.
TEST_F(TouchDispatch, SwallowingFrontClaimsAndHidesTheTouch) {
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));
}

// One move step gives three phases for two claimers, six entries in all, with the front ahead of
// the back in each phase.
TEST_F(TouchDispatch, WithoutSwallowingBothClaimFrontFirst) {
    listeners["front"]->setSwallowTouches(false);
    harness.drag(inside, inside + Vec2(5, 0), 1);
    EXPECT_EQ(calls, (Calls{"front:began", "back:began", "front:moved", "back:moved", "front:ended",
                            "back:ended"}));
}

// The front still has swallowing on, yet the back is asked too: swallowing takes effect only with
// a claim. Without a claimer the move and the end reach nobody.
TEST_F(TouchDispatch, ATouchNobodyClaimsOnlyAsks) {
    claims = false;
    harness.drag(inside, inside + Vec2(5, 0), 1);
    EXPECT_EQ(calls, (Calls{"front:began", "back:began"}));
}

// The dispatcher does no hit test of its own, so the moved front is still asked and refuses by
// itself.
TEST_F(TouchDispatch, ATouchOutsideTheFrontGoesOnToTheBack) {
    front->setPosition(300, 300);
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"front:began", "back:began", "back:ended"}));
}

// Each state is undone before the next one is set, so every tap has a single reason to skip the
// front.
TEST_F(TouchDispatch, PausedHiddenAndNotRunningNodesAreSkipped) {
    front->pause();
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended"}));

    front->resume();
    front->setVisible(false);
    calls.clear();
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended"}));

    front->setVisible(true);
    // The reference keeps the node alive without a parent. Passing false asks for no cleanup, so
    // the node is merely not running when the tap comes.
    RefPtr<Node> keep(front);
    front->removeFromParentAndCleanup(false);
    calls.clear();
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended"}));
}

// The child stays visible itself and, under a parent at z 5, would be asked before the front. Only
// the ancestor's flag keeps it out of the log.
TEST_F(TouchDispatch, AHiddenAncestorHidesItsDescendants) {
    Node* parent = Node::create();
    scene->addChild(parent, 5);
    makeNode("child", 0, parent);
    parent->setVisible(false);
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));
}

// Touches are offered from the topmost node down. The subtree at z 2 goes first, as over (1),
// parent, under (-1), followed by front (1) and back (0).
TEST_F(TouchDispatch, ANegativeZChildIsBehindItsParent) {
    Node* parent = makeNode("parent", 2);
    parent->setPosition(0, 0);
    parent->setContentSize(Size(500, 500));
    Node* under = makeNode("under", -1, parent);
    Node* over = makeNode("over", 1, parent);
    (void)under;
    (void)over;
    // Nobody claims or swallows, so one tap walks through all five listeners and the log shows the
    // whole order.
    for (auto& entry : listeners) entry.second->setSwallowTouches(false);
    claims = false;
    harness.tap(inside);
    EXPECT_EQ(calls,
              (Calls{"over:began", "parent:began", "under:began", "front:began", "back:began"}));
}

// Negative priorities are asked before the scene graph listeners and positive ones after them.
TEST_F(TouchDispatch, FixedPrioritiesGoAroundTheSceneGraph) {
    claims = false;
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("fixed-1:began");
        return false;
    };
    auto* last = EventListenerTouchOneByOne::create();
    last->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("fixed+1:began");
        return false;
    };
    EventDispatcher* dispatcher = scene->getEventDispatcher();
    // Added in the reverse of the expected order, so the result cannot come from the order of
    // adding.
    dispatcher->addEventListenerWithFixedPriority(last, 1);
    dispatcher->addEventListenerWithFixedPriority(first, -1);
    // Priority 0 is turned down with a log line, and this listener adds nothing to the calls
    // below.
    dispatcher->addEventListenerWithFixedPriority(EventListenerTouchOneByOne::create(), 0);
    EXPECT_TRUE(harness.hasLogLine("fixed priority 0"));
    harness.touchDown(inside);
    EXPECT_EQ(calls, (Calls{"fixed-1:began", "front:began", "back:began", "fixed+1:began"}));
}

TEST_F(TouchDispatch, ListenersRemovedDuringDispatchAreNotCalledAddedOnesWaitForTheNextTouch) {
    listeners["front"]->setSwallowTouches(false);
    EventDispatcher* dispatcher = scene->getEventDispatcher();
    // A copy of the fixture's handler, so that its replacement can still log and claim through it.
    auto began = listeners["front"]->onTouchBegan;
    listeners["front"]->onTouchBegan = [&, began](Touch* touch, Event* event) {
        dispatcher->removeEventListener(listeners["back"]);
        // The new node is on top at z 3, but the touch being dispatched does not reach it. On the
        // second tap it claims and swallows, so the front is not asked again.
        if (listeners.count("late") == 0) makeNode("late", 3);
        return began(touch, event);
    };
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));
    calls.clear();
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"late:began", "late:ended"}));
}

// The handler returns true, yet neither an end nor a cancel follows, because removing the node
// took its listener along.
TEST_F(TouchDispatch, ANodeRemovingItselfFromItsHandlerIsSafe) {
    listeners["front"]->onTouchBegan = [this](Touch*, Event* event) {
        calls.push_back("front:began");
        event->getCurrentTarget()->removeFromParent();
        return true;
    };
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"front:began"}));
    EXPECT_EQ(scene->getChildByName("front"), nullptr);
}

TEST_F(TouchDispatch, AHandlerDestroyingANodeBehindItSkipsThatNodesListener) {
    // Without this the front's claim would hide the touch from the back anyway, and the test would
    // prove nothing.
    listeners["front"]->setSwallowTouches(false);
    listeners["front"]->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("front:began");
        back->removeFromParent();  // the scene held it alone: destroyed here
        back = nullptr;
        return true;
    };
    harness.tap(inside);
    EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));
    // Only the front's listener is left: destroying the node also took its listener out of the
    // dispatcher.
    EXPECT_EQ(scene->getEventDispatcher()->getListenerCount(), 1u);
}

// Pausing holds back the move but not the end, so a listener that claimed a touch can still finish
// what it began.
TEST_F(TouchDispatch, TheClaimerHearsTheEndEvenWhenPausedMeanwhile) {
    listeners["front"]->onTouchMoved = [this](Touch*, Event*) { calls.push_back("front:moved"); };
    harness.touchDown(inside);
    front->pause();
    harness.touchMove(inside + Vec2(1, 1));
    harness.touchUp(inside + Vec2(2, 2));
    EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));
}

TEST_F(TouchDispatch, TouchKnowsWhereItStartedAndMoved) {
    std::vector<Vec2> seen;
    // Overwritten on each move, so the last one counts. The two steps go (110, 110), (120, 130),
    // (130, 150), which gives a delta of (10, 20) while the start stays put.
    listeners["front"]->onTouchMoved = [&seen](Touch* touch, Event*) {
        seen = {touch->getStartLocation(), touch->getPreviousLocation(), touch->getLocation(),
                touch->getDelta()};
    };
    harness.drag(Vec2(110, 110), Vec2(130, 150), 2);
    EXPECT_EQ(seen,
              (std::vector<Vec2>{Vec2(110, 110), Vec2(120, 130), Vec2(130, 150), Vec2(10, 20)}));
}

TEST_F(TouchDispatch, TwoFingersAreTrackedApart) {
    front->setPosition(300, 300);
    Director* director = Director::getInstance();
    director->queueTouchBegan(1, inside);          // back
    director->queueTouchBegan(2, Vec2(350, 350));  // front
    director->queueTouchEnded(2, Vec2(350, 350));
    director->queueTouchMoved(3, inside);  // never began: ignored
    // Everything queued so far is handled in this one step, in queue order. Finger 2 begins and
    // ends while finger 1 is still held by the back.
    harness.step();
    director->queueTouchEnded(1, inside);
    harness.step();
    // Finger 1 is asked of the front first, which refuses it (outside).
    EXPECT_EQ(calls,
              (Calls{"front:began", "back:began", "front:began", "front:ended", "back:ended"}));
}

// The front claimed the touch, so it hears a cancel in place of an end. The back was never asked
// and hears nothing.
TEST_F(TouchDispatch, ReplacingTheSceneCancelsTouchesInProgress) {
    harness.touchDown(inside);
    Director::getInstance()->replaceScene(Scene::create());
    harness.step();
    EXPECT_EQ(calls, (Calls{"front:began", "front:cancelled"}));
}

// Back and escape share the number 6, so a switch cannot have a case for each of them.
TEST(KeyCodes, KeepTheirFixedNumbers) {
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_ESCAPE), 6);
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACKSPACE), 7);
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_ENTER), 10);
}

// One key press gives a down and an up, while typed text arrives as one string and not as key
// events.
TEST(KeyboardDispatch, PressReleaseAndTextReachRunningListeners) {
    EngineHarness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    std::vector<std::string> heard;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&heard](KeyCode key, Event*) {
        heard.push_back("down " + std::to_string(static_cast<int>(key)));
    };
    listener->onKeyReleased = [&heard](KeyCode key, Event*) {
        heard.push_back("up " + std::to_string(static_cast<int>(key)));
    };
    listener->onTextInput = [&heard](const std::string& text) { heard.push_back("text " + text); };
    Node* node = Node::create();
    scene->addChild(node);
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    harness.keyPress(KeyCode::KEY_BACK);
    harness.typeText("é1");
    // From here on the listener is mute along with its node, so the Enter key (10) must leave no
    // trace in the list.
    node->pause();
    harness.keyPress(KeyCode::KEY_ENTER);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 6", "up 6", "text é1"}));
}

}  // namespace
}  // namespace eng
