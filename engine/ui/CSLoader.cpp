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
#include "engine/ui/LayoutSpec.h"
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

Widget::TextureResType resType(const LayoutPicture& picture) {
    return picture.isFrame ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL;
}

float number(const LayoutSpec& spec, const char* field, double fallback) {
    return static_cast<float>(spec.getNumber(field, fallback));
}

// Default size of an edit box whose layout gives none.
constexpr Size kDefaultEditBoxSize(200.0f, 40.0f);

Node* createSprite(const LayoutSpec& spec) {
    Sprite* sprite = Sprite::create();
    if (sprite == nullptr) return nullptr;
    if (auto picture = spec.getPicture("image")) {
        if (picture->isFrame) {
            sprite->setSpriteFrame(picture->name);
        } else {
            sprite->setTexture(picture->name);
        }
    }
    sprite->setFlippedX(spec.getBool("flipX", false));
    sprite->setFlippedY(spec.getBool("flipY", false));
    return sprite;
}

Node* createButton(const LayoutSpec& spec) {
    ui::Button* button = ui::Button::create();
    if (button == nullptr) return nullptr;
    if (auto p = spec.getPicture("normal")) button->loadTextureNormal(p->name, resType(*p));
    if (auto p = spec.getPicture("pressed")) button->loadTexturePressed(p->name, resType(*p));
    if (auto p = spec.getPicture("disabled")) button->loadTextureDisabled(p->name, resType(*p));
    if (spec.has("titleFontSize")) button->setTitleFontSize(number(spec, "titleFontSize", 0));
    if (auto color = spec.getColor("titleColor")) button->setTitleColor(*color);
    if (spec.has("title")) button->setTitleText(spec.getText("title"));
    button->setPressedActionEnabled(spec.getBool("pressedAction", false));
    return button;
}

Node* createImageView(const LayoutSpec& spec) {
    ui::ImageView* view = ui::ImageView::create();
    if (view == nullptr) return nullptr;
    if (auto p = spec.getPicture("image")) view->loadTexture(p->name, resType(*p));
    return view;
}

Node* createText(const LayoutSpec& spec) {
    return ui::Text::create(spec.getText("text"), spec.getText("font"),
                            number(spec, "fontSize", ui::Text::kDefaultFontSize));
}

Node* createTextBMFont(const LayoutSpec& spec) {
    ui::TextBMFont* text = ui::TextBMFont::create();
    if (text == nullptr) return nullptr;
    if (spec.has("font")) text->setFntFile(spec.getText("font"));
    text->setString(spec.getText("text"));
    return text;
}

Node* createLoadingBar(const LayoutSpec& spec) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (bar == nullptr) return nullptr;
    bar->setDirection(spec.getText("direction", "left") == "right"
                          ? ui::LoadingBar::Direction::RIGHT
                          : ui::LoadingBar::Direction::LEFT);
    if (auto p = spec.getPicture("image")) bar->loadTexture(p->name, resType(*p));
    bar->setPercent(number(spec, "percent", 0.0));
    return bar;
}

Node* createSlider(const LayoutSpec& spec) {
    ui::Slider* slider = ui::Slider::create();
    if (slider == nullptr) return nullptr;
    if (auto p = spec.getPicture("bar")) slider->loadBarTexture(p->name, resType(*p));
    if (auto p = spec.getPicture("progressBar")) {
        slider->loadProgressBarTexture(p->name, resType(*p));
    }
    if (auto p = spec.getPicture("ball")) slider->loadSlidBallTextureNormal(p->name, resType(*p));
    if (auto p = spec.getPicture("ballPressed")) {
        slider->loadSlidBallTexturePressed(p->name, resType(*p));
    }
    if (auto p = spec.getPicture("ballDisabled")) {
        slider->loadSlidBallTextureDisabled(p->name, resType(*p));
    }
    slider->setPercent(static_cast<int>(spec.getNumber("percent", 0.0)));
    return slider;
}

ui::ScrollView::Direction scrollDirection(const LayoutSpec& spec) {
    const std::string direction = spec.getText("direction", "vertical");
    if (direction == "horizontal") return ui::ScrollView::Direction::HORIZONTAL;
    if (direction == "both") return ui::ScrollView::Direction::BOTH;
    return ui::ScrollView::Direction::VERTICAL;
}

void applyScrolling(ui::ScrollView* view, const LayoutSpec& spec) {
    view->setDirection(scrollDirection(spec));
    if (spec.has("bounce")) view->setBounceEnabled(spec.getBool("bounce", false));
    if (spec.has("inertia")) view->setInertiaScrollEnabled(spec.getBool("inertia", true));
}

ui::ListView::Gravity gravity(const std::string& name) {
    if (name == "right") return ui::ListView::Gravity::RIGHT;
    if (name == "centerHorizontal") return ui::ListView::Gravity::CENTER_HORIZONTAL;
    if (name == "top") return ui::ListView::Gravity::TOP;
    if (name == "bottom") return ui::ListView::Gravity::BOTTOM;
    if (name == "centerVertical") return ui::ListView::Gravity::CENTER_VERTICAL;
    return ui::ListView::Gravity::LEFT;
}

Node* createListView(const LayoutSpec& spec) {
    ui::ListView* list = ui::ListView::create();
    if (list == nullptr) return nullptr;
    applyScrolling(list, spec);
    if (spec.has("gravity")) list->setGravity(gravity(spec.getText("gravity")));
    list->setItemsMargin(number(spec, "itemsMargin", 0.0));
    return list;
}

Node* createEditBox(const LayoutSpec& spec) {
    const Size size = spec.has("size") ? Size(spec.getPair("size")->x, spec.getPair("size")->y)
                                       : kDefaultEditBoxSize;
    std::string picture;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
    if (auto p = spec.getPicture("image")) {
        picture = p->name;
        type = resType(*p);
    }
    ui::EditBox* box = ui::EditBox::create(size, picture, type);
    if (box == nullptr) return nullptr;
    if (spec.has("fontSize")) box->setFontSize(number(spec, "fontSize", 0.0));
    box->setMaxLength(static_cast<int>(spec.getNumber("maxLength", 0.0)));
    box->setPlaceHolder(spec.getText("placeholder"));
    box->setText(spec.getText("text"));
    return box;
}

}  // namespace

Node* CSLoader::createNode(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(name)) {
        log("CSLoader: %s: file not found", name.c_str());
        return nullptr;
    }
    return createNodeFromText(files->getStringFromFile(name), name);
}

Node* CSLoader::createNodeFromText(const std::string& text, const std::string& source) {
    std::string error;
    std::optional<LayoutSpec> spec = LayoutSpec::parseDocument(text, source, error);
    if (!spec) {
        log("CSLoader: %s: %s", source.c_str(), error.c_str());
        return nullptr;
    }
    Node* root = buildNode(*spec, source);
    if (root == nullptr) log("CSLoader: %s: the root node could not be made", source.c_str());
    return root;
}

Node* CSLoader::createTyped(const LayoutSpec& spec, const std::string& source) {
    const std::string& type = spec.type;
    if (type == "Node") return Node::create();
    if (type == "Layer") return Layer::create();
    if (type == "LayerColor") return LayerColor::create(Color4B{255, 255, 255, 255});
    if (type == "Sprite") return createSprite(spec);
    if (type == "Widget") return Widget::create();
    if (type == "Button") return createButton(spec);
    if (type == "ImageView") return createImageView(spec);
    if (type == "Text") return createText(spec);
    if (type == "TextBMFont") return createTextBMFont(spec);
    if (type == "LoadingBar") return createLoadingBar(spec);
    if (type == "Slider") return createSlider(spec);
    if (type == "ListView") return createListView(spec);
    if (type == "EditBox") return createEditBox(spec);
    if (type == "ScrollView") {
        ui::ScrollView* view = ui::ScrollView::create();
        if (view != nullptr) applyScrolling(view, spec);
        return view;
    }
    if (type == "PageView") {
        ui::PageView* view = ui::PageView::create();
        if (view != nullptr && spec.has("threshold")) {
            view->setCustomScrollThreshold(number(spec, "threshold", 0.0));
        }
        return view;
    }
    if (type == "Particle") {
        Node* particles = ParticleSystem::create(spec.getText("file"));
        if (particles == nullptr) {
            log("CSLoader: %s: %s: particle file \"%s\" cannot be used", source.c_str(),
                spec.path.c_str(), spec.getText("file").c_str());
        }
        return particles;
    }
    return nullptr;
}

void CSLoader::applyCommon(Node* node, const LayoutSpec& spec) {
    if (auto size = spec.getPair("size")) node->setContentSize(Size(size->x, size->y));
    if (auto innerSize = spec.getPair("innerSize")) {
        if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
            view->setInnerContainerSize(Size(innerSize->x, innerSize->y));
        }
    }
    if (auto anchor = spec.getPair("anchor")) node->setAnchorPoint(*anchor);
    if (auto position = spec.getPair("position")) node->setPosition(*position);
    if (auto scale = spec.getPair("scale")) node->setScale(scale->x, scale->y);
    if (spec.has("rotation")) node->setRotation(number(spec, "rotation", 0.0));
    if (spec.has("visible")) node->setVisible(spec.getBool("visible", true));
    if (spec.has("opacity")) node->setOpacity(static_cast<uint8_t>(spec.getNumber("opacity", 255)));
    if (auto color = spec.getColor("color")) node->setColor(*color);
    if (spec.has("name")) node->setName(spec.getText("name"));
    if (spec.has("tag")) node->setTag(static_cast<int>(spec.getNumber("tag", Node::kInvalidTag)));
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        if (spec.has("enabled")) widget->setEnabled(spec.getBool("enabled", true));
        if (spec.has("touchEnabled")) widget->setTouchEnabled(spec.getBool("touchEnabled", false));
    }
}

Node* CSLoader::buildNode(const LayoutSpec& spec, const std::string& source) {
    Node* node = createTyped(spec, source);
    if (node == nullptr) return nullptr;
    applyCommon(node, spec);
    for (const LayoutSpec& childSpec : spec.children) {
        Node* child = buildNode(childSpec, source);
        if (child != nullptr) addBuiltChild(node, child, spec, childSpec, source);
    }
    return node;
}

void CSLoader::addBuiltChild(Node* parent, Node* child, const LayoutSpec& parentSpec,
                             const LayoutSpec& childSpec, const std::string& source) {
    const int zOrder = static_cast<int>(childSpec.getNumber("zOrder", 0.0));
    auto* widget = dynamic_cast<Widget*>(child);
    if (parentSpec.type == "ListView" || parentSpec.type == "PageView") {
        if (widget == nullptr) {
            log("CSLoader: %s: %s: a %s holds widgets only, %s skipped", source.c_str(),
                childSpec.path.c_str(), parentSpec.type.c_str(), childSpec.type.c_str());
            return;
        }
        widget->setLocalZOrder(zOrder);
        if (auto* list = dynamic_cast<ui::ListView*>(parent)) {
            list->pushBackCustomItem(widget);
        } else if (auto* pages = dynamic_cast<ui::PageView*>(parent)) {
            pages->addPage(widget);
        }
        return;
    }
    if (auto* view = dynamic_cast<ui::ScrollView*>(parent)) {
        view->addChild(child, zOrder);
        return;
    }
    parent->addChild(child, zOrder);
}

}  // namespace eng
