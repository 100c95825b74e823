/*
 * Turns a parsed layout document into a tree of engine nodes. Both public entry points lead to
 * buildNode, which works through the entries recursively: createTyped makes the node with the
 * properties special to its type, applyCommon sets the shared ones, and addBuiltChild attaches
 * each finished child in the way its parent requires. The order matters, because a size from the
 * layout then overrides the one a loaded picture gave. No state is kept between calls; source is
 * passed down only to name the document in log lines.
 */
#include "engine/ui/CSLoader.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutEntry.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace eng {

namespace {

using ui::Widget;

// isFrame tells a sprite frame name from a file name; callers pass the name itself on unchanged.
Widget::TextureResType resType(const LayoutPicture& picture) {
    return picture.isFrame ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL;
}

float number(const LayoutEntry& entry, const char* field, double fallback) {
    return static_cast<float>(entry.getNumber(field, fallback));
}

// Default size of an edit box whose layout gives none.
constexpr Size kDefaultEditBoxSize(200.0f, 40.0f);

Node* createSprite(const LayoutEntry& entry) {
    Sprite* sprite = Sprite::create();
    if (sprite == nullptr) return nullptr;
    if (auto picture = entry.getPicture("image")) {
        // Sprite has a separate setter for each source, where the widgets take a resource type
        // with the name.
        if (picture->isFrame) {
            sprite->setSpriteFrame(picture->name);
        } else {
            sprite->setTexture(picture->name);
        }
    }
    sprite->setFlippedX(entry.getBool("flipX", false));
    sprite->setFlippedY(entry.getBool("flipY", false));
    return sprite;
}

Node* createButton(const LayoutEntry& entry) {
    ui::Button* button = ui::Button::create();
    if (button == nullptr) return nullptr;
    // Pictures go in before any size is set, so the button takes the size of its normal picture; a
    // size in the layout is applied later by applyCommon and stretches them.
    if (auto p = entry.getPicture("normal")) button->loadTextureNormal(p->name, resType(*p));
    if (auto p = entry.getPicture("pressed")) button->loadTexturePressed(p->name, resType(*p));
    if (auto p = entry.getPicture("disabled")) button->loadTextureDisabled(p->name, resType(*p));
    // An absent field leaves the button's own default of 24 in force, so the fallback of 0 is not
    // what such a layout gets.
    if (entry.has("titleFontSize")) button->setTitleFontSize(number(entry, "titleFontSize", 0));
    if (auto color = entry.getColor("titleColor")) button->setTitleColor(*color);
    if (entry.has("title")) button->setTitleText(entry.getText("title"));
    button->setPressedActionEnabled(entry.getBool("pressedAction", false));
    return button;
}

Node* createImageView(const LayoutEntry& entry) {
    ui::ImageView* view = ui::ImageView::create();
    if (view == nullptr) return nullptr;
    if (auto p = entry.getPicture("image")) view->loadTexture(p->name, resType(*p));
    return view;
}

Node* createText(const LayoutEntry& entry) {
    return ui::Text::create(entry.getText("text"), entry.getText("font"),
                            number(entry, "fontSize", ui::Text::kDefaultFontSize));
}

Node* createTextBMFont(const LayoutEntry& entry) {
    ui::TextBMFont* text = ui::TextBMFont::create();
    if (text == nullptr) return nullptr;
    if (entry.has("font")) text->setFntFile(entry.getText("font"));
    text->setString(entry.getText("text"));
    return text;
}

Node* createLoadingBar(const LayoutEntry& entry) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (bar == nullptr) return nullptr;
    bar->setDirection(entry.getText("direction", "left") == "right"
                          ? ui::LoadingBar::Direction::RIGHT
                          : ui::LoadingBar::Direction::LEFT);
    if (auto p = entry.getPicture("image")) bar->loadTexture(p->name, resType(*p));
    bar->setPercent(number(entry, "percent", 0.0));
    return bar;
}

Node* createSlider(const LayoutEntry& entry) {
    ui::Slider* slider = ui::Slider::create();
    if (slider == nullptr) return nullptr;
    if (auto p = entry.getPicture("bar")) slider->loadBarTexture(p->name, resType(*p));
    if (auto p = entry.getPicture("progressBar")) {
        slider->loadProgressBarTexture(p->name, resType(*p));
    }
    if (auto p = entry.getPicture("ball")) slider->loadSlidBallTextureNormal(p->name, resType(*p));
    if (auto p = entry.getPicture("ballPressed")) {
        slider->loadSlidBallTexturePressed(p->name, resType(*p));
    }
    if (auto p = entry.getPicture("ballDisabled")) {
        slider->loadSlidBallTextureDisabled(p->name, resType(*p));
    }
    // The slider takes whole percents, and the cast drops the fraction: 49.9 becomes 49.
    slider->setPercent(static_cast<int>(entry.getNumber("percent", 0.0)));
    return slider;
}

// Words are matched exactly; an unknown one or a missing field gives vertical.
ui::ScrollView::Direction scrollDirection(const LayoutEntry& entry) {
    const std::string direction = entry.getText("direction", "vertical");
    if (direction == "horizontal") return ui::ScrollView::Direction::HORIZONTAL;
    if (direction == "both") return ui::ScrollView::Direction::BOTH;
    return ui::ScrollView::Direction::VERTICAL;
}

void applyScrolling(ui::ScrollView* view, const LayoutEntry& entry) {
    view->setDirection(scrollDirection(entry));
    // Set only when present, so the view otherwise keeps the defaults of its class; the fallback
    // arguments do not decide that case.
    if (entry.has("bounce")) view->setBounceEnabled(entry.getBool("bounce", false));
    if (entry.has("inertia")) view->setInertiaScrollEnabled(entry.getBool("inertia", true));
}

// There is no case for "left": that word and any unknown one end at the final return.
ui::ListView::Gravity gravity(const std::string& name) {
    if (name == "right") return ui::ListView::Gravity::RIGHT;
    if (name == "centerHorizontal") return ui::ListView::Gravity::CENTER_HORIZONTAL;
    if (name == "top") return ui::ListView::Gravity::TOP;
    if (name == "bottom") return ui::ListView::Gravity::BOTTOM;
    if (name == "centerVertical") return ui::ListView::Gravity::CENTER_VERTICAL;
    return ui::ListView::Gravity::LEFT;
}

Node* createListView(const LayoutEntry& entry) {
    ui::ListView* list = ui::ListView::create();
    if (list == nullptr) return nullptr;
    applyScrolling(list, entry);
    if (entry.has("gravity")) list->setGravity(gravity(entry.getText("gravity")));
    list->setItemsMargin(number(entry, "itemsMargin", 0.0));
    return list;
}

Node* createEditBox(const LayoutEntry& entry) {
    // The edit box lays out its background, clipping area and labels from the size given at
    // creation, so the size is read here and not left to applyCommon, which later sets the same
    // value again.
    const Size size = entry.has("size") ? Size(entry.getPair("size")->x, entry.getPair("size")->y)
                                        : kDefaultEditBoxSize;
    std::string picture;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
    if (auto p = entry.getPicture("image")) {
        picture = p->name;
        type = resType(*p);
    }
    ui::EditBox* box = ui::EditBox::create(size, picture, type);
    if (box == nullptr) return nullptr;
    if (entry.has("fontSize")) box->setFontSize(number(entry, "fontSize", 0.0));
    // A missing maxLength gives 0, which the edit box takes as no limit.
    box->setMaxLength(static_cast<int>(entry.getNumber("maxLength", 0.0)));
    box->setPlaceHolder(entry.getText("placeholder"));
    box->setText(entry.getText("text"));
    return box;
}

}  // namespace

Node* CSLoader::createNode(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    // Checked first so that a missing file is reported as such and not as a fault in the
    // document's text.
    if (!files->isFileExist(name)) {
        log("CSLoader: %s: file not found", name.c_str());
        return nullptr;
    }
    return createNodeFromText(files->getStringFromFile(name), name);
}

Node* CSLoader::createNodeFromText(const std::string& text, const std::string& source) {
    std::string error;
    std::optional<LayoutEntry> entry = LayoutEntry::parseDocument(text, source, error);
    if (!entry) {
        log("CSLoader: %s: %s", source.c_str(), error.c_str());
        return nullptr;
    }
    Node* root = buildNode(*entry, source);
    // Only a failed root ends the whole load; a child that cannot be made is left out by buildNode
    // and the rest of the tree is still returned.
    if (root == nullptr) log("CSLoader: %s: the root node could not be made", source.c_str());
    return root;
}

// Type names are matched exactly, and a type without a branch here gives nullptr, which makes
// buildNode drop the entry with its children. Supporting a new type means adding a branch.
Node* CSLoader::createTyped(const LayoutEntry& entry, const std::string& source) {
    const std::string& type = entry.type;
    if (type == "Node") return Node::create();
    if (type == "Layer") return Layer::create();
    // Opaque white is a starting value; color and opacity from the layout are applied afterwards
    // by applyCommon.
    if (type == "LayerColor") return LayerColor::create(Color4B{255, 255, 255, 255});
    if (type == "Sprite") return createSprite(entry);
    if (type == "Widget") return Widget::create();
    if (type == "Button") return createButton(entry);
    if (type == "ImageView") return createImageView(entry);
    if (type == "Text") return createText(entry);
    if (type == "TextBMFont") return createTextBMFont(entry);
    if (type == "LoadingBar") return createLoadingBar(entry);
    if (type == "Slider") return createSlider(entry);
    if (type == "ListView") return createListView(entry);
    if (type == "EditBox") return createEditBox(entry);
    if (type == "ScrollView") {
        ui::ScrollView* view = ui::ScrollView::create();
        if (view != nullptr) applyScrolling(view, entry);
        return view;
    }
    if (type == "PageView") {
        ui::PageView* view = ui::PageView::create();
        if (view != nullptr && entry.has("threshold")) {
            view->setCustomScrollThreshold(number(entry, "threshold", 0.0));
        }
        return view;
    }
    if (type == "Particle") {
        Node* particles = ParticleSystem::create(entry.getText("file"));
        if (particles == nullptr) {
            log("CSLoader: %s: %s: particle file \"%s\" cannot be used", source.c_str(),
                entry.path.c_str(), entry.getText("file").c_str());
        }
        return particles;
    }
    return nullptr;
}

// Absent fields are skipped, so values set by createTyped or by the node's class survive.
void CSLoader::applyCommon(Node* node, const LayoutEntry& entry) {
    if (auto size = entry.getPair("size")) node->setContentSize(Size(size->x, size->y));
    if (auto innerSize = entry.getPair("innerSize")) {
        // On nodes that are not scroll views innerSize is ignored.
        if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
            view->setInnerContainerSize(Size(innerSize->x, innerSize->y));
        }
    }
    if (auto anchor = entry.getPair("anchor")) node->setAnchorPoint(*anchor);
    if (auto position = entry.getPair("position")) node->setPosition(*position);
    if (auto scale = entry.getPair("scale")) node->setScale(scale->x, scale->y);
    if (entry.has("rotation")) node->setRotation(number(entry, "rotation", 0.0));
    if (entry.has("visible")) node->setVisible(entry.getBool("visible", true));
    // The value must lie in 0 to 255, the range of uint8_t.
    if (entry.has("opacity"))
        node->setOpacity(static_cast<uint8_t>(entry.getNumber("opacity", 255)));
    if (auto color = entry.getColor("color")) node->setColor(*color);
    if (entry.has("name")) node->setName(entry.getText("name"));
    if (entry.has("tag")) node->setTag(static_cast<int>(entry.getNumber("tag", Node::kInvalidTag)));
    // These two apply to widgets only. Setting touchEnabled only when it is named keeps buttons,
    // which turn touches on in init, touchable by default.
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        if (entry.has("enabled")) widget->setEnabled(entry.getBool("enabled", true));
        if (entry.has("touchEnabled"))
            widget->setTouchEnabled(entry.getBool("touchEnabled", false));
    }
}

// Works depth first: for a Layer holding a Button with a Text inside, the Layer, the Button and
// the Text are made and set up in that order, then the Text is attached to the Button, and only
// then the Button to the Layer. A child thus reaches its parent complete, with its size and
// descendants in place.
Node* CSLoader::buildNode(const LayoutEntry& entry, const std::string& source) {
    Node* node = createTyped(entry, source);
    if (node == nullptr) return nullptr;
    applyCommon(node, entry);
    for (const LayoutEntry& childSpec : entry.children) {
        Node* child = buildNode(childSpec, source);
        if (child != nullptr) addBuiltChild(node, child, entry, childSpec, source);
    }
    return node;
}

void CSLoader::addBuiltChild(Node* parent, Node* child, const LayoutEntry& parentSpec,
                             const LayoutEntry& childSpec, const std::string& source) {
    const int zOrder = static_cast<int>(childSpec.getNumber("zOrder", 0.0));
    auto* widget = dynamic_cast<Widget*>(child);
    if (parentSpec.type == "ListView" || parentSpec.type == "PageView") {
        // The skipped child is autoreleased and has no parent, so it goes away with the pool.
        if (widget == nullptr) {
            log("CSLoader: %s: %s: a %s holds widgets only, %s skipped", source.c_str(),
                childSpec.path.c_str(), parentSpec.type.c_str(), childSpec.type.c_str());
            return;
        }
        // Set on the child itself because the two calls below take no order.
        widget->setLocalZOrder(zOrder);
        if (auto* list = dynamic_cast<ui::ListView*>(parent)) {
            list->pushBackCustomItem(widget);
        } else if (auto* pages = dynamic_cast<ui::PageView*>(parent)) {
            pages->addPage(widget);
        }
        return;
    }
    // Calling through the ScrollView type starts name lookup in that class, so an addChild it
    // declares is used ahead of Node's.
    if (auto* view = dynamic_cast<ui::ScrollView*>(parent)) {
        view->addChild(child, zOrder);
        return;
    }
    parent->addChild(child, zOrder);
}

}  // namespace eng
