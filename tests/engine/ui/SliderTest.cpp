/*
 * Touches a slider built from generated frames and checks its percentage, the place of its ball
 * and what its listener hears. The fixture's listener stores the percentage read at the moment of
 * each event, so the list proves both how often the slider reports and that the new value is
 * already set by then. Touch positions turn into percentages as (x - 200) / 2.
 */
#include "UiTestSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"

namespace eng::ui_testing {
namespace {

// A 200 x 20 bar centred at (300, 100): x 200..400 is 0..100 %.
class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The frames have to be in the sprite frame cache before the slider loads them by name as
        // PLIST textures.
        registerFrame("bar.png", 200, 20);
        registerFrame("progress.png", 200, 20);
        registerFrame("ball.png", 30, 40);
        registerFrame("ball_pressed.png", 30, 40);
        slider = ui::Slider::create();
        slider->loadBarTexture("bar.png", ui::Widget::TextureResType::PLIST);
        slider->loadProgressBarTexture("progress.png", ui::Widget::TextureResType::PLIST);
        slider->loadSlidBallTextures("ball.png", "ball_pressed.png", "",
                                     ui::Widget::TextureResType::PLIST);
        slider->setPosition(300, 100);
        scene->addChild(slider);
        slider->addEventListener(
            [this](Ref*, ui::Slider::EventType) { changes.push_back(slider->getPercent()); });
    }

    // The ball picture's centre in world space.
    Vec2 ballPosition() const {
        // The renderer's parent is the node that moves along the bar; its position is in its own
        // parent's space, hence the conversion through that one.
        Node* ball = slider->getSlidBallRenderer()->getParent();
        return ball->getParent()->convertToWorldSpace(ball->getPosition());
    }

    ui::Slider* slider = nullptr;
    std::vector<int> changes;
};

TEST_F(SliderTest, DraggingTheBallFollowsTheFingerAndReportsEachChange) {
    EXPECT_EQ(ballPosition(), Vec2(200, 100));
    harness.drag(Vec2(200, 100), Vec2(300, 100), 4);
    EXPECT_EQ(slider->getPercent(), 50);
    EXPECT_EQ(ballPosition(), Vec2(300, 100));
    // Four moves of 25 units give 12.5, 25, 37.5 and 50; halves round up. The touch down at 0 %
    // changes nothing and is not reported.
    EXPECT_EQ(changes, (std::vector<int>{13, 25, 38, 50}));
}

TEST_F(SliderTest, ATapOnTheBarJumpsThere) {
    harness.tap(Vec2(350, 95));
    EXPECT_EQ(slider->getPercent(), 75);
    EXPECT_EQ(changes, (std::vector<int>{75}));
}

TEST_F(SliderTest, DraggingPastTheEndsStopsAtThem) {
    harness.drag(Vec2(300, 100), Vec2(600, 300), 2);
    EXPECT_EQ(slider->getPercent(), 100);
    // Starts on the bar away from the ball, which the first drag left at x 400.
    harness.drag(Vec2(300, 100), Vec2(0, 100), 2);
    EXPECT_EQ(slider->getPercent(), 0);
}

TEST_F(SliderTest, TheBallStandingOutOfTheBarCanBeGrabbed) {
    slider->setPercent(50);
    // 15 above the bar's top edge (110), inside the 40 high ball.
    harness.drag(Vec2(300, 118), Vec2(320, 118), 1);
    // At 50 % the ball covers y 80..120, so 118 hits the ball though the bar ends at 110. Moving
    // 20 of 200 units adds 10 %.
    EXPECT_EQ(slider->getPercent(), 60);
}

TEST_F(SliderTest, ShowsThePressedBallWhileHeld) {
    harness.touchDown(Vec2(300, 100));
    Sprite* normal = slider->getSlidBallRenderer();
    EXPECT_FALSE(normal->isVisible());
    harness.touchUp(Vec2(300, 100));
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(SliderTest, SetPercentClampsAndTellsNoListener) {
    slider->setPercent(130);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-4);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ADisabledSliderCannotBeMoved) {
    slider->setEnabled(false);
    // On an enabled slider this drag would end at 100 %.
    harness.drag(Vec2(200, 100), Vec2(400, 100), 2);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace eng::ui_testing
