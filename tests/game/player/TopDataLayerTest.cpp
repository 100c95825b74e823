/*
 * These tests open the player bar over a prepared store and compare its labels, pictures, cue
 * marks and buttons with what the store holds. Values are mostly written before openMenu, since
 * the bar reads them while it is built; later changes show after a notification or a call to one
 * of the refresh methods. Pictures are compared by the sprite frame object in the shared cache.
 * Button tests tap a node and then look for the popup on the running scene. The parameterized
 * suites go through portraits, VIP badges, task cues and side buttons.
 */
#include "TopDataFixture.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/screens/ShopLayer.h"
#include "game/screens/StandInPopup.h"
#include "game/screens/VipPrivilege.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cctype>

namespace {

// An ImageView draws through an inner renderer, so its frame is taken from there; any other node
// is tried as a sprite itself. A null node, or one that is neither, gives null.
eng::SpriteFrame* frameOf(eng::Node* widget) {
    auto* image = dynamic_cast<eng::ui::ImageView*>(widget);
    auto* sprite = image != nullptr ? dynamic_cast<eng::Sprite*>(image->getVirtualRenderer())
                                    : dynamic_cast<eng::Sprite*>(widget);
    return sprite != nullptr ? sprite->getSpriteFrame() : nullptr;
}

// Tests compare the returned pointer with that of frameOf, so two equal results mean the very same
// cached frame.
eng::SpriteFrame* cached(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

using TopDataLayerTest = TopDataFixture;

TEST_F(TopDataLayerTest, ShowsThePlayerFromTheStore) {
    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 2);
    UserDataManager::setUserNowExp(40);
    UserXmlEncryption::setUserDataIntegerForKey("goldNumber", 1234);
    UserXmlEncryption::setUserDataIntegerForKey("diamondNumber", 56);
    UserDataManager::setUserName("Ann");
    setEnergy(12);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->getRootNode(), nullptr);
    EXPECT_EQ(top->getRootNode()->getName(), "topData");
    EXPECT_EQ(text("level"), "2");
    EXPECT_EQ(text("levelPer"), "40/144");
    auto* levelBar = dynamic_cast<eng::ui::LoadingBar*>(node("levelBar"));
    ASSERT_NE(levelBar, nullptr);
    // The bar takes a percentage: 40 of 144 is about 27.78. The tolerance allows for float
    // rounding.
    EXPECT_NEAR(levelBar->getPercent(), 40.0f / 144.0f * 100.0f, 0.01f);
    EXPECT_EQ(text("gold"), "1234");
    EXPECT_EQ(text("diamond"), "56");
    EXPECT_EQ(text("power"), "12/30");
    auto* name = dynamic_cast<eng::ui::Text*>(node("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Ann");
    EXPECT_EQ(frameOf(node("head")), cached("100013m.png")) << "portrait 13 by default";
    EXPECT_TRUE(top->isTwoBtnShown());
    EXPECT_FALSE(node("gameCenterRank")->isVisible());
    // Each of these buttons has its own child called "sp", so the search starts at the button and
    // not at the root of the bar.
    for (const char* side : {"sign", "task", "turnTable"}) {
        EXPECT_FALSE(ScreenAdaptation::seekNodeByName(node(side), "sp")->isVisible()) << side;
    }
}

TEST_F(TopDataLayerTest, UndecodableStoredValuesReadAsTheirDefaults) {
    // The raw store is used here because UserXmlEncryption would encode the texts properly, and
    // then they could be decoded again.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const char* key : {"rewardNumber", "lastRecoverFullTime", "isFirstCountDown",
                            "lastGetGoldTime", "lastGameTime", "goldNumber"}) {
        store->setStringForKey(key, "%%not base64%%");
    }
    // This replaces the text from the loop, so rewardNumber covers the other failure: it decodes
    // well but holds no number. The fallback is 10 and a line goes to the log.
    store->setStringForKey("rewardNumber", "dGVu");  // "ten"
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getRewardNumber(), 10);
    EXPECT_EQ(text("numText"), "10");
    EXPECT_EQ(top->getGoldCountDown(), 0) << "no wait from an unreadable reward time";
    EXPECT_EQ(text("gold"), "0") << "the store reads unparsable currencies as 0";
    EXPECT_TRUE(engine().hasLogLine("TopDataLayer: stored rewardNumber is no number, read as 10"));
}

TEST_F(TopDataLayerTest, AnUnreadableCountdownStartsFreshInRange) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    UserXmlEncryption::setUserDataBoolForKey("isFirstCountDown", false);
    store->setStringForKey("lastRecoverFullTime", "@@");
    store->setStringForKey("lastGameTime", "@@");
    setEnergy(20, 100);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    // 4:20 is 260 s, the 360 s that one point of energy takes less the 100 passed to setEnergy.
    // The unreadable times do not push the display out of that period.
    EXPECT_EQ(text("actionTime"), "4:20");
}

TEST_F(TopDataLayerTest, RefreshersReadTheStoreAgain) {
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    UserXmlEncryption::setUserDataIntegerForKey("goldNumber", 700);
    UserXmlEncryption::setUserDataIntegerForKey("diamondNumber", 9);
    setEnergy(31);
    // One notification refreshes gold, diamonds and energy together. Energy above the maximum is
    // shown as it is, 31/30, not cut to 30.
    eng::NotificationCenter::getInstance()->postNotification("topDataRefreshGoldAndDiamond");
    EXPECT_EQ(text("gold"), "700");
    EXPECT_EQ(text("diamond"), "9");
    EXPECT_EQ(text("power"), "31/30");

    UserXmlEncryption::setUserDataIntegerForKey("userLevel", 3);
    UserDataManager::setUserNowExp(98);
    // The level has its own refresher, called here directly. The need follows the new level as
    // well: 144 at level 2 becomes 196 at level 3.
    top->refreshLevel();
    EXPECT_EQ(text("level"), "3");
    EXPECT_EQ(text("levelPer"), "98/196");
}

struct PortraitCase {
    int id;
    // The name reads as 100000 plus the id, followed by "m.png": id 5 gives 100005m.png and id 13
    // gives 100013m.png.
    const char* frame;
};

void PrintTo(const PortraitCase& c, std::ostream* out) {
    *out << "portrait " << c.id << " " << c.frame;
}

class Portraits : public TopDataFixture, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(Portraits, LoadTheFrameOfTheirId) {
    ASSERT_NE(openMenu(), nullptr);
    eng::NotificationCenter::getInstance()->postNotification("refreshUserHead",
                                                             eng::Integer::create(GetParam().id));
    // Checked first because two null frames would compare as equal, and a missing picture would
    // then pass as the right one.
    ASSERT_NE(cached(GetParam().frame), nullptr) << GetParam().frame;
    EXPECT_EQ(frameOf(node("head")), cached(GetParam().frame));
}

// Ids 9 and 10 sit on both sides of the change from one digit to two, where a name with a fixed
// number of zeros would go wrong.
INSTANTIATE_TEST_SUITE_P(TopDataLayer, Portraits,
                         ::testing::Values(PortraitCase{5, "100005m.png"},
                                           PortraitCase{9, "100009m.png"},
                                           PortraitCase{10, "100010m.png"},
                                           PortraitCase{13, "100013m.png"}),
                         eng::testsupport::CaseName());

TEST_F(TopDataLayerTest, APortraitNotificationWithoutAnIdChangesNothing) {
    // Portrait 7 differs from the default 13 and from the 9 sent below, so any unwanted change
    // would show.
    UserDataManager::setUserChoosedHead(7);
    ASSERT_NE(openMenu(), nullptr);
    eng::NotificationCenter::getInstance()->postNotification("refreshUserHead");
    // The payload must be an Integer. A String is ignored even though its text is a number, and so
    // is a notification without any payload.
    eng::NotificationCenter::getInstance()->postNotification("refreshUserHead",
                                                             eng::String::create("9"));
    EXPECT_EQ(frameOf(node("head")), cached("100007m.png"));
}

struct VipCase {
    int vipLevel;
    // Experience gathered within the present level, not a total over the levels.
    int storedExp;
    const char* badge;
    // The second number is the need of the next row: level 0 shows row 1 with 10, level 1 shows
    // row 2 with 50. Level 6 has no next row and keeps the 1000 of its own.
    const char* per;
};

void PrintTo(const VipCase& c, std::ostream* out) {
    *out << "vip " << c.vipLevel << " exp " << c.storedExp;
}

class VipBadges : public TopDataFixture, public ::testing::WithParamInterface<VipCase> {};

// VIP rows need 10, 50, 100, 200, 500 and 1000.
TEST_P(VipBadges, ShowTheBadgeLevelAndProgress) {
    const VipCase& c = GetParam();
    UserXmlEncryption::setUserDataIntegerForKey("userVipLevel", c.vipLevel);
    UserXmlEncryption::setUserDataIntegerForKey("lastSaveVipExp", c.storedExp);
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(frameOf(node("vip")), cached(c.badge));
    EXPECT_EQ(frameOf(node("vipLevel")), cached("vip" + std::to_string(c.vipLevel) + ".png"));
    EXPECT_EQ(text("vipPer"), c.per);
    EXPECT_FLOAT_EQ(node("vipPer")->getPositionX(), 240.0f) << "moved 10 to the right once";
    // A refresh must not move the label again. A shift on each call would put it at 250 here and
    // further right with every later refresh.
    top->refreshVip();
    EXPECT_EQ(text("vipPer"), c.per);
    EXPECT_FLOAT_EQ(node("vipPer")->getPositionX(), 240.0f);
}

// Level 0 has a badge of its own, while the levels 1, 5 and 6 share the second one. The last case
// is the top level, where the progress shows as full.
INSTANTIATE_TEST_SUITE_P(TopDataLayer, VipBadges,
                         ::testing::Values(VipCase{0, 4, "vip_icon1.png", "4/10"},
                                           VipCase{1, 20, "vip_icon2.png", "20/50"},
                                           VipCase{5, 300, "vip_icon2.png", "300/1000"},
                                           VipCase{6, 1000, "vip_icon2.png", "1000/1000"}),
                         eng::testsupport::CaseName());

struct TaskCueCase {
    const char* name;
    // Stored flags that are set to true before the bar opens; flags not named here are left
    // unwritten.
    std::vector<const char*> flags;
    int stars;
    bool cue;
};

void PrintTo(const TaskCueCase& c, std::ostream* out) {
    *out << c.name;
}

class TaskCue : public TopDataFixture, public ::testing::WithParamInterface<TaskCueCase> {};

TEST_P(TaskCue, ShowsWhenATaskRewardWaits) {
    const TaskCueCase& c = GetParam();
    // The flags go in before openMenu because the cue mark is looked for right after the bar is
    // built, without a refresh.
    for (const char* flag : c.flags) UserXmlEncryption::setUserDataBoolForKey(flag, true);
    UserXmlEncryption::setUserDataIntegerForKey("getStarNumber", c.stars);
    ASSERT_NE(openMenu(), nullptr);
    eng::Node* mark = node("task")->getChildByName("cue_mark");
    EXPECT_EQ(mark != nullptr, c.cue);
    // The position is only checked where a mark exists, since the cases without a cue have no node
    // to ask.
    if (mark != nullptr) {
        EXPECT_EQ(mark->getPosition(), eng::Vec2(80.0f, 65.0f));
    }
}

// A cue needs a finished task whose reward has not been taken. Each "taken" case repeats a
// finished one with its receive flag added, and the mark goes away. Stars count from 10 on, so 9
// is the last number without a cue. The keys must be spelt exactly as here, "finishGoldeMine"
// included, because the store finds values by their text.
INSTANTIATE_TEST_SUITE_P(
    TopDataLayer, TaskCue,
    ::testing::Values(TaskCueCase{"nothing done", {}, 0, false},
                      TaskCueCase{"nine stars", {}, 9, false},
                      TaskCueCase{"ten stars", {}, 10, true},
                      TaskCueCase{"ten stars taken", {"receiveCustom"}, 10, false},
                      TaskCueCase{"shared", {"sharedToWechat"}, 0, true},
                      TaskCueCase{
                          "shared and taken", {"sharedToWechat", "receiveShared"}, 0, false},
                      TaskCueCase{"arena fought", {"finishFightGame"}, 0, true},
                      TaskCueCase{"endless run", {"finishEndless"}, 0, true},
                      TaskCueCase{"endless taken", {"finishEndless", "receiveEnd"}, 0, false},
                      TaskCueCase{"gold mine", {"finishGoldeMine"}, 0, true},
                      TaskCueCase{"gold mine taken", {"finishGoldeMine", "receiveGold"}, 0, false}),
    eng::testsupport::CaseName());

TEST_F(TopDataLayerTest, TheSignCueMarkShowsUntilTheFirstSignIn) {
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_NE(node("sign")->getChildByName("cue_mark"), nullptr);
    UserXmlEncryption::setUserDataBoolForKey("isSignToday", true);
    // The mark is checked on a second bar, opened after the flag was stored.
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(node("sign")->getChildByName("cue_mark"), nullptr);
}

TEST_F(TopDataLayerTest, ALongNameIsScaledDownAndAShortOneBackToOne) {
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    auto* name = dynamic_cast<eng::ui::Text*>(node("name"));
    ASSERT_NE(name, nullptr);
    top->setUserName("A rather long player name");
    // The content width does not include the scale, so it can be read after the name has been
    // scaled and still gives the full text width.
    float width = name->getContentSize().width;
    // Makes sure that the text really is wider than the limit of 112; otherwise the test would not
    // reach the scaling at all.
    ASSERT_GT(width, 112.0f);
    EXPECT_FLOAT_EQ(name->getScaleX(), 112.0f / width);
    top->setUserName("Bo");
    ASSERT_LT(name->getContentSize().width, 112.0f);
    // The scale has to be set back for a short name, or it would keep the narrow scale of the long
    // one before it.
    EXPECT_FLOAT_EQ(name->getScaleX(), 1.0f);
}

TEST_F(TopDataLayerTest, CurrencyLabelsScaleToTheirLimitAndBack) {
    for (bool wide : {false, true}) {
        eng::Director* director = eng::Director::getInstance();
        float widthPx = wide ? 1136.0f : 960.0f;
        director->setFrameSize(widthPx, 640.0f);
        // The screen size is set before openMenu, so each pass builds a bar for its own width: 960
        // gives a limit of 70, 1136 a limit of 90.
        director->setDesignResolutionSize(widthPx, 640.0f, eng::ResolutionPolicy::EXACT_FIT);
        float limit = wide ? 90.0f : 70.0f;
        TopDataLayer* top = openMenu();
        ASSERT_NE(top, nullptr);
        // The numbers grow and then fall back to 7, so the last step shows that an earlier
        // reduction is undone.
        for (int gold : {5, 1234, 12345, 1234567, 7}) {
            UserXmlEncryption::setUserDataIntegerForKey("goldNumber", gold);
            top->refreshGold(nullptr);
            eng::Node* label = node("gold");
            float unscaled = label->getContentSize().width;
            // The scale never goes above 1. With a limit of 70, a label 140 wide would get 0.5 and
            // one 35 wide would stay at 1.
            EXPECT_FLOAT_EQ(label->getScaleX(), std::min(1.0f, limit / unscaled))
                << gold << (wide ? " wide" : "");
        }
        EXPECT_FLOAT_EQ(node("gold")->getScaleX(), 1.0f) << "after gold falls, back to 1";
    }
}

struct SideCase {
    const char* button;
    const char* screen;
};

void PrintTo(const SideCase& c, std::ostream* out) {
    *out << c.button;
}

class SideButtons : public TopDataFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideButtons, OpenTheirScreenOnTheRunningScene) {
    ASSERT_NE(openMenu(), nullptr);
    engine().stepSeconds(0.5f, kDtSec);
    tapNode(node(GetParam().button));
    std::vector<StandInPopup*> popups = onScene<StandInPopup>();
    ASSERT_EQ(popups.size(), 1u) << GetParam().button;
    EXPECT_EQ(popups[0]->getScreenName(), GetParam().screen);
    // The popup hangs on the running scene and not on the bar, so it does not depend on the bar's
    // own nodes.
    EXPECT_EQ(popups[0]->getParent(), eng::Director::getInstance()->getRunningScene());
    engine().stepSeconds(1.0f, kDtSec);
    tapNode(popups[0]->getChildByName("close"));
    // The popup is gone only after a frame has run, so the scene is searched after this step.
    engine().step(kDtSec);
    EXPECT_TRUE(onScene<StandInPopup>().empty()) << "the popup closes";
}

// "addGold" and "addPower" both open the shop, so these cases cannot tell the two pages apart; the
// next test does that through getItem.
INSTANTIATE_TEST_SUITE_P(
    TopDataLayer, SideButtons,
    ::testing::Values(SideCase{"sign", "SignInToReward"}, SideCase{"task", "DailyTask"},
                      SideCase{"turnTable", "LotteryScene"}, SideCase{"achieve", "Achieve"},
                      SideCase{"head", "UserView"}, SideCase{"vipBtn", "VipPrivilege"},
                      SideCase{"addGold", "ShopLayer"}, SideCase{"addPower", "ShopLayer"}),
    eng::testsupport::CaseName());

TEST_F(TopDataLayerTest, TheShopOpensOnTheGoldOrEnergyPageAndVipFromTheBar) {
    ASSERT_NE(openMenu(), nullptr);
    engine().stepSeconds(0.5f, kDtSec);
    tapNode(node("addGold"));
    std::vector<ShopLayer*> shops = onScene<ShopLayer>();
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0]->getItem(), ShopLayer::goodsType_Gold);
    // Each popup is removed before the next tap. It would otherwise cover the bar and be counted
    // along with the next shop, where exactly one is expected.
    shops[0]->removeColorLayerAndSelf();
    tapNode(node("addPower"));
    shops = onScene<ShopLayer>();
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0]->getItem(), ShopLayer::goodsType_Energy);
    shops[0]->removeColorLayerAndSelf();
    tapNode(node("vipBtn"));
    std::vector<VipPrivilege*> vips = onScene<VipPrivilege>();
    ASSERT_EQ(vips.size(), 1u);
    EXPECT_FALSE(vips[0]->isFromShop());
}

TEST_F(TopDataLayerTest, ThePortraitGrowsWhilePressed) {
    ASSERT_NE(openMenu(), nullptr);
    eng::Node* head = node("head");
    eng::Size size = head->getContentSize();
    // The middle is worked out from the unscaled content size and turned into a world position
    // before the press changes the scale.
    eng::Vec2 centre = head->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    engine().touchDown(centre);
    // The portrait rests at 1.5 and grows by 0.05 while the finger is down. Release at the same
    // point brings it back and opens the popup.
    EXPECT_FLOAT_EQ(head->getScaleX(), 1.55f);
    engine().touchUp(centre);
    EXPECT_FLOAT_EQ(head->getScaleX(), 1.5f);
    EXPECT_EQ(onScene<StandInPopup>().size(), 1u);
}

TEST_F(TopDataLayerTest, SideButtonsHideOnTheMapAndTheirDecorationsComeOnce) {
    TopDataLayer* top = openMenu();
    ASSERT_NE(top, nullptr);
    eng::Node* batch = top->getChildByName("batchNode");
    ASSERT_NE(batch, nullptr);
    // The first frame (0.25 s) passed the 0.1 s after which the decorations come. Sign: star,
    // calendar, caption; task: picture and two stars; lottery: star; free gold: two stars.
    EXPECT_EQ(batch->getChildrenCount(), 3u + 3u + 1u + 2u);
    for (eng::Node* decoration : batch->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(decoration);
        ASSERT_NE(sprite, nullptr);
        // A sprite can exist without its picture, so the count above alone would not notice a
        // wrong frame name.
        EXPECT_FALSE(sprite->isPictureMissing());
    }

    // Hiding covers the buttons, the side list and the batch node with the decorations. Showing
    // them again brings the batch back, but "gameCenterRank" stays hidden either way.
    top->setTwoBtnIsShow(false);
    for (const char* name : {"sign", "task", "turnTable", "achieve", "list", "gameCenterRank"}) {
        EXPECT_FALSE(node(name)->isVisible()) << name;
    }
    EXPECT_FALSE(batch->isVisible());
    top->setTwoBtnIsShow(true);
    EXPECT_TRUE(batch->isVisible());
    EXPECT_FALSE(node("gameCenterRank")->isVisible());
    // This is longer than the 0.1 s delay, so decorations added a second time would be there by
    // now and the count would be above 9.
    engine().stepSeconds(0.25f, kDtSec);
    EXPECT_EQ(top->getChildByName("batchNode"), batch);
    EXPECT_EQ(batch->getChildrenCount(), 9u);
}

}  // namespace
