// The skill reveal, the skill animations and the fairy card.
#include "engine/action/FiniteTimeAction.h"
#include "engine/assets/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/battle/FairyNode.h"
#include "game/battle/FairySkillReveal.h"
#include "game/battle/SkillAnimation.h"
#include "game/player/UserDataManager.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

// The three file names expected for one fairy number.
struct RevealCase {
    int fairy;
    const char* particle;
    const char* circle;
    const char* title;
};

void PrintTo(const RevealCase& c, std::ostream* out) {
    *out << "fairy " << c.fairy << " " << c.particle;
}

class RevealColours : public ::testing::TestWithParam<RevealCase> {};

TEST_P(RevealColours, FollowTheFairyNumber) {
    const RevealCase& c = GetParam();
    EXPECT_EQ(FairySkillReveal::particleFileFor(c.fairy), c.particle) << c.fairy;
    EXPECT_EQ(FairySkillReveal::circlePictureFor(c.fairy), c.circle) << c.fairy;
    EXPECT_EQ(FairySkillReveal::titlePictureFor(c.fairy), c.title) << c.fairy;
}

// The colour repeats every four numbers: 13 is blue because (13 - 1) % 4 is 0, 2 gives 1 for
// green, 11 gives 2 for yellow and 4 gives 3 for red. The title picture uses the fairy number
// itself, padded to two digits.
INSTANTIATE_TEST_SUITE_P(
    FairySkillReveal, RevealColours,
    ::testing::Values(
        RevealCase{4, "hong.plist", "4_red_method_matrix.png", "2_skill_name_04.png"},
        RevealCase{13, "lan.plist", "4_blue_method_matrix.png", "2_skill_name_13.png"},
        RevealCase{2, "nv.plist", "4_green_method_matrix.png", "2_skill_name_02.png"},
        RevealCase{11, "huang.plist", "4_yellow_method_matrix.png", "2_skill_name_11.png"}),
    eng::testsupport::CaseName());

// Checks either side of both limits. The reveal is not built at 0.05 s but is at 0.15 s; it is
// still in the scene at 1.45 s and gone by 1.65 s.
TEST(FairySkillReveal, BuildsAfterATenthAndLeavesAfterOneAndAHalfSeconds) {
    eng::testsupport::GameHarness harness;
    eng::Scene* scene = eng::Scene::create();
    harness.runScene(scene);
    FairySkillReveal* reveal = FairySkillReveal::create(nullptr, 4, false);
    ASSERT_NE(reveal, nullptr);
    scene->addChild(reveal, 20);
    harness.stepSeconds(0.05f);
    EXPECT_FALSE(reveal->isBuilt());
    harness.stepSeconds(0.1f);
    EXPECT_TRUE(reveal->isBuilt());
    harness.stepSeconds(1.3f);
    EXPECT_EQ(reveal->getParent(), scene);
    harness.stepSeconds(0.2f);
    // Asks the scene and not the reveal, since the node may already be destroyed once its parent
    // has let it go.
    EXPECT_TRUE(scene->getChildren().empty());
}

// Each duration is frame count times frame delay, for example 23 * 0.03 = 0.69 s and 7 * 0.15 =
// 1.05 s. An effect that fell to zero length without its pictures would let whatever follows it in
// a sequence start too early.
TEST(SkillAnimation, FramesAreNumberedWithTwoDigitsAndKeepTheirTimeWithoutPictures) {
    EXPECT_EQ(SkillAnimation::frameName("melt", 1), "melt_01.png");
    EXPECT_EQ(SkillAnimation::frameName("alchemy", 32), "alchemy_32.png");
    eng::testsupport::GameHarness harness;
    // No picture of these is loaded: the effects still last as long as their frames would.
    EXPECT_FLOAT_EQ(SkillAnimation::getSkillAnimateBule1()->getDuration(), 23 * 0.03f);
    EXPECT_FLOAT_EQ(SkillAnimation::getSkillAnimateRed4()->getDuration(), 7 * 0.15f);
    EXPECT_FLOAT_EQ(SkillAnimation::getSkillAnimateYellow1_2(1)->getDuration(), 8 * 0.1f);
    EXPECT_FLOAT_EQ(SkillAnimation::getSkillAnimateBule3()->getDuration(), 18 * 0.1f);
}

// The harness is the first member, so it is running before the constructor body touches the file
// utilities and the scene.
struct CardFixture {
    eng::testsupport::GameHarness harness;
    eng::Scene* scene = nullptr;
    CardFixture() {
        eng::FileUtils::getInstance()->addSearchPath(std::string(GEMWALL_TEST_ASSETS) +
                                                     "/ui/normal");
        scene = eng::Scene::create();
        harness.runScene(scene);
    }
    // The scene owns the card through addChild; the returned pointer is for use while the scene
    // lives. The content size is set by hand so that the touch area is known.
    FairyNode* card(FAIRY_ID id, bool inHall) {
        FairyNode* node = FairyNode::createWithType(FAIRY_COLOR_RED, id, inHall);
        node->setPosition(300, 300);
        node->setContentSize({180, 240});
        scene->addChild(node);
        return node;
    }
    // (90, 120) is the middle of the 180 by 240 card in its own coordinates, turned into the world
    // position that the touch methods take.
    eng::Vec2 inside(FairyNode* node) const { return node->convertToWorldSpace({90, 120}); }
};

TEST(FairyNode, FramePictureByColour) {
    EXPECT_EQ(FairyNode::getBgTextureByType(FAIRY_COLOR_BLUE), "Spirit_BlueFrame.png");
    EXPECT_EQ(FairyNode::getBgTextureByType(FAIRY_COLOR_GREEN), "Spirit_GreenFrame.png");
    EXPECT_EQ(FairyNode::getBgTextureByType(FAIRY_COLOR_YELLOW), "Spirit_YellowFrame.png");
    EXPECT_EQ(FairyNode::getBgTextureByType(FAIRY_COLOR_RED), "Spirit_RedFrame.png");
}

// Touches the same point before and after buying, so ownership alone explains the different
// answer. Buying must also take away both the lock and the dark picture on the existing card,
// without building a new one.
TEST(FairyNode, AFairyNotOwnedIsLockedInTheHallAndCannotBePressed) {
    CardFixture f;
    FairyNode* card = f.card(FAIRY_RED_1, true);
    EXPECT_FALSE(card->isOwned());
    EXPECT_NE(card->getRootNode()->getChildByName("Lock"), nullptr);
    EXPECT_NE(card->getRootNode()->getChildByName("fairyDark"), nullptr);
    EXPECT_FALSE(card->onTouchBegan(f.inside(card)));
    card->setBuyFairy(true);
    EXPECT_TRUE(card->isOwned());
    EXPECT_EQ(card->getRootNode()->getChildByName("Lock"), nullptr);
    EXPECT_EQ(card->getRootNode()->getChildByName("fairyDark"), nullptr);
    EXPECT_TRUE(card->onTouchBegan(f.inside(card)));
}

TEST(FairyNode, APressOpensTheDetailUnlessTheTouchMovedSideways) {
    CardFixture f;
    // Stored before the card is created, so that the card starts out owned; outside the hall it
    // then has no lock.
    UserDataManager::setUserHadFairy(100004, true);
    FairyNode* card = f.card(FAIRY_RED_1, false);
    EXPECT_EQ(card->getRootNode()->getChildByName("Lock"), nullptr);
    const eng::Vec2 at = f.inside(card);
    ASSERT_TRUE(card->onTouchBegan(at));
    EXPECT_FLOAT_EQ(card->getScale(), 0.95f);
    card->onTouchEnded();
    EXPECT_FLOAT_EQ(card->getScale(), 1.0f);
    EXPECT_TRUE(f.harness.hasLogLine("FairyValue::create for fairy 100004"));
    // Without this the line from the first press would still be in the log, and the check after
    // the sideways move would fail.
    f.harness.clearLog();
    ASSERT_TRUE(card->onTouchBegan(at));
    // Two units to the right are enough to turn the press into a move, so lifting the finger opens
    // nothing.
    card->onTouchMoved(at + eng::Vec2{2.0f, 0.0f});
    card->onTouchEnded();
    EXPECT_FALSE(f.harness.hasLogLine("FairyValue"));
    // The fairy is still owned and the point is the same, so the refusal comes from this switch
    // alone.
    card->setTouchable(false);
    EXPECT_FALSE(card->onTouchBegan(at));
}

}  // namespace
