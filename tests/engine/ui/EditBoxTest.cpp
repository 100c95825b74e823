/*
 * Drives a text input box with simulated taps, typed text and key presses, and checks its text,
 * its editing state and the order of its delegate calls. The fixture puts one box on the scene,
 * with a recorder as delegate and a key listener on the scene itself, so a test sees both what the
 * box reported and which keys got past it. Editing starts with a tap or openKeyboard, and text
 * typed through the harness reaches only a box being edited. Length limits and UTF-8 handling are
 * mostly checked by calling the box directly.
 */
#include "UiTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/ui/EditBox.h"
#include "tests/support/CaseName.h"

namespace eng::ui_testing {
namespace {

using ui::EditBox;

// Flattens the callbacks into one list of strings, so a single comparison checks the calls, their
// texts and their order.
struct Recorder : ui::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed:" + text);
    }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("ended"); }
    void editBoxReturn(EditBox* box) override { calls.push_back("return:" + box->getText()); }
};

// A 230 x 30 box centred at (300, 300).
class EditBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = EditBox::create(Size(230, 30));
        box->setPosition(300, 300);
        box->setDelegate(&recorder);
        scene->addChild(box);
        // A screen's own key listener, as the menus have for back, backspace and enter.
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode key, Event*) { screenKeys.push_back(key); };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    }

    // The recorder is a member of the fixture and dies with it, so the box must let go of it
    // before that.
    void TearDown() override { box->setDelegate(nullptr); }

    Recorder recorder;
    EditBox* box = nullptr;
    std::vector<KeyCode> screenKeys;
};

TEST_F(EditBoxTest, ATapBeginsEditingAndTypedTextArrives) {
    harness.typeText("x");
    EXPECT_EQ(box->getText(), "") << "nothing is typed into a box that is not being edited";
    harness.tap(Vec2(300, 300));
    EXPECT_TRUE(box->isEditing());
    harness.typeText("Ann");
    harness.typeText("a");
    EXPECT_EQ(box->getText(), "Anna");
    // The refused "x" leaves no entry. Each change carries the whole text, not just the added
    // part: "Ann", then "Anna".
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began", "changed:Ann", "changed:Anna"}));
}

TEST_F(EditBoxTest, ReturnEndsEditingConfirmsAndNeverReachesTheScreen) {
    harness.tap(Vec2(300, 300));
    harness.typeText("Bo");
    harness.keyPress(KeyCode::KEY_BACKSPACE);
    harness.keyPress(KeyCode::KEY_ENTER);
    EXPECT_FALSE(box->isEditing());
    // Editing ends before the return is reported, so a delegate acting on the return finds the box
    // already closed. Backspace counts as a change too.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"began", "changed:Bo", "changed:B", "ended", "return:B"}));
    // The scene's listener records key releases. Enter has already ended editing by its release,
    // yet that release must be held back as well.
    EXPECT_TRUE(screenKeys.empty()) << "typing must not trigger the screen's keys";
    harness.keyPress(KeyCode::KEY_BACK);
    EXPECT_EQ(screenKeys, std::vector<KeyCode>{KeyCode::KEY_BACK}) << "after editing they work";
}

TEST_F(EditBoxTest, ATapElsewhereEndsEditing) {
    harness.tap(Vec2(300, 300));
    // The box covers x 185 to 415 and y 285 to 315, so this point is well outside. No return is
    // reported, which lets a delegate tell leaving from confirming.
    harness.tap(Vec2(800, 100));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began", "ended"}));
}

// One typing case. maxLength counts bytes, not characters, and 0 means no limit.
struct LengthCase {
    const char* name;
    int maxLength;
    std::string typed;
    std::string kept;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LengthCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

class EditBoxLength : public EditBoxTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(EditBoxLength, KeepsWholeCharactersWithinTheByteLimit) {
    const LengthCase& c = GetParam();
    box->setMaxLength(c.maxLength);
    box->openKeyboard();
    box->insertText(c.typed);
    EXPECT_EQ(box->getText(), c.kept) << c.name;
}

// In the four-byte case "a" and the emoji use 1 + 4 = 5 bytes, which fills the limit, so "!" is
// dropped. The invalid bytes literal is split before "b" because a hex escape swallows every hex
// digit that follows, and b is one. 0xE2 opens a three-byte sequence, so with only two bytes
// present the whole piece goes.
INSTANTIATE_TEST_SUITE_P(
    Lengths, EditBoxLength,
    ::testing::Values(LengthCase{"no limit", 0, "abcdef", "abcdef"},
                      LengthCase{"cut at the limit", 4, "abcdef", "abcd"},
                      LengthCase{"exactly the limit", 3, "abc", "abc"},
                      // "é" is two bytes: a third byte would split the second one.
                      LengthCase{"never splits a character", 3, "\xC3\xA9\xC3\xA9", "\xC3\xA9"},
                      LengthCase{"a four-byte character", 5, "a\xF0\x9F\x98\x80!",
                                 "a\xF0\x9F\x98\x80"},
                      LengthCase{"invalid bytes dropped", 0,
                                 "a\xFF\x80"
                                 "b",
                                 "ab"},
                      LengthCase{"truncated sequence dropped", 0, "a\xE2\x82", "a"},
                      LengthCase{"control characters dropped", 0, "a\nb\tc", "abc"}),
    eng::testsupport::CaseName());

TEST_F(EditBoxTest, TypingStopsAtTheLimitAcrossInputs) {
    box->setMaxLength(5);
    harness.tap(Vec2(300, 300));
    harness.typeText("abc");
    // "abc" leaves room for two of the five bytes, so "de" is kept, "f" is cut, and the later "g"
    // finds no room.
    harness.typeText("def");
    harness.typeText("g");
    EXPECT_EQ(box->getText(), "abcde");
}

TEST_F(EditBoxTest, BackspaceRemovesAWholeCharacter) {
    box->setText("a\xC3\xA9");
    box->openKeyboard();
    // Must take both bytes of the last character; removing one would leave half a UTF-8 sequence
    // behind.
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "a");
    box->deleteBackward();
    // The text is already empty here, and deleting from it must change nothing.
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "");
}

TEST_F(EditBoxTest, ProgramTextIsShownAsGivenAndReturnCanBeFired) {
    box->setMaxLength(3);
    // The limit binds typed input only: these 11 characters stay whole although the limit is 3.
    box->setText("longer name");
    EXPECT_EQ(box->getText(), "longer name");
    box->sendReturn();
    // Neither setText nor sendReturn leaves any other entry, so setting text from code reports no
    // change and firing a return does not open or close editing.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"return:longer name"}));
}

// An input box that is its own delegate, as the game's name boxes are.
class SelfConfirmingBox : public EditBox, public ui::EditBoxDelegate {
public:
    // A box whose init fails has not been given to the autorelease pool yet, so it is deleted by
    // hand. After autorelease the caller does not own the result and must have something retain
    // it, such as a parent node.
    static SelfConfirmingBox* create() {
        auto* box = new SelfConfirmingBox();
        if (!box->initWithSize(Size(230, 30), "", TextureResType::LOCAL)) {
            delete box;
            return nullptr;
        }
        box->setDelegate(box);
        box->setFont("Arial", 26);
        box->autorelease();
        return box;
    }
    void editBoxReturn(EditBox* editBox) override { confirmed = editBox->getText(); }
    std::string confirmed;
};

TEST_F(EditBoxTest, ABoxCanBeItsOwnDelegate) {
    SelfConfirmingBox* own = SelfConfirmingBox::create();
    ASSERT_NE(own, nullptr);
    own->setPosition(300, 100);
    scene->addChild(own);
    harness.tap(Vec2(300, 100));
    harness.typeText("Zoe");
    harness.keyPress(KeyCode::KEY_ENTER);
    EXPECT_EQ(own->confirmed, "Zoe");
}

TEST_F(EditBoxTest, OneBoxEditsAtATime) {
    // This box covers y 185 to 215 and does not overlap the first one, so the second tap has to
    // close one box and open the other by itself.
    EditBox* other = EditBox::create(Size(230, 30));
    other->setPosition(300, 200);
    scene->addChild(other);
    harness.tap(Vec2(300, 300));
    harness.tap(Vec2(300, 200));
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    harness.typeText("x");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(other->getText(), "x");
}

TEST_F(EditBoxTest, ABoxFreedWhileEditingLeavesNoListenerBehind) {
    {
        // Never added to the scene, so after this scope only the autorelease pool can still hold
        // the box. That is why the pool is cleared before the next tap.
        RefPtr<EditBox> loose(EditBox::create(Size(100, 30)));
        loose->openKeyboard();
    }
    AutoreleasePool::getInstance()->clear();  // the box is gone now
    harness.tap(Vec2(10, 10));                // would reach the freed box's tap listener
    harness.typeText("y");
    EXPECT_EQ(box->getText(), "");
}

TEST_F(EditBoxTest, ADisabledBoxDoesNotOpen) {
    box->setEnabled(false);
    harness.tap(Vec2(300, 300));
    EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxTest, LeavingTheSceneEndsEditing) {
    RefPtr<EditBox> keep(box);
    box->openKeyboard();
    // No tap or key is involved: leaving the scene is enough to end editing, and it counts as
    // leaving, not as a return.
    box->removeFromParent();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began", "ended"}));
}

}  // namespace
}  // namespace eng::ui_testing
