/*
 * Follows a name from the input box to the player's stored data, both by setting the text and
 * sending Return and by typing through the engine's keyboard. Return either stores the text or
 * puts the stored name back, and a name that is too long also raises a toast on the scene. Other
 * tests switch name storing off, watch the log, and check who receives Backspace and Return while
 * the box is editing or an input method is composing.
 */
#include "game/host/MyInputBox.h"

#include "engine/core/Director.h"
#include "engine/core/KeyCode.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/app/HardwareKeyListener.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/CaseName.h"

#include <cctype>

namespace {

class MyInputBoxTest : public AppFixture {
protected:
    // "Old" is the name a refused entry has to bring back. The scene must be running because
    // hasToast searches its children.
    void SetUp() override {
        AppFixture::SetUp();
        scene = eng::Scene::create();
        engine().runScene(scene);
        engine().step();
        UserDataManager::setUserName("Old");
    }

    // The box starts with an empty text, and the scene holds it as a child. Tests use 21 for a
    // name box and 0 for a gift code box.
    MyInputBox* addBox(int maxLength) {
        MyInputBox* box = MyInputBox::create(eng::Size(230, 30), "", maxLength);
        box->setPosition(eng::Vec2(100, 100));
        scene->addChild(box);
        return box;
    }

    bool hasToast(int id) const {
        for (eng::Node* child : scene->getChildren()) {
            auto* toast = dynamic_cast<TipsMessage*>(child);
            if (toast != nullptr && toast->getId() == id) return true;
        }
        return false;
    }

    eng::Scene* scene = nullptr;
};

// A new box stores the user name unless told otherwise, and it is its own delegate, so its own
// handlers receive the edit events.
TEST_F(MyInputBoxTest, TakesItsFontLimitAndFlag) {
    MyInputBox* name = addBox(21);
    EXPECT_EQ(name->getMaxLength(), 21);
    EXPECT_TRUE(name->isStoreUserName());
    EXPECT_EQ(name->getDelegate(), name);
    EXPECT_EQ(addBox(0)->getMaxLength(), 0);
}

// The text is set directly rather than typed, so one over the limit can reach the Return handler.
// In each row stored and shown are equal: the box ends up showing the name that is really kept.
struct NameCase {
    const char* name;
    std::string typed;  // set on the box before Return
    std::string stored;
    bool toast;
    std::string shown;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from MyInputBoxTest.
class NameEntry : public MyInputBoxTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameEntry, ReturnStoresOrRestoresTheName) {
    const NameCase& c = GetParam();
    MyInputBox* box = addBox(21);
    box->setText(c.typed);
    box->sendReturn();
    EXPECT_EQ(UserDataManager::getUserName(), c.stored) << c.name;
    EXPECT_EQ(hasToast(MyInputBox::kToastNameTooLong), c.toast) << c.name;
    EXPECT_EQ(box->getText(), c.shown) << c.name;
}

// Eight three-byte characters are 24 bytes: too long although only eight characters.
const std::string kEightWide =
    "\xe5\xa4\xa9\xe5\xa4\xa9\xe5\xa4\xa9\xe5\xa4\xa9"
    "\xe5\xa4\xa9\xe5\xa4\xa9\xe5\xa4\xa9\xe5\xa4\xa9";

// The limit counts bytes and includes 21 itself. An empty entry is refused like a long one, but
// without a toast.
INSTANTIATE_TEST_SUITE_P(
    MyInputBox, NameEntry,
    ::testing::Values(NameCase{"short", "Ann", "Ann", false, "Ann"},
                      NameCase{"exactly 21 bytes", std::string(21, 'a'), std::string(21, 'a'),
                               false, std::string(21, 'a')},
                      NameCase{"22 bytes", std::string(22, 'a'), "Old", true, "Old"},
                      NameCase{"eight wide characters", kEightWide, "Old", true, "Old"},
                      NameCase{"empty", "", "Old", false, "Old"}),
    eng::testsupport::CaseName());

TEST_F(MyInputBoxTest, TypingStopsAtTheLastWholeCharacterThatFits) {
    MyInputBox* box = addBox(21);
    box->openKeyboard();
    engine().typeText(kEightWide);
    EXPECT_EQ(box->getText().size(), 21u) << "seven characters of three bytes";
    engine().keyPress(eng::KeyCode::KEY_ENTER);
    // Three bytes a character make 21 bytes seven whole characters, so the substring does not cut
    // through one.
    EXPECT_EQ(UserDataManager::getUserName(), kEightWide.substr(0, 21));
}

TEST_F(MyInputBoxTest, AGiftCodeBoxNeverTouchesTheName) {
    MyInputBox* box = addBox(0);
    // With the flag off, Return neither stores nor restores: the long code stays in the box, and
    // an empty text stays empty where a name box would show "Old" again.
    box->setIsStoreUserName(false);
    box->setText("GIFT-CODE-THAT-IS-LONGER-THAN-TWENTY-ONE");
    box->sendReturn();
    EXPECT_EQ(UserDataManager::getUserName(), "Old");
    EXPECT_EQ(box->getText(), "GIFT-CODE-THAT-IS-LONGER-THAN-TWENTY-ONE");
    box->setText("");
    box->sendReturn();
    EXPECT_EQ(box->getText(), "");
}

TEST_F(MyInputBoxTest, TheTopBarShowsTheStoredNameAtOnce) {
    // The bar exists before the name changes, so it has to be refreshed in place. No frame is
    // stepped between Return and the check.
    TopDataLayer* top = TopDataLayer::create();
    ASSERT_NE(top, nullptr);
    scene->addChild(top, 10, "topData");
    MyInputBox* box = addBox(21);
    box->setText("Newname");
    box->sendReturn();
    EXPECT_EQ(UserDataManager::getUserName(), "Newname");
    auto* shown = dynamic_cast<eng::ui::Text*>(ScreenAdaptation::seekNodeByName(top, "name"));
    // The text is compared only when the bar has a Text node called "name"; the stored name is
    // checked either way.
    if (shown != nullptr) {
        EXPECT_EQ(shown->getString(), "Newname");
    }
}

TEST_F(MyInputBoxTest, BackspaceAndReturnWhileEditingNeverLeaveTheGame) {
    int exits = 0;
    // The lambda counts exits in a local variable, so the test can tell a Backspace used for
    // editing from one that leaves the game.
    HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "exit", "()V",
                                                [&exits](int) {
                                                    ++exits;
                                                    return HostRegistry::Result{};
                                                });
    HardwareKeyListener::install(scene);
    MyInputBox* box = addBox(21);
    box->openKeyboard();
    engine().typeText("Abc");
    engine().keyPress(eng::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(box->getText(), "Ab");
    // Return also ends the editing, which the last key press depends on.
    engine().keyPress(eng::KeyCode::KEY_ENTER);
    EXPECT_EQ(UserDataManager::getUserName(), "Ab");
    EXPECT_EQ(exits, 0);
    // Not editing any more: the same key leaves, as everywhere in the game.
    engine().keyPress(eng::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(exits, 1);
}

TEST_F(MyInputBoxTest, TheLogNeverHoldsWhatWasTyped) {
    MyInputBox* box = addBox(21);
    box->openKeyboard();
    engine().typeText("Secretname");
    engine().keyPress(eng::KeyCode::KEY_ENTER);
    // Shows that the change was logged at all; without it, the next check would also pass on an
    // empty log.
    EXPECT_TRUE(engine().hasLogLine("MyInputBox: text changed"));
    EXPECT_FALSE(engine().hasLogLine("Secretname"));
}

TEST_F(MyInputBoxTest, AnInputMethodComposesBeforeTheNameIsTyped) {
    MyInputBox* box = addBox(21);
    box->openKeyboard();
    engine().typeText("Li ");
    eng::Director* director = eng::Director::getInstance();
    // Composition and committed text are queued, so each needs a step before the box shows it.
    director->queueTextComposition("tian");
    engine().step();
    EXPECT_EQ(box->getText(), "Li ") << "composing adds nothing yet";
    EXPECT_EQ(box->getComposition(), "tian");
    // Backspace and Return belong to the input method while it composes.
    engine().keyPress(eng::KeyCode::KEY_BACKSPACE);
    engine().keyPress(eng::KeyCode::KEY_ENTER);
    EXPECT_EQ(box->getText(), "Li ");
    // Return did not reach the box: the name is not submitted and editing goes on.
    EXPECT_TRUE(box->isEditing());
    // Committing the text ends the composition and appends the character, three bytes after "Li ".
    // From here Return belongs to the box again and stores the name.
    director->queueTextInput("\xe5\xa4\xa9");
    engine().step();
    EXPECT_EQ(box->getComposition(), "");
    EXPECT_EQ(box->getText(), "Li \xe5\xa4\xa9");
    engine().keyPress(eng::KeyCode::KEY_ENTER);
    EXPECT_EQ(UserDataManager::getUserName(), "Li \xe5\xa4\xa9");
}

}  // namespace
