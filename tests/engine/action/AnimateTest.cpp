/*
 * Plays Animate on a sprite whose pictures are four frames cut from one texture, and checks which
 * picture shows after a given time. The fixture builds the scene, the frames and the sprite, and
 * shown() turns the sprite's current frame into an index by comparing pointers. The tests then
 * step the harness and cover looping, restoring the first picture, stopping early and a node that
 * is no sprite.
 */
#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        harness.runScene(scene);
        // 40 x 10 pixels of 4 bytes each, enough for four 10 pixel wide frames at x = 0, 10, 20
        // and 30.
        Texture2D* texture = Texture2D::create(40, 10, std::vector<uint8_t>(40 * 10 * 4, 255));
        for (int i = 0; i < 4; ++i) {
            frames.push_back(SpriteFrame::create(texture, Rect(10.0f * i, 0, 10, 10)));
        }
        // A frame object of its own that is not put in frames, so shown() gives -1 while the
        // sprite displays it.
        original = SpriteFrame::create(texture, Rect(0, 0, 5, 5));
        sprite = Sprite::createWithSpriteFrame(original);
        scene->addChild(sprite);
    }
    // The index in frames of what the sprite shows, or -1.
    int shown() const {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (sprite->getSpriteFrame() == frames[i]) return static_cast<int>(i);
        }
        return -1;
    }

    EngineHarness harness;
    Scene* scene = nullptr;
    std::vector<SpriteFrame*> frames;
    SpriteFrame* original = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayThenRestoresTheOriginal) {
    Animation* animation = Animation::create(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // The first reading is taken before any step, so the first picture must show as soon as the
    // action is run. With 24 steps this makes 25 readings: six for each picture and a final -1.
    std::vector<int> seen{shown()};
    for (int frame = 0; frame < 24; ++frame) {
        harness.step();
        seen.push_back(shown());
    }
    // Each picture for 0.1 s (6 frames of 1/60 s) from the start; the 24th step ends it.
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), 6, i);
    expected.push_back(-1);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sprite->getSpriteFrame(), original);
}

TEST_F(AnimateTest, LoopsRepeatThePassAndTheLastFrameStaysWithoutRestore) {
    Animation* animation = Animation::create(frames, 0.1f, 2);
    Animate* animate = Animate::create(animation);
    // 4 frames * 0.1 s * 2 loops.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    sprite->runAction(animate);
    // One pass lasts 0.4 s, so 0.45 s is 0.05 s into the second.
    harness.stepSeconds(0.45f, 0.05f);
    EXPECT_EQ(shown(), 0);  // second pass, first frame
    harness.stepSeconds(0.35f, 0.05f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, StoppingEarlyRestoresTheOriginalFrame) {
    Animation* animation = Animation::create(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    // The endless repeat does not finish by itself, so the original can come back only if the stop
    // reaches the Animate inside it.
    Action* animate = sprite->runAction(RepeatForever::create(Animate::create(animation)));
    harness.stepSeconds(0.25f);
    // 0.25 s lies in the third picture's span, from 0.2 to 0.3 s.
    EXPECT_EQ(shown(), 2);
    sprite->stopAction(animate);
    EXPECT_EQ(sprite->getSpriteFrame(), original);
}

TEST_F(AnimateTest, OnANodeThatIsNotASpriteItOnlyLogs) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(Animate::create(Animation::create(frames, 0.1f)));
    harness.stepSeconds(0.5f);
    EXPECT_TRUE(harness.hasLogLine("not a sprite"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
}  // namespace eng
