/*
 * Checks how CSLoader turns a JSON layout into a node tree and how it reacts to faulty input. Most
 * tests pass the text straight to createNodeFromText; a few write it to the harness's writable
 * directory and load it by name. Three outcomes are told apart: a malformed document or field
 * refuses the whole tree and returns null, an unknown child type or an unsuitable child is
 * skipped, and a field that does not apply or a missing picture is logged while the tree still
 * loads. Log lines are matched by a fragment, so rewording the loader's messages affects these
 * tests.
 */
#include "UiTestSupport.h"
#include "engine/assets/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CSLoader.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

#include <fstream>
#include "tests/support/CaseName.h"

namespace eng::ui_testing {
namespace {

// Depth-first search by name, children in their stored order.
Node* findByName(Node* node, const std::string& name) {
    if (node == nullptr) return nullptr;
    // The node itself is tested before its children, so the root can be found too, and a parent
    // wins over a descendant of the same name.
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

// Gives null both when the name is absent and when the node has another type, so a non-null check
// on the result also confirms the class that was built.
template <typename T>
T* find(Node* root, const std::string& name) {
    return dynamic_cast<T*>(findByName(root, name));
}

// The expectations in AGoodDocumentAppliesEveryField repeat these names and numbers, so the two
// must change together. LoadsAFileThroughTheSearchPaths also looks for the "start" button. The
// frames named here are the two that the fixture registers.
const char* const kGoodLayout = R"({
  "layout": 1,
  "root": {
    "type": "Node", "name": "root", "size": [960, 640], "anchor": [0.5, 0.5],
    "children": [
      { "type": "LayerColor", "name": "shade", "color": [10, 20, 30], "opacity": 100,
        "size": [300, 200] },
      { "type": "Sprite", "name": "logo", "image": { "frame": "logo.png" },
        "position": [100, 200], "anchor": [0, 1], "scale": [2, 3], "rotation": 45,
        "visible": false, "zOrder": 7, "opacity": 128, "color": [255, 0, 0], "tag": 42,
        "flipX": true },
      { "type": "Button", "name": "start", "normal": { "frame": "btn.png" },
        "pressed": { "frame": "btn.png" }, "title": "Go", "titleFontSize": 18,
        "titleColor": [0, 255, 0], "pressedAction": true, "enabled": false,
        "position": [480, 100] },
      { "type": "ImageView", "name": "head", "image": { "frame": "logo.png" },
        "touchEnabled": true },
      { "type": "Text", "name": "caption", "text": "Hello", "fontSize": 24 },
      { "type": "TextBMFont", "name": "percent", "text": "0.00%" },
      { "type": "LoadingBar", "name": "bar", "image": { "frame": "btn.png" }, "percent": 40,
        "direction": "right" },
      { "type": "Slider", "name": "bgm", "bar": { "frame": "btn.png" },
        "ball": { "frame": "logo.png" }, "percent": 30 },
      { "type": "ListView", "name": "list", "size": [100, 120], "itemsMargin": 5,
        "gravity": "centerHorizontal",
        "children": [
          { "type": "ImageView", "name": "row1", "image": { "frame": "logo.png" } },
          { "type": "ImageView", "name": "row2", "image": { "frame": "logo.png" } }
        ] },
      { "type": "ScrollView", "name": "scroll", "direction": "horizontal", "size": [200, 100],
        "innerSize": [600, 100], "bounce": true, "inertia": false,
        "children": [ { "type": "Node", "name": "inside" } ] },
      { "type": "PageView", "name": "pages", "size": [300, 200], "threshold": 10,
        "children": [ { "type": "Widget", "name": "page1" }, { "type": "Widget" } ] },
      { "type": "EditBox", "name": "nameBox", "size": [230, 30], "maxLength": 21,
        "placeholder": "Your name", "text": "Ann" }
    ]
  }
})";

class CSLoaderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The tests compare node sizes with these: 40 x 20 for anything showing logo.png, 100 x 50
        // for btn.png.
        registerFrame("logo.png", 40, 20);
        registerFrame("btn.png", 100, 50);
    }

    // Writes text to a file of the writable directory and serves files from there.
    void writeLayout(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a loader opens it.
        std::ofstream(harness.getWritableDir() + name) << text;
        FileUtils::getInstance()->setResourceRoot(harness.getWritableDir());
    }
};

// Each block first asserts that its node was found, because the lines after it dereference the
// pointer; a failed assertion ends the test there instead of crashing it.
TEST_F(CSLoaderTest, AGoodDocumentAppliesEveryField) {
    Node* root = CSLoader::createNodeFromText(kGoodLayout, "good.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(960, 640));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto* shade = find<LayerColor>(root, "shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(shade->getOpacity(), 100);
    EXPECT_EQ(shade->getContentSize(), Size(300, 200));

    // Only flipX appears in the layout, so the vertical flip must keep its default of false.
    auto* logo = find<Sprite>(root, "logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), Vec2(100, 200));
    EXPECT_EQ(logo->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(logo->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(logo->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(logo->getRotation(), 45.0f);
    EXPECT_FALSE(logo->isVisible());
    EXPECT_EQ(logo->getLocalZOrder(), 7);
    EXPECT_EQ(logo->getOpacity(), 128);
    EXPECT_EQ(logo->getColor(), Color3B::RED);
    EXPECT_EQ(logo->getTag(), 42);
    EXPECT_TRUE(logo->isFlippedX());
    EXPECT_FALSE(logo->isFlippedY());
    EXPECT_EQ(logo->getContentSize(), Size(40, 20)) << "the atlas frame is shown";

    auto* start = find<ui::Button>(root, "start");
    ASSERT_NE(start, nullptr);
    // The layout gives the button no size; this one comes from its normal picture.
    EXPECT_EQ(start->getContentSize(), Size(100, 50));
    EXPECT_EQ(start->getTitleText(), "Go");
    EXPECT_FLOAT_EQ(start->getTitleFontSize(), 18.0f);
    EXPECT_EQ(start->getTitleColor(), Color3B::GREEN);
    EXPECT_TRUE(start->isPressedActionEnabled());
    EXPECT_FALSE(start->isEnabled());

    auto* head = find<ui::ImageView>(root, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->isTouchEnabled());
    EXPECT_EQ(head->getContentSize(), Size(40, 20));

    auto* caption = find<ui::Text>(root, "caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Hello");
    EXPECT_FLOAT_EQ(caption->getFontSize(), 24.0f);
    EXPECT_GT(caption->getContentSize().width, 0.0f);

    auto* percent = find<ui::TextBMFont>(root, "percent");
    ASSERT_NE(percent, nullptr);
    // The layout names no font for this node, yet it must still be built and keep its text.
    EXPECT_EQ(percent->getString(), "0.00%");

    auto* bar = find<ui::LoadingBar>(root, "bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);

    auto* slider = find<ui::Slider>(root, "bgm");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    // Comes from the 100 x 50 bar picture, not from the 40 x 20 ball.
    EXPECT_EQ(slider->getContentSize(), Size(100, 50));

    auto* list = find<ui::ListView>(root, "list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(0)->getName(), "row1");
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 5.0f);
    // The gravity "centerHorizontal" places the row at half the list's width, 100 / 2 = 50,
    // although the layout gives the row no position.
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionX(), 50.0f) << "centred in the 100 wide list";

    auto* scroll = find<ui::ScrollView>(root, "scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(600, 100));
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_FALSE(scroll->isInertiaScrollEnabled());
    // Children of a scroll view belong in its inner container, the part that moves, so the lookup
    // starts there and not at the view.
    EXPECT_NE(scroll->getInnerContainer()->getChildByName("inside"), nullptr);

    auto* pages = find<ui::PageView>(root, "pages");
    ASSERT_NE(pages, nullptr);
    // The second page has no name in the layout and still counts as a page.
    EXPECT_EQ(pages->getPages().size(), 2u);
    EXPECT_FLOAT_EQ(pages->getCustomScrollThreshold(), 10.0f);
    // The page states no size of its own and takes the 300 x 200 of its page view.
    EXPECT_EQ(pages->getPage(0)->getContentSize(), Size(300, 200));

    auto* box = find<ui::EditBox>(root, "nameBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(230, 30));
    EXPECT_EQ(box->getMaxLength(), 21);
    EXPECT_EQ(box->getPlaceHolder(), "Your name");
    EXPECT_EQ(box->getText(), "Ann");
}

TEST_F(CSLoaderTest, LoadsAFileThroughTheSearchPaths) {
    writeLayout("Good.csb", kGoodLayout);
    Node* root = CSLoader::createNode("Good.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(find<ui::Button>(root, "start"), nullptr);
}

TEST_F(CSLoaderTest, AMissingFileGivesNothingAndSaysSo) {
    // Points the lookup at the harness's own directory, where this test has written no such file.
    FileUtils::getInstance()->setResourceRoot(harness.getWritableDir());
    EXPECT_EQ(CSLoader::createNode("Nowhere.csb"), nullptr);
    EXPECT_TRUE(harness.hasLogLine("Nowhere.csb: file not found"));
}

TEST_F(CSLoaderTest, AFileOfMalformedJsonGivesNothingAndSaysWhere) {
    // The text breks off inside the root object. The logged line starts with the file's name, so a
    // reader can tell which layout failed.
    writeLayout("Broken.csb", R"({"layout": 1, "root": {"type": "Node", )");
    EXPECT_EQ(CSLoader::createNode("Broken.csb"), nullptr);
    EXPECT_TRUE(harness.hasLogLine("Broken.csb: not valid JSON"));
}

// One document that must be refused as a whole. The text is complete, including the outer object,
// so a case can also break the parts around the root.
struct BadCase {
    const char* name;
    const char* document;
    const char* reason;  // a part of the logged line
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class CSLoaderRefusal : public CSLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// The null result matters as much as the message: one bad field must not leave the caller with a
// partly built tree.
TEST_P(CSLoaderRefusal, RefusesTheWholeDocumentAndLogsTheReason) {
    const BadCase& c = GetParam();
    EXPECT_EQ(CSLoader::createNodeFromText(c.document, "bad.csb"), nullptr) << c.name;
    EXPECT_TRUE(harness.hasLogLine(c.reason)) << c.name << ": expected a line with " << c.reason;
}

// The cases go from the outer shape inwards: the JSON itself, the layout number, the root, then
// the type and range of single fields. An opacity of 300 exceeds 255, and a tag of 1.5 is not
// rounded. The last case checks the path in the message: "root/0 'a'/0 'b'" gives the index and
// name of the child at each level, here the first child of the first child.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CSLoaderRefusal,
    ::testing::Values(
        BadCase{"empty", "", "not valid JSON"}, BadCase{"an array", "[]", "must be a JSON object"},
        BadCase{"no version", R"({"root": {"type": "Node"}})", "\"layout\" must be"},
        BadCase{"other version", R"({"layout": 2, "root": {"type": "Node"}})",
                "\"layout\" must be"},
        BadCase{"no root", R"({"layout": 1})", "no \"root\""},
        BadCase{"root of unknown type", R"({"layout": 1, "root": {"type": "Gizmo"}})",
                "root node has an unknown type"},
        BadCase{"node without type", R"({"layout": 1, "root": {"name": "x"}})",
                "\"type\" must be given"},
        BadCase{"position of three",
                R"({"layout": 1, "root": {"type": "Node", "position": [1, 2, 3]}})",
                "\"position\" must be [x, y]"},
        BadCase{"opacity too large", R"({"layout": 1, "root": {"type": "Node", "opacity": 300}})",
                "\"opacity\" must be an integer from 0 to 255"},
        BadCase{"fractional tag", R"({"layout": 1, "root": {"type": "Node", "tag": 1.5}})",
                "\"tag\" must be an integer"},
        BadCase{"name as number", R"({"layout": 1, "root": {"type": "Node", "name": 5}})",
                "\"name\" must be a text"},
        BadCase{"picture as text", R"({"layout": 1, "root": {"type": "Sprite", "image": "a.png"}})",
                "\"image\" must be a picture"},
        BadCase{"unknown direction",
                R"({"layout": 1, "root": {"type": "ListView", "direction": "diagonal"}})",
                "\"direction\" must be one of"},
        BadCase{"children not an array",
                R"({"layout": 1, "root": {"type": "Node", "children": {}}})",
                "\"children\" must be an array"},
        BadCase{"bad field deep down",
                R"({"layout": 1, "root": {"type": "Node", "children": [
                    {"type": "Node", "name": "a", "children": [
                        {"type": "Node", "name": "b", "visible": "yes"}]}]}})",
                "root/0 'a'/0 'b': \"visible\" must be a bool"}),
    eng::testsupport::CaseName());

TEST_F(CSLoaderTest, ADocumentNestedTooDeeplyIsRefusedWithoutExhaustingTheStack) {
    std::string deep;
    // Each round opens one node and its children array, and the second loop closes both again. The
    // text is therefore balanced JSON, and the refusal can come only from its depth.
    for (int i = 0; i < 100000; ++i) deep += R"({"type": "Node", "children": [)";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    EXPECT_EQ(CSLoader::createNodeFromText(R"({"layout": 1, "root": )" + deep + "}", "deep.csb"),
              nullptr);
    // 100000 levels are far beyond the limit of 64. The limit has to take effect before any code
    // recurses through the full depth, or the test process would run out of stack.
    EXPECT_TRUE(harness.hasLogLine("nested deeper than 64 levels"));
}

// Contrasts with the refusal cases, where an unknown type at the root rejects the document. Below
// the root only that branch is lost, and its siblings on both sides still load.
TEST_F(CSLoaderTest, AnUnknownTypeIsSkippedWithItsChildrenAndTheRestLoads) {
    Node* root = CSLoader::createNodeFromText(R"({"layout": 1, "root": {
        "type": "Node", "name": "root", "children": [
          {"type": "Node", "name": "before"},
          {"type": "Hologram", "name": "odd", "children": [{"type": "Node", "name": "inner"}]},
          {"type": "Node", "name": "after"}]}})",
                                              "odd.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_NE(root->getChildByName("before"), nullptr);
    EXPECT_NE(root->getChildByName("after"), nullptr);
    // Searches the whole tree, so it would also notice the skipped node's child being attached
    // somewhere else.
    EXPECT_EQ(findByName(root, "inner"), nullptr);
    EXPECT_TRUE(harness.hasLogLine("unknown node type \"Hologram\""));
}

// A Sprite is a valid node type but no widget, so the list leaves it out and logs that. The widget
// after it then becomes item 0, with no gap for the skipped child.
TEST_F(CSLoaderTest, AListOrPageViewSkipsChildrenThatAreNoWidgets) {
    Node* root = CSLoader::createNodeFromText(R"({"layout": 1, "root": {
        "type": "ListView", "size": [100, 100], "children": [
          {"type": "Sprite", "name": "plain"}, {"type": "Widget", "name": "item"}]}})",
                                              "list.csb");
    auto* list = dynamic_cast<ui::ListView*>(root);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getItem(0)->getName(), "item");
    EXPECT_TRUE(harness.hasLogLine("holds widgets only"));
}

// A known field on a node type that does not use it. Unlike a field with a bad value, it must not
// refuse the document.
struct ExtraFieldCase {
    const char* name;
    const char* node;  // the root node's object
    const char* logged;
    Size size;  // the root's content size afterwards
};

void PrintTo(const ExtraFieldCase& c, std::ostream* out) {
    *out << c.name;
}

class CSLoaderExtraField : public CSLoaderTest,
                           public ::testing::WithParamInterface<ExtraFieldCase> {};

TEST_P(CSLoaderExtraField, IsLoggedAndIgnored) {
    const ExtraFieldCase& c = GetParam();
    Node* root = CSLoader::createNodeFromText(
        std::string(R"({"layout": 1, "root": )") + c.node + "}", "extra.csb");
    ASSERT_NE(root, nullptr) << c.name;
    EXPECT_TRUE(harness.hasLogLine(c.logged)) << c.name;
    // Shows that the field had no effect, not merely that it was logged.
    EXPECT_EQ(root->getContentSize(), c.size) << c.name;
}

// Both size cases ask for 9 x 9, which matches neither frame, so an applied size would show at
// once. The sprite keeps the 40 x 20 of logo.png and the loading bar the 100 x 50 of btn.png. The
// plain node has no picture and stays at zero.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CSLoaderExtraField,
    ::testing::Values(
        ExtraFieldCase{"percent on a node", R"({"type": "Node", "percent": 5})",
                       "field \"percent\" does not apply to Node", Size::ZERO},
        ExtraFieldCase{"size on a sprite",
                       R"({"type": "Sprite", "image": {"frame": "logo.png"}, "size": [9, 9]})",
                       "field \"size\" does not apply to Sprite", Size(40, 20)},
        ExtraFieldCase{"size on a loading bar",
                       R"({"type": "LoadingBar", "image": {"frame": "btn.png"}, "size": [9, 9]})",
                       "field \"size\" does not apply to LoadingBar", Size(100, 50)}),
    eng::testsupport::CaseName());

TEST_F(CSLoaderTest, AMissingPictureStillBuildsTheScreen) {
    Node* root = CSLoader::createNodeFromText(R"({"layout": 1, "root": {"type": "Node",
        "children": [{"type": "Button", "name": "b", "normal": {"frame": "gone.png"}}]}})",
                                              "gone.csb");
    ASSERT_NE(root, nullptr);
    // The button must exist even without its picture, so code that looks it up by name still finds
    // it.
    EXPECT_NE(root->getChildByName("b"), nullptr);
    EXPECT_TRUE(harness.hasLogLine("gone.png"));
}

TEST_F(CSLoaderTest, TheLoadedTreeAnswersTouchesOnceInAScene) {
    Node* root = CSLoader::createNodeFromText(R"({"layout": 1, "root": {"type": "Node",
        "children": [{"type": "Button", "name": "go", "normal": {"frame": "btn.png"},
                      "position": [300, 300]}]}})",
                                              "touch.csb");
    ASSERT_NE(root, nullptr);
    // The tree comes back without a parent, and the test adds it to the running fixture's scene
    // before tapping.
    scene->addChild(root);
    TouchRecord record;
    record.attach(find<ui::Button>(root, "go"));
    // Hits the centre of the button, whose position in the layout is (300, 300). Exactly one click
    // is expected, so a button that received the same touch twice would fail here.
    harness.tap(Vec2(300, 300));
    EXPECT_EQ(record.clicks, 1);
}

}  // namespace
}  // namespace eng::ui_testing
