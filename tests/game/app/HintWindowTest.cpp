/*
 * Opens prompts of different kinds, presses their buttons and checks what was paid, posted, asked
 * of the host or opened next. The fixture owns a running scene and records watched notifications
 * and advertisement requests, while a registered host method answers whether the network is there.
 * A test usually sets the balance and the advertisement switch, opens a prompt, lets the press
 * helper wait for the popup and tap, and then reads the records. Prompts are held by reference,
 * because a press normally removes them from the scene. The dimming layer is looked up by name in
 * the scene, to see that it lasts as long as a prompt needs it and no longer.
 */
#include "AppFixture.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/ShopLayer.h"
#include "tests/support/CaseName.h"

namespace {

// The names the fixture listens for. An empty record in a test therefore speaks for these
// notifications only.
constexpr const char* kWatched[] = {"topDataRefreshGoldAndDiamond", "AdCountDownDark",
                                    "AdGoldReward", "CleanChallengeBossTime"};

class HintWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        scene = eng::Scene::create();
        engine().runScene(scene.get());
        engine().step();
        for (const char* name : kWatched) {
            // The captured name points into the constant array above, so it stays valid for as
            // long as the observer does. The fixture itself is the observer's target, which lets
            // TearDown remove the whole set with one call.
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, name](eng::Ref*) { posted.push_back(name); }, name);
        }
        HostRegistry* registry = HostRegistry::getInstance();
        // Reads the flag when the host is asked and not when the method is registered, so a test
        // can go offline after SetUp.
        registry->registerMethod(C_To_Java::kMainActivity, "isNetworkConnected", "()Z",
                                 [this](int) { return HostRegistry::Result{online}; });
        // Records the number handed over and plays no advertisement, so no reward follows by
        // itself.
        registry->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V", [this](int k) {
            adsAsked.push_back(k);
            return HostRegistry::Result{};
        });
    }
    void TearDown() override {
        // Done before the base fixture is torn down: the callbacks write into this object, and
        // nothing posted during the teardown should reach them.
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        AppFixture::TearDown();
    }

    // Held by the test, so that a prompt can be looked at after it closed.
    eng::RefPtr<HintWindow> open(int price, HintWindow::CountDownType kind, int picture,
                                 int zOrder = 0) {
        // A prompt that could not be made comes back as a null reference and is not added. The
        // z-order goes both to the prompt, which passes it on to what it opens, and to the scene.
        eng::RefPtr<HintWindow> window(HintWindow::create(price, kind, picture, zOrder));
        if (window) scene->addChild(window.get(), zOrder);
        return window;
    }

    // Taps the button once the popup has popped in.
    void press(HintWindow* window, const char* name) {
        // The wait comes before the position is worked out, because the button's world position
        // changes while the popup is still popping in.
        engine().stepSeconds(0.6f);
        auto* button =
            dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(window, name));
        // ASSERT macros can only be used in a function returning void, so this helper has no
        // result to give.
        ASSERT_NE(button, nullptr) << name;
        eng::Size size = button->getContentSize();
        engine().tap(button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }

    // Looks at the scene's direct children only, in their order there; something nested in a
    // screen is not found. The pointers are borrowed and last only while the nodes do.
    template <typename T>
    std::vector<T*> shown() const {
        std::vector<T*> found;
        for (eng::Node* child : scene->getChildren()) {
            if (auto* node = dynamic_cast<T*>(child)) found.push_back(node);
        }
        return found;
    }

    // Tells whether the picture can still be drawn: a missing node, a missing frame and a frame
    // without a texture all give the empty string.
    std::string messageFrame(HintWindow* window) {
        auto* message =
            dynamic_cast<eng::Sprite*>(ScreenAdaptation::seekNodeByName(window, "message"));
        if (message == nullptr || message->getSpriteFrame() == nullptr) return {};
        return message->getSpriteFrame()->getTexture() != nullptr ? "shown" : "";
    }

    // Held: a test may replace it as the running scene and still look at it afterwards.
    eng::RefPtr<eng::Scene> scene;
    bool online = true;
    // Names in the order they arrived. Nothing clears them within a test, so a check after a loop
    // covers all its rounds.
    std::vector<std::string> posted;
    std::vector<int> adsAsked;
};

// Confirming each kind that pays and acts, with the advertisements off.
struct ConfirmCase {
    const char* name;
    HintWindow::CountDownType kind;
    int price, picture;
    // Balance after confirming, from a start of 20.
    int diamondsLeft;
    std::vector<std::string> posted;
};

// GoogleTest calls this to print the parameter, so a failure shows the case's name instead of raw
// bytes.
void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ConfirmKinds : public HintWindowTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmKinds, PayThenAct) {
    const ConfirmCase& c = GetParam();
    // The first argument is added to the balance and does not replace it. Passing 20 less the
    // present balance gives exactly 20: with 3 in hand, 17 are added.
    UserDataManager::setUserDiamond(20 - UserDataManager::getUserDiamond(), false);
    eng::RefPtr<HintWindow> window = open(c.price, c.kind, c.picture);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getPrice(), c.price);
    EXPECT_EQ(window->getPicture(), c.picture);
    press(window.get(), "confirm");
    EXPECT_EQ(UserDataManager::getUserDiamond(), c.diamondsLeft) << c.name;
    // Compared as a whole list, so the order counts too: the balance display is refreshed before
    // the notification that carries out the purchase.
    EXPECT_EQ(posted, c.posted) << c.name;
    EXPECT_EQ(window->getParent(), nullptr) << "closed";
    EXPECT_TRUE(adsAsked.empty());
    EXPECT_EQ(scene->getChildByName("m_Layercolor1"), nullptr) << "no dimming left";
}

// The three paying kinds take 5 from 20, leave 15 and post two notifications, the second depending
// on the kind. The two kinds with price 0 leave the 20 alone and post none of the watched names.
INSTANTIATE_TEST_SUITE_P(
    HintWindow, ConfirmKinds,
    ::testing::Values(ConfirmCase{"countdown",
                                  HintWindow::CountDownType_CountDown,
                                  5,
                                  10021,
                                  15,
                                  {"topDataRefreshGoldAndDiamond", "AdCountDownDark"}},
                      ConfirmCase{"free gold",
                                  HintWindow::CountDownType_FreeGold,
                                  5,
                                  10021,
                                  15,
                                  {"topDataRefreshGoldAndDiamond", "AdGoldReward"}},
                      ConfirmCase{"boss",
                                  HintWindow::CountDownType_ChallengeBoss,
                                  5,
                                  10021,
                                  15,
                                  {"topDataRefreshGoldAndDiamond", "CleanChallengeBossTime"}},
                      ConfirmCase{
                          "no diamond", HintWindow::CountDownType_NoDiamond, 0, 10011, 20, {}},
                      ConfirmCase{"update", HintWindow::CountDownType_Update, 0, 10039, 20, {}}),
    eng::testsupport::CaseName());

TEST_F(HintWindowTest, EveryMessagePictureIsInTheSheet) {
    for (int picture : {10009, 10010, 10011, 10020, 10021, 10038, 10039}) {
        eng::RefPtr<HintWindow> window = open(0, HintWindow::CountDownType_NoDiamond, picture);
        ASSERT_TRUE(window);
        // Asked while the prompt is open, because the sheet's frames leave the cache with the last
        // prompt.
        EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                      "HintWindow/Resources/PromptText_" + std::to_string(picture) + ".png"),
                  nullptr)
            << picture;
        EXPECT_EQ(messageFrame(window.get()), "shown") << picture;
        // Takes the prompt and its dimming away, so that the next picture starts from an undimmed
        // scene.
        window->removeColorLayerAndSelf();
    }
    EXPECT_FALSE(engine().hasLogLine("cannot find"));
}

TEST_F(HintWindowTest, ASkipOfferedForAnAdvertisementCostsNothingAndAsksForOne) {
    // Has to be set before the prompts are opened: price and picture are already changed when they
    // are read, ahead of any press.
    VersionConfig::getInstance()->setNeedOpenAds(true);
    UserDataManager::setUserDiamond(20 - UserDataManager::getUserDiamond(), false);
    struct Case {
        HintWindow::CountDownType kind;
        int ads;
    };
    for (const Case& c : {Case{HintWindow::CountDownType_CountDown, 4},
                          Case{HintWindow::CountDownType_ChallengeBoss, 6}}) {
        // Emptied in each round, so that the comparison below sees one request and not those of
        // earlier rounds.
        adsAsked.clear();
        eng::RefPtr<HintWindow> window = open(5, c.kind, 10021);
        // With advertisements on, price 5 and picture 10021 turn into price 0 and picture 10020.
        EXPECT_EQ(window->getPrice(), 0);
        EXPECT_EQ(window->getPicture(), 10020);
        press(window.get(), "confirm");
        EXPECT_EQ(adsAsked, std::vector<int>{c.ads});
        EXPECT_TRUE(C_To_Java::isAdsRequested(c.ads));
    }
    EXPECT_EQ(UserDataManager::getUserDiamond(), 20);
    EXPECT_TRUE(posted.empty()) << "the reward waits for the advertisement";
    // Other pictures keep their price with the advertisements on.
    EXPECT_EQ(open(5, HintWindow::CountDownType_FreeGold, 10011)->getPrice(), 5);
}

TEST_F(HintWindowTest, OfflineTheAdvertisementSkipShowsAToastAndAsksNothing) {
    VersionConfig::getInstance()->setNeedOpenAds(true);
    // Only the host's answer changes. The prompt is still the one offered for an advertisement,
    // and the network is what the confirmation fails on.
    online = false;
    eng::RefPtr<HintWindow> window = open(5, HintWindow::CountDownType_CountDown, 10021);
    press(window.get(), "confirm");
    EXPECT_TRUE(adsAsked.empty());
    // Stops the test unless there is exactly one toast, which makes the index below valid.
    ASSERT_EQ(shown<TipsMessage>().size(), 1u);
    EXPECT_EQ(shown<TipsMessage>()[0]->getId(), 10035);
    EXPECT_EQ(window->getParent(), nullptr);
}

TEST_F(HintWindowTest, TooFewDiamondsOpensThePromptForThemOverAWholeFirstOne) {
    // Leaves 3 diamonds against a price of 5, so the confirmation cannot be paid.
    UserDataManager::setUserDiamond(3 - UserDataManager::getUserDiamond(), false);
    eng::RefPtr<HintWindow> first = open(5, HintWindow::CountDownType_CountDown, 10021, 20);
    press(first.get(), "confirm");
    EXPECT_EQ(UserDataManager::getUserDiamond(), 3);
    EXPECT_TRUE(posted.empty());
    std::vector<HintWindow*> prompts = shown<HintWindow>();
    ASSERT_EQ(prompts.size(), 2u);
    // The order of the two children is not relied on: whichever is not the first prompt is the new
    // one. It is held because the next press closes it.
    eng::RefPtr<HintWindow> lacking(prompts[0] == first.get() ? prompts[1] : prompts[0]);
    EXPECT_EQ(lacking->getKind(), HintWindow::CountDownType_NoDiamond);
    EXPECT_EQ(lacking->getPicture(), 10011);
    EXPECT_EQ(lacking->getLocalZOrder(), 20) << "at the first prompt's z-order";

    press(lacking.get(), "confirm");
    EXPECT_EQ(lacking->getParent(), nullptr);
    // The first prompt was neither closed nor paid for by the failed confirmation, so it can be
    // confirmed again once there are diamonds.
    ASSERT_EQ(first->getParent(), scene);
    EXPECT_EQ(messageFrame(first.get()), "shown") << "its picture outlives the second prompt";
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                  "HintWindow/Resources/PromptText_10021.png"),
              nullptr);
    EXPECT_NE(scene->getChildByName("m_Layercolor1"), nullptr) << "the first one still dims";
    // Adds 10 to the 3 left, which makes 13; the second try takes 5 and leaves 8.
    UserDataManager::setUserDiamond(10, false);
    press(first.get(), "confirm");
    EXPECT_EQ(UserDataManager::getUserDiamond(), 8);
    EXPECT_EQ(posted,
              (std::vector<std::string>{"topDataRefreshGoldAndDiamond", "AdCountDownDark"}));
    EXPECT_EQ(scene->getChildByName("m_Layercolor1"), nullptr);
    // The test's own references would keep both prompts alive. They are dropped and a frame is run
    // before the sheet is expected to be gone.
    lacking.reset();
    first.reset();
    engine().step();
    EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                  "HintWindow/Resources/PromptText_10021.png"),
              nullptr)
        << "the sheet goes with the last prompt";
}

TEST_F(HintWindowTest, GoldAndEnergyPromptsOpenTheShopOnTheirPage) {
    struct Case {
        HintWindow::CountDownType kind;
        // The shop page expected to open, and the z-order that the shop should take over from the
        // prompt.
        int picture, page, zOrder;
    };
    for (const Case& c : {Case{HintWindow::CountDownType_NoGold, 10010, 0, 0},
                          Case{HintWindow::CountDownType_NoEnergy, 10009, 2, 20}}) {
        eng::RefPtr<HintWindow> window = open(0, c.kind, c.picture, c.zOrder);
        press(window.get(), "confirm");
        std::vector<ShopLayer*> shops = shown<ShopLayer>();
        ASSERT_EQ(shops.size(), 1u) << c.page;
        EXPECT_EQ(shops[0]->getItem(), c.page);
        EXPECT_EQ(shops[0]->getLocalZOrder(), c.zOrder);
        EXPECT_EQ(window->getParent(), nullptr);
        // Removed so that the next round finds one shop again.
        shops[0]->removeFromParent();
    }
}

TEST_F(HintWindowTest, ResettingTheRecordsClearsStagesOneTo200Only) {
    // Stages 1 and 200 are the two ends of the range that is cleared, and 201 is the first stage
    // beyond it. The ordinary and the miner records get different values, 3 and 2, so that one
    // cannot pass for the other.
    for (int copy : {1, 200, 201}) {
        UserDataManager::setUserCopyStar(copy, 3);
        UserDataManager::setUserMinerCopyStar(copy, 2);
    }
    UserXmlEncryption::setUserDataBoolForKey("difficultCopy", true);
    // The temporary reference lives until the end of this statement, so the prompt outlasts its
    // own closing inside the helper.
    press(open(0, HintWindow::CountDownType_ResetCopy, 10038).get(), "confirm");
    EXPECT_EQ(UserDataManager::getUserCopyStar(1), 0);
    EXPECT_EQ(UserDataManager::getUserMinerCopyStar(200), 0);
    EXPECT_EQ(UserDataManager::getUserCopyStar(201), 3);
    EXPECT_EQ(UserDataManager::getUserMinerCopyStar(201), 2);
    EXPECT_TRUE(UserDataManager::getGameResetCopyData());
    // With true as the fallback, false shows that the value was really written.
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("difficultCopy", true));
}

TEST_F(HintWindowTest, CancelNeverPaysNorPosts) {
    for (auto kind : {HintWindow::CountDownType_CountDown, HintWindow::CountDownType_FreeGold,
                      HintWindow::CountDownType_NoGold, HintWindow::CountDownType_ResetCopy,
                      HintWindow::CountDownType_ChallengeBoss}) {
        // Stage 7 lies within the range that the reset kind clears, so its stars would show a
        // reset that went through despite the cancel.
        UserDataManager::setUserCopyStar(7, 3);
        const int diamonds = UserDataManager::getUserDiamond();
        eng::RefPtr<HintWindow> window = open(5, kind, 10021);
        press(window.get(), "cancel");
        EXPECT_EQ(window->getParent(), nullptr) << kind;
        EXPECT_EQ(UserDataManager::getUserDiamond(), diamonds) << kind;
        EXPECT_EQ(UserDataManager::getUserCopyStar(7), 3) << kind;
    }
    // Checked once after the loop, since the records have gathered whatever any of the kinds did.
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(adsAsked.empty());
    EXPECT_TRUE(shown<ShopLayer>().empty());
    EXPECT_EQ(scene->getChildByName("m_Layercolor1"), nullptr);
}

TEST_F(HintWindowTest, TheAnnouncementFillsItsTextsAndEitherButtonCloses) {
    for (const char* button : {"confirm", "cancel"}) {
        // Shown inside a screen, as the title screen shows it: the scene is dimmed.
        auto* screen = eng::Layer::create();
        scene->addChild(screen);
        eng::RefPtr<HintWindow> note(
            HintWindow::create(0, HintWindow::CountDownType_Announcement, 0, 0));
        ASSERT_TRUE(note);
        screen->addChild(note.get(), 10);
        note->setAnnouncementMessage("News", "Hello", "today", "the team");
        // Gives "(none)" for a node that is missing or is not a text, which keeps that apart from
        // a text that is empty.
        auto text = [&note](const char* name) {
            auto* t =
                dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(note.get(), name));
            return t != nullptr ? t->getString() : std::string("(none)");
        };
        EXPECT_EQ(text("title"), "News");
        // The body text is indented by six spaces, while the other three texts are shown as given.
        EXPECT_EQ(text("context"), "      Hello");
        EXPECT_EQ(text("time"), "today");
        EXPECT_EQ(text("sign"), "the team");
        EXPECT_EQ(ScreenAdaptation::seekNodeByName(note.get(), "message"), nullptr);
        ASSERT_NE(scene->getChildByName("m_Layercolor1"), nullptr);
        press(note.get(), button);
        EXPECT_EQ(note->getParent(), nullptr) << button;
        EXPECT_EQ(scene->getChildByName("m_Layercolor1"), nullptr) << button;
        // The screen is taken out too, so that the second button starts from an empty scene.
        screen->removeFromParent();
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(HintWindowTest, TheTitleAnnouncementBuiltDuringTheHandOverDimsTheMenuOnly) {
    // Set before the menu is created, because the announcement is built along with it.
    VersionConfig::getInstance()->setAnnouncement({"News", "Hello", "today", "the team"});
    // The menu, with its title screen and the announcement, is built while the loading
    // scene still runs, as the launch does.
    eng::RefPtr<MainScene> menu(MainScene::create(layerMode_Start, 0));
    ASSERT_TRUE(menu);
    eng::RefPtr<eng::Scene> loading(scene);  // looked at after it was replaced
    // The exchange happens in the next step, so until then the old scene is still the running one.
    eng::Director::getInstance()->replaceScene(menu.get());
    engine().step();
    ASSERT_EQ(eng::Director::getInstance()->getRunningScene(), menu.get());
    // The prompt was built while the loading scene ran, yet the dimming has to belong to the menu
    // that shows it.
    EXPECT_EQ(loading->getChildByName("m_Layercolor1"), nullptr);
    ASSERT_NE(menu->getChildByName("m_Layercolor1"), nullptr);
    HintWindow* note = nullptr;
    // Searches the whole tree with an explicit stack, because the announcement sits deeper than
    // the menu's direct children, where the fixture's own lookup would miss it. The loop ends at
    // the first prompt found.
    std::vector<eng::Node*> todo(menu->getChildren().begin(), menu->getChildren().end());
    while (!todo.empty() && note == nullptr) {
        eng::Node* node = todo.back();
        todo.pop_back();
        note = dynamic_cast<HintWindow*>(node);
        todo.insert(todo.end(), node->getChildren().begin(), node->getChildren().end());
    }
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getShownContext(), "      Hello");
    press(note, "confirm");
    EXPECT_EQ(menu->getChildByName("m_Layercolor1"), nullptr) << "no dimming left behind";
}

}  // namespace
